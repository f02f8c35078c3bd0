// Files the user opens through the window's open dialogs (settings, earlier reports, a Tempo calendar):
// the window reads them, the page checks what it read (formats/).

import { invoke, suivreAvancee, texteErreur } from './bridge.js'

const COMMANDES = Object.freeze({
  reglages: 'plugin:reglages|ouvrir',
  rapports: 'plugin:rapports|ouvrir',
  tempo: 'plugin:tempo|ouvrir',
})

/** The bytes of a base64 text; null when it is not one. */
function octetsDeBase64(texte) {
  let binaire
  try {
    binaire = atob(texte)
  } catch {
    return null
  }
  const octets = new Uint8Array(binaire.length)
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i)
  return octets
}

/**
 * The window's open dialog for settings, earlier reports or a Tempo calendar (`sorte`: 'reglages',
 * 'rapports', 'tempo'): { ok: what the window read, null when the user cancelled } or { erreur: why it
 * could not }. A calendar's bytes come as a Uint8Array (`octets`, null when they do not decode). Once
 * the files are picked and while the window reads them, `pendant(lus, total)` is told how many it has
 * read.
 */
export async function ouvrirFichiers(sorte, pendant = () => {}) {
  let lu
  const fin = suivreAvancee(COMMANDES[sorte], pendant)
  try {
    lu = await invoke(COMMANDES[sorte])
  } catch (erreur) {
    return { erreur: texteErreur(erreur) }
  } finally {
    fin()
  }
  if (lu && sorte === 'tempo') {
    return { ok: { nom: lu.nom, octets: octetsDeBase64(String(lu.octets ?? '')) } }
  }
  return { ok: lu ?? null }
}
