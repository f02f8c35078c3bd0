// What the settings panel's file buttons do: save the report's settings to a file the user names, open
// settings from a file or a report PDF, and open a Tempo calendar into a Tempo tariff; the files opened
// are read off the page's thread (pont/arrierePlan.js).

import { ouvrirFichiers } from '../pont/fichiers.js'
import { etat } from '../etat.js'
import { erreurReglages, reglagesDuFichier } from '../bilan/etatDerive.js'
import { telecharger } from '../pont/telechargement.js'
import { texteFichierReglages } from '../formats/reglages.js'
import { avecIds } from '../formats/saisiesTarifs.js'
import { enArrierePlan } from './lecturesFichiers.js'
import { lectureConnue } from '../tarifs/lectureTarifs.js'
import { figer } from '../tarifs/tarification.js'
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

// The last opening of settings asked for: an earlier one read later changes nothing.
let derniereOuverture = 0

/**
 * Opens settings the user picks: a settings file, or a report saved as PDF (its rapport.json), read off
 * the page's thread. A file that is not one is refused with a French toast, and the settings stay as
 * they were.
 */
export async function ouvrirReglages() {
  const ouverture = ++derniereOuverture
  etat.messageErreur = etat.messageReglages = ''
  const ouvert = await ouvrirFichiers(
    'reglages',
    () => {
      etat.messageReglages = TEXTES.lectureFichier
    },
    { brut: true },
  )
  if (ouvert.erreur) {
    etat.messageErreur = etat.messageReglages = ouvert.erreur
    return
  }
  let lu
  try {
    lu = await enArrierePlan('reglages', { reponse: ouvert.ok })
  } catch (erreur) {
    console.error('lecture des réglages :', erreur)
    lu = { erreur: TEXTES.reglagesRefuses(TEXTES.reglagesIllisibles) }
  }
  if (ouverture !== derniereOuverture) return
  etat.messageReglages = ''
  if (lu.erreur) {
    etat.messageErreur = etat.messageReglages = lu.erreur
    return
  }
  if (!lu.ok) return
  const parties = lu.suite ?? []
  const tarifs = parties.flatMap((p) => p.tarifs).map(figer)
  const saisies = { ...lu.ok.saisies, tarifsSaisis: parties.flatMap((p) => p.saisies) }
  Object.assign(etat.reglages, avecIds(saisies))
  // The panel's typed tariffs are those read: each is known to read as its tariff, which is not read
  // again from its texts (thousands of days for Tempo) until one of them changes.
  etat.reglages.tarifsSaisis.forEach((saisie, i) => lectureConnue(saisie, tarifs[i]))
  etat.messageReglages = TEXTES.reglagesOuverts(lu.ok.nom)
}

// The last calendar asked for, by tariff: an earlier one read later changes nothing.
const derniersCalendriers = new WeakMap()

/**
 * "Ouvrir un calendrier Tempo…" on a Tempo tariff (`saisie`, its typed fields in the panel): the
 * window's open dialog, then the file read whole off the page's thread and its days put into the
 * tariff's white and red lists (calendrierTempo.js). Gives what the panel says under the button: null
 * when the dialog is cancelled, else { message } or { erreur }; a refusal also shows in the toast, and
 * the lists stay as they were. `pendant({ message })` is told while the window reads the file picked.
 */
export async function ouvrirCalendrierTempo(saisie, pendant = () => {}) {
  const jeton = {}
  derniersCalendriers.set(saisie, jeton)
  const refuser = (texte) => {
    etat.messageErreur = texte
    return { erreur: texte }
  }
  const ouvert = await ouvrirFichiers('tempo', () => pendant({ message: TEXTES.lectureFichier }), {
    brut: true,
  })
  if (ouvert.erreur) return refuser(ouvert.erreur)
  // The lists typed while the file was read are those its days join: read again on them.
  for (;;) {
    const listes = { blancs: saisie.blancs, rouges: saisie.rouges }
    let lu
    try {
      lu = await enArrierePlan('calendrier', { reponse: ouvert.ok, ...listes })
    } catch (erreur) {
      console.error('lecture du calendrier Tempo :', erreur)
      lu = { erreur: TEXTES.calendrierSansJour, nom: '' }
    }
    if (derniersCalendriers.get(saisie) !== jeton) return null
    if (lu.erreur) return refuser(TEXTES.calendrierRefuse(lu.nom, lu.erreur))
    if (!lu.ok) return null
    if (saisie.blancs !== listes.blancs || saisie.rouges !== listes.rouges) continue
    saisie.blancs = lu.ok.blancs
    saisie.rouges = lu.ok.rouges
    etat.messageErreur = ''
    return { message: lu.ok.message }
  }
}
