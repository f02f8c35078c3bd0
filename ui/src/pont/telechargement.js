// Files the page hands to the window: a download of a Blob, which the window answers with the system's
// save dialog, offering the suggested name.

import { TEXTES } from '../textes.js'

const LONGUEUR_NOM = 60

/**
 * A station's name as part of a file name: characters no file system takes (/ \ : * ? " < > |),
 * control and direction-changing characters become "_", blanks one space; no leading or trailing dot
 * or blank; at most 60 characters; "Borne" when nothing is left.
 */
export function partieDeNom(texte) {
  const propre = String(texte ?? '')
    .normalize('NFC')
    .replace(/\s+/gu, ' ')
    .replace(/[/\\:*?"<>|\p{Cc}\p{Cf}]/gu, '_')
    .replace(/^[\s.]+|[\s.]+$/gu, '')
  const coupe = [...propre]
    .slice(0, LONGUEUR_NOM)
    .join('')
    .replace(/[\s.]+$/u, '')
  return coupe || TEXTES.borneSansNom
}

/** "sessions-Garage-2025-03.csv". */
export function nomFichierCsv(nomBorne, periode) {
  return `sessions-${partieDeNom(nomBorne)}-${partieDeNom(periode)}.csv`
}

/** Offers `contenu` as a file named `nom`: the window asks the user where to save it. */
export function telecharger(contenu, nom, type) {
  const url = URL.createObjectURL(new Blob([contenu], { type }))
  const lien = document.createElement('a')
  lien.href = url
  lien.download = nom
  lien.style.display = 'none'
  document.body.append(lien)
  lien.click()
  lien.remove()
  // The download has taken the data by the time the save dialog is answered; the URL is freed later so
  // a slow answer still finds it.
  setTimeout(() => URL.revokeObjectURL(url), 60000)
}
