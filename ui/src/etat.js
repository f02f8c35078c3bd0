// The page's state shared by both views, what the application answered and what the user chose; it lives
// as long as the page (leaving a station keeps the filter, the price and the settings).

import { reactive, shallowReactive } from 'vue'

// Shallow: every record from the application is replaced whole, never changed in place, so deep
// tracking of long histories would only cost time.
export const etat = shallowReactive({
  bornesTrouvees: [],
  rechercheEnCours: false,
  borneEnConnexion: null,
  estConnecte: false,
  borneConnectee: null,
  // The connection now open, a token of its own each time a station is connected (the same station
  // connected again is another connection), null once it is left: what a connection reads lands only
  // while it is this one.
  connexion: null,
  statutActuel: null,
  versionActuelle: null,
  historiqueActuel: null,
  messageErreur: '',
  // The connection's first status and versions are being read (the previous station's values, if any,
  // are not shown meanwhile).
  lectureStatutEnCours: false,
  lectureVersionEnCours: false,
  // A refresh of the connected station got no valid answer; the next one that does clears it.
  bornePerdue: false,
  // The received reports' view is shown instead of the picker (no station needed); leaving it forgets them.
  vueRecus: false,
  // The last search ended without finding a station (a failed search shows the toast instead).
  rechercheVide: false,
  lectureHistoriqueEnCours: false,
  // Dashboard
  modeFiltre: 'mois',
  moisSelectionne: '',
  // The price field's text as typed; prixKwh below is its reading.
  saisiePrix: '',
  // The day printed in the report's header, set again when printing.
  dateEdition: new Date(),
  // A year or a range of days, beside the month and "Tous"; kept like the month.
  anneeSelectionnee: '',
  periodeDu: '',
  periodeAu: '',
  // The report's settings, as typed in their panel; like the price, they live as long as the page and
  // are never stored.
  reglages: reactive({
    conducteur: '',
    vehicule: '',
    destinataire: '',
    kmDebut: '',
    kmFin: '',
    // The dated tariffs as typed in the panel: { id, depuis, option, prix: { <class>: text }, plages,
    // blancs, rouges, fournisseur } (tarifs/lectureTarifs.js lectureTarif).
    tarifsSaisis: [],
    // How a session's energy is supposed to have flowed, and the power it flowed at (typed, in kW).
    repartitionMode: 'pleine-puissance',
    puissanceTexte: '7.4',
  }),
  // The sessions of another vehicle, left out of the report: a set of `cle` of the current history,
  // replaced whole on each change.
  exclues: new Set(),
  // The chart on screen: folded until the user opens it, so the sessions come first.
  graphiqueOuvert: false,
  // What became of the last save or opening of settings, said inside their panel ('' for nothing): the
  // toast sits behind the modal panel.
  messageReglages: '',
  // The output the user last asked for while something kept it from being made ('impression', 'csv').
  refusDemande: '',
  // Why the last print was refused for its files ('fichiers' above): past a bound of theirs.
  refusFichiers: '',
  // From a print asked for until it is handed to the window: a long list draws its last rows at once.
  impressionEnCours: false,
  // Earlier reports of the connected station the user added, for the sessions it has forgotten, in the
  // order added: { id, fichier, edition, version, sessions, nonReprises }
  // (reglages/actionsRapports.js). They live until the station is left; nothing of them is stored.
  rapportsAjoutes: [],
  // While added reports are read and checked: { lus, total }; null otherwise.
  lectureRapports: null,
  // What became of the last reports added or removed, said inside the settings panel: lines of text.
  messageRapports: [],
})

/**
 * The station connected, or null once it is left: the earlier reports added were the last one's, and
 * the connection is another.
 */
export function changerDeBorne(borne) {
  etat.borneConnectee = borne
  etat.connexion = borne ? Object.freeze({ borne }) : null
  if (etat.rapportsAjoutes.length > 0) etat.rapportsAjoutes = []
  etat.messageRapports = []
}

/**
 * The history read, or null once the station is left: a left-out session is named by its place in one
 * history, so another starts with none.
 */
export function changerDHistorique(historique) {
  etat.historiqueActuel = historique
  if (etat.exclues.size > 0) etat.exclues = new Set()
}
