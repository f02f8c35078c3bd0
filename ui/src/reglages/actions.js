// What the settings panel's file buttons do: save the report's settings to a file the user names, and
// open settings from a file or a report PDF.

import { invoke, texteErreur } from '../pont/bridge.js'
import { etat } from '../etat.js'
import { kilometrage, lecturePuissance, listeTarifs, repartition } from '../tableau/etatTableau.js'
import { telecharger } from '../pont/telechargement.js'
import { lireFichierReglages, texteFichierReglages } from './reglages.js'
import { lireReglagesDuRapport } from '../rapport/donneesRapport.js'
import { panneauDeReglages, reglagesDuPanneau } from './saisiesTarifs.js'
import { TEXTES } from '../textes.js'

/** The page's settings as a settings file holds them, or null while a field of the panel is wrong. */
function reglagesCourants() {
  if (kilometrage.value.erreur || listeTarifs.value.erreurs.length || lecturePuissance.value.erreur)
    return null
  return reglagesDuPanneau(
    etat.reglages,
    kilometrage.value,
    listeTarifs.value.tarifs,
    repartition.value,
  )
}

/** Saves the report's settings to a file the user names; refused while a field of the panel is wrong. */
export function enregistrerReglages() {
  const reglages = reglagesCourants()
  if (!reglages) {
    etat.messageErreur = etat.messageReglages = TEXTES.reglagesNonEnregistres(
      TEXTES.reglagesACorriger,
    )
    return
  }
  etat.messageReglages = ''
  telecharger(texteFichierReglages(reglages), TEXTES.nomFichierReglages, 'application/json')
}

/**
 * Opens settings the user picks: a settings file, or a report saved as PDF (its rapport.json). A file
 * that is not one is refused with a French toast, and the settings stay as they were.
 */
export async function ouvrirReglages() {
  etat.messageErreur = etat.messageReglages = ''
  let fichier
  try {
    fichier = await invoke('plugin:reglages|ouvrir')
  } catch (erreur) {
    etat.messageErreur = etat.messageReglages = texteErreur(erreur)
    return
  }
  if (!fichier) return
  const lu =
    fichier.origine === 'pdf'
      ? lireReglagesDuRapport(fichier.texte)
      : lireFichierReglages(fichier.texte)
  if (lu.erreur) {
    etat.messageErreur = etat.messageReglages = lu.erreur
    return
  }
  Object.assign(etat.reglages, panneauDeReglages(lu.reglages))
  etat.messageReglages = TEXTES.reglagesOuverts(String(fichier.nom ?? ''))
}
