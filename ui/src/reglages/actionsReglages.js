// What the settings panel's file buttons do: save the report's settings to a file the user names, open
// settings from a file or a report PDF, and open a Tempo calendar into a Tempo tariff.

import { ouvrirFichiers } from '../pont/fichiers.js'
import { etat } from '../etat.js'
import { erreurReglages, reglagesDuFichier } from '../bilan/etatDerive.js'
import { telecharger } from '../pont/telechargement.js'
import { texteFichierReglages } from '../formats/reglages.js'
import { lireFichierReglages } from '../formats/fichierReglages.js'
import { lireReglagesDuRapport } from '../formats/donneesRapport.js'
import {
  fusionnerCalendrier,
  lireCalendrierTempo,
  texteCalendrierLu,
} from '../formats/calendrierTempo.js'
import { panneauDeReglages } from '../formats/saisiesTarifs.js'
import { TEXTES } from '../textes.js'
import { TAILLE_MAX_REGLAGES, tailleUtf8, texteMio } from '../formats/limites.js'

/** Saves the report's settings to a file the user names; refused while a field of the panel is wrong. */
export function enregistrerReglages() {
  if (erreurReglages.value) {
    etat.messageErreur = etat.messageReglages = TEXTES.reglagesNonEnregistres(
      TEXTES.reglagesACorriger,
    )
    return
  }
  // A file "Ouvrir des réglages…" would refuse is not written.
  const texte = texteFichierReglages(reglagesDuFichier.value)
  if (tailleUtf8(texte) > TAILLE_MAX_REGLAGES) {
    etat.messageErreur = etat.messageReglages = TEXTES.reglagesNonEnregistres(
      TEXTES.reglagesTropVolumineux(texteMio(TAILLE_MAX_REGLAGES)),
    )
    return
  }
  etat.messageReglages = ''
  telecharger(texte, TEXTES.nomFichierReglages, 'application/json')
}

/**
 * Opens settings the user picks: a settings file, or a report saved as PDF (its rapport.json). A file
 * that is not one is refused with a French toast, and the settings stay as they were.
 */
export async function ouvrirReglages() {
  etat.messageErreur = etat.messageReglages = ''
  const ouvert = await ouvrirFichiers('reglages', () => {
    etat.messageReglages = TEXTES.lectureFichier
  })
  etat.messageReglages = ''
  if (ouvert.erreur) {
    etat.messageErreur = etat.messageReglages = ouvert.erreur
    return
  }
  const fichier = ouvert.ok
  if (!fichier) return
  const lu =
    fichier.origine === 'pdf'
      ? lireReglagesDuRapport(fichier.texte)
      : lireFichierReglages(fichier.texte)
  if (lu.erreur) {
    etat.messageErreur = etat.messageReglages = lu.erreur
    return
  }
  Object.assign(etat.reglages, panneauDeReglages(lu.ok))
  etat.messageReglages = TEXTES.reglagesOuverts(typeof fichier.nom === 'string' ? fichier.nom : '')
}

/**
 * "Ouvrir un calendrier Tempo…" on a Tempo tariff (`saisie`, its typed fields in the panel): the
 * window's open dialog, then the file read whole and its days put into the tariff's white and red
 * lists (calendrierTempo.js). Gives what the panel says under the button: null when the dialog is
 * cancelled, else { message } or { erreur }; a refusal also shows in the toast, and the lists stay as
 * they were. `pendant({ message })` is told while the window reads the file picked.
 */
export async function ouvrirCalendrierTempo(saisie, pendant = () => {}) {
  const refuser = (texte) => {
    etat.messageErreur = texte
    return { erreur: texte }
  }
  const ouvert = await ouvrirFichiers('tempo', () => pendant({ message: TEXTES.lectureFichier }))
  if (ouvert.erreur) return refuser(ouvert.erreur)
  if (!ouvert.ok) return null
  const nom = typeof ouvert.ok.nom === 'string' ? ouvert.ok.nom : ''
  const octets = ouvert.ok.octets
  const lu = octets ? lireCalendrierTempo(octets) : { erreur: TEXTES.calendrierSansJour }
  if (lu.erreur) return refuser(TEXTES.calendrierRefuse(nom, lu.erreur))
  const listes = fusionnerCalendrier({ blancs: saisie.blancs, rouges: saisie.rouges }, lu.ok)
  if (listes.erreur) return refuser(TEXTES.calendrierRefuse(nom, listes.erreur))
  saisie.blancs = listes.ok.blancs
  saisie.rouges = listes.ok.rouges
  etat.messageErreur = ''
  return { message: texteCalendrierLu(lu.ok) }
}
