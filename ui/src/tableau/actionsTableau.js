// What the dashboard's clicks do: refresh the status, leave the station, leave a session out, print the
// report and export its CSV.

import { nextTick } from 'vue'
import { invoke, texteErreur } from '../pont/bridge.js'
import { imprimerAvecFichiers } from '../pont/impression.js'
import { changerDHistorique, changerDeBorne, etat } from '../etat.js'
import {
  chiffre,
  couts,
  coutsAJour,
  coutsDetail,
  erreurImpression,
  filtre,
  memoire,
  prixKwh,
  reglagesDuFichier,
  sessionsAffichees,
  sessionsRapport,
} from '../bilan/etatDerive.js'
import { periodeFichier, periodeTitre } from '../sessions/periodes.js'
import { texteCsv } from '../formats/csv.js'
import { nomFichierCsv, telecharger } from '../pont/telechargement.js'
import { titreImpression } from '../bilan/rapport.js'
import { texteRapportJson } from '../formats/donneesRapport.js'
import { clesUtilisees } from '../tarifs/repartition.js'
import {
  SESSIONS_MAX_RAPPORT,
  TAILLE_MAX_RAPPORT,
  TAILLE_MAX_SESSIONS_CSV,
  tailleUtf8,
  texteMio,
} from '../formats/limites.js'
import { TEXTES } from '../textes.js'

const nomBorne = () => etat.borneConnectee?.nom || TEXTES.borneSansNom

// A refresh without a valid answer says so, naming the station: the header no longer shows it as
// working. The next valid answer takes that back, and the message with it.
// An answer lands only while the connection it was asked on is still the one open (the same station
// left and connected again is another).
export async function actualiserStatut() {
  const connexion = etat.connexion
  try {
    const statut = await invoke('cmd_statut')
    if (etat.connexion !== connexion) return
    etat.statutActuel = statut
    if (etat.bornePerdue) {
      etat.bornePerdue = false
      etat.messageErreur = ''
    }
  } catch (erreur) {
    console.error('cmd_statut :', erreur)
    if (etat.connexion !== connexion || !etat.estConnecte) return
    etat.bornePerdue = true
    etat.messageErreur = TEXTES.bornePerdue(nomBorne(), texteErreur(erreur))
  }
}

// Leaving a station that cannot be reached still leaves it: the user is told, and can connect it again.
export async function quitterSession() {
  try {
    await invoke('cmd_deconnecter')
  } catch (erreur) {
    console.error('cmd_deconnecter :', erreur)
    etat.messageErreur = TEXTES.quitteeSansBorne(nomBorne(), texteErreur(erreur))
  }
  etat.estConnecte = false
  changerDeBorne(null)
  changerDHistorique(null)
  etat.bornePerdue = false
  // What the connection left was still reading will not land (actionsRecherche.js connecter).
  etat.lectureHistoriqueEnCours = false
  etat.lectureStatutEnCours = false
  etat.lectureVersionEnCours = false
}

/** Turns a session of another vehicle out of the report, or back in. */
export function basculerExclusion(session) {
  const exclues = new Set(etat.exclues)
  if (!exclues.delete(session.cle)) exclues.add(session.cle)
  etat.exclues = exclues
}

/** The CSV text of the shown sessions under the current settings: what "Exporter CSV" saves. */
export function texteCsvAffiche() {
  coutsAJour()
  return texteCsv(sessionsAffichees.value, {
    couts: couts.value,
    chiffre: chiffre.value,
    exclues: etat.exclues,
    details: coutsDetail.value,
    classes: clesUtilisees(sessionsRapport.value, coutsDetail.value),
  })
}

/** The report's data (rapport.json) of the shown period under the current settings. */
export function texteRapportAffiche() {
  coutsAJour()
  return texteRapportJson({
    borne: {
      nom: etat.borneConnectee?.nom ?? '',
      adresse: etat.borneConnectee?.id ?? '',
      firmware: etat.versionActuelle?.version_soft ?? '',
    },
    filtre: filtre.value,
    edition: etat.dateEdition,
    // Printing is refused while a setting of the panel is refused: these are the settings printed.
    reglages: reglagesDuFichier.value,
    prix: prixKwh.value,
    sessions: sessionsAffichees.value,
    ecartees: etat.exclues,
    memoire: memoire.value,
  })
}

export async function imprimerRapport() {
  // A period that cannot be read, or a setting refused (a tariff that would cost nothing, a wrong
  // odometer), would print a report that says what it is not.
  if (erreurImpression.value) {
    etat.refusDemande = 'impression'
    return
  }
  etat.refusDemande = ''
  // A report saved as PDF carries its data, which the application reads back within its bounds: a
  // report whose data it could not read back is not printed, nor one whose data the window did not take.
  const nombre = sessionsAffichees.value.length
  if (nombre > SESSIONS_MAX_RAPPORT) {
    refuserImpression(TEXTES.rapportTropDeSessions(nombre, SESSIONS_MAX_RAPPORT))
    return
  }
  // The header names the day of printing, a long list draws every row, and the costs of what was just
  // typed are all made: let them reach the page before the print takes it.
  coutsAJour()
  etat.dateEdition = new Date()
  etat.impressionEnCours = true
  try {
    await nextTick()
    const csv = texteCsvAffiche()
    const json = texteRapportAffiche()
    if (tailleUtf8(json) > TAILLE_MAX_RAPPORT) {
      refuserImpression(TEXTES.rapportDonneesTropGrandes(texteMio(TAILLE_MAX_RAPPORT)))
      return
    }
    if (tailleUtf8(csv) > TAILLE_MAX_SESSIONS_CSV) {
      refuserImpression(TEXTES.rapportCsvTropGrand(texteMio(TAILLE_MAX_SESSIONS_CSV)))
      return
    }
    const nom = etat.borneConnectee?.nom || TEXTES.borneSansNom
    const periode = periodeTitre(filtre.value)
    // Print dialogs offer the title as the file name.
    const imprime = await imprimerAvecFichiers({
      titre: titreImpression(etat.borneConnectee?.nom, filtre.value),
      titreDocument: TEXTES.titreDocumentPdf(nom, periode),
      fichiers: [
        { nom: 'sessions.csv', type: 'text/csv', texte: csv },
        { nom: 'rapport.json', type: 'application/json', texte: json },
      ],
    })
    if (imprime.erreur) refuserImpression(TEXTES.rapportNonJoint(imprime.erreur))
  } finally {
    etat.impressionEnCours = false
  }
}

// Refuses the print for `texte`, said beside its button.
function refuserImpression(texte) {
  etat.refusFichiers = texte
  etat.refusDemande = 'fichiers'
}

/** Saves the shown sessions as CSV: the window asks where, offering "sessions-{station}-{period}.csv". */
export function exporterCsv() {
  // The CSV carries the same costs as the paper: refused for the same reasons.
  if (erreurImpression.value) {
    etat.refusDemande = 'csv'
    return
  }
  etat.refusDemande = ''
  const nom = nomFichierCsv(etat.borneConnectee?.nom, periodeFichier(filtre.value))
  telecharger(texteCsvAffiche(), nom, 'text/csv;charset=utf-8')
}
