// Printing a paper that carries its own data: the window attaches the files to the PDF the next print job
// saves (its "plugin:rapport|joindre"), then the system's print dialog opens.

import { invoke, texteErreur } from './bridge.js'

// A window that has not taken the files after this has not: the paper is not printed without them.
const ATTENTE_JOINDRE_MS = 3000

/** Hands the window the files a PDF saved by the next print carries; rejects when it cannot or is too slow. */
function joindre(parametres) {
  let minuterie
  const delai = new Promise((_, rejeter) => {
    minuterie = setTimeout(() => rejeter(new Error('délai dépassé')), ATTENTE_JOINDRE_MS)
  })
  return Promise.race([invoke('plugin:rapport|joindre', parametres), delai]).finally(() =>
    clearTimeout(minuterie),
  )
}

/**
 * Prints the page under the window title `titre` (print dialogs offer it as the file name), a PDF saved
 * by it titled `titreDocument` and carrying `fichiers` ([{ nom, type, texte }]): { ok: null } once the
 * print has begun, or { erreur: why the window did not take the files }, and then nothing is printed (a
 * paper never goes without its data). The page is printed as it is drawn: what changed for the paper is
 * drawn first.
 */
export async function imprimerAvecFichiers({ titre, titreDocument, fichiers }) {
  const titreGarde = document.title
  document.title = titre
  try {
    await joindre({ titre: titreDocument, fichiers })
  } catch (erreur) {
    document.title = titreGarde
    return { erreur: texteErreur(erreur) }
  }
  window.print()
  setTimeout(() => {
    document.title = titreGarde
  }, 500)
  return { ok: null }
}
