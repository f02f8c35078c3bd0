// Files the user opens through the window's open dialogs (settings, earlier reports, a Tempo calendar):
// the window reads them, the page checks what it read (formats/).

import { invoke, suivreAvancee, texteErreur } from './bridge.js'

const COMMANDES = Object.freeze({
  reglages: 'plugin:reglages|ouvrir',
  rapports: 'plugin:rapports|ouvrir',
  tempo: 'plugin:tempo|ouvrir',
})

/**
 * The window's open dialog for settings, earlier reports or a Tempo calendar (`sorte`: 'reglages',
 * 'rapports', 'tempo'): { ok: what the window read, null when the user cancelled } or { erreur: why it
 * could not }. With `brut`, `ok` is the window's answer as its JSON text, for a reader that runs off the
 * page's thread (formats/lectures.js). Once the files are picked and while the window reads them,
 * `pendant(lus, total)` is told how many it has read.
 */
export async function ouvrirFichiers(sorte, pendant = () => {}, { brut = false } = {}) {
  let lu
  const fin = suivreAvancee(COMMANDES[sorte], pendant)
  try {
    lu = await invoke(COMMANDES[sorte], {}, { brut })
  } catch (erreur) {
    return { erreur: texteErreur(erreur) }
  } finally {
    fin()
  }
  return { ok: brut ? lu : (lu ?? null) }
}
