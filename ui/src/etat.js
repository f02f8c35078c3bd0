// The page's state, shared by both views, and the values derived from it. It lives as long as the page:
// leaving a station keeps the filter, the month, the price and the report's settings.

import { computed, reactive, shallowReactive, watch } from 'vue'
import * as rapport from './rapport.js'
import * as periodes from './periodes.js'
import { modeleSessions } from './sessions.js'
import {
  coutDesSessions,
  coutsParSession,
  estChiffre,
  lireListePrix,
  lirePrix,
  textePrix,
} from './tarifs.js'
import { sousTotauxParMois } from './sousTotaux.js'
import { barresGraphique } from './graphique.js'
import { TEXTES } from './textes.js'

// Shallow: every record from the application is replaced whole, never changed in place, so deep
// tracking of long histories would only cost time.
export const etat = shallowReactive({
  bornesTrouvees: [],
  rechercheEnCours: false,
  borneEnConnexion: null,
  estConnecte: false,
  borneConnectee: null,
  statutActuel: null,
  versionActuelle: null,
  historiqueActuel: null,
  messageErreur: '',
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
    // The dated price list, one price a line.
    listePrixTexte: '',
  }),
  // The sessions of another vehicle, left out of the report: a set of `cle` of the current history,
  // replaced whole on each change.
  exclues: new Set(),
  // The chart on screen: folded until the user opens it, so the sessions come first.
  graphiqueOuvert: false,
  // The output the user last asked for while something kept it from being made ('impression', 'csv').
  refusDemande: '',
})

/** The sessions of the history, built once when it arrives. */
export const sessions = computed(() => modeleSessions(etat.historiqueActuel?.entrees, new Date()))

export const moisDisponibles = computed(() => rapport.moisDisponibles(sessions.value))

export const anneesDisponibles = computed(() => periodes.anneesDisponibles(sessions.value))

// What the dashboard shows: a month, everything, a year or a range of days.
export const filtre = computed(() => ({
  modeFiltre: etat.modeFiltre,
  moisSelectionne: etat.moisSelectionne,
  annee: etat.anneeSelectionnee,
  du: etat.periodeDu,
  au: etat.periodeAu,
}))

export const estBilan = computed(() => etat.modeFiltre === 'annee' || etat.modeFiltre === 'periode')

export const erreurPeriode = computed(() =>
  etat.modeFiltre === 'periode'
    ? (periodes.lirePeriode(etat.periodeDu, etat.periodeAu).erreur ?? '')
    : '',
)

/** The rows on screen: every session of the period, the left-out ones included. */
export const sessionsAffichees = computed(() =>
  periodes.sessionsDuFiltre(sessions.value, filtre.value),
)

/** The sessions the report counts: those of the period that are not left out. */
export const sessionsRapport = computed(() =>
  etat.exclues.size === 0
    ? sessionsAffichees.value
    : sessionsAffichees.value.filter((s) => !etat.exclues.has(s.cle)),
)

/** The left-out sessions of the period, which the paper names under the list. */
export const sessionsExclues = computed(() =>
  etat.exclues.size === 0 ? [] : sessionsAffichees.value.filter((s) => etat.exclues.has(s.cle)),
)

/** The price field's reading: an exact decimal, or null when it holds no price. */
export const prixKwh = computed(() => lirePrix(etat.saisiePrix))

/** "0.25", or '' when no price above 0 is typed. */
export const textePrixKwh = computed(() =>
  prixKwh.value && prixKwh.value.n > 0n ? textePrix(prixKwh.value) : '',
)

export const listePrix = computed(() => lireListePrix(etat.reglages.listePrixTexte))

// How sessions are costed: the dated list when it holds a price, else the single price.
export const tarification = computed(() => ({
  tarifs: listePrix.value.tarifs,
  prix: prixKwh.value,
}))

export const avecListePrix = computed(() => listePrix.value.tarifs.length > 0)

// A cost is shown with the dated list, or with the single price above 0 when no list is kept.
export const chiffre = computed(() => estChiffre(tarification.value))

// Each session's cost rounded to the cent, made once per history and prices: a switch of period only
// picks and adds them.
export const couts = computed(() => coutsParSession(sessions.value, tarification.value))

const textesCouts = computed(() => {
  const textes = new Map()
  for (const [cle, c] of couts.value) textes.set(cle, rapport.texteEuros(c.centimes))
  return textes
})

/** A row's cost as the screen and the paper write it; empty when no price is in force for it. */
export function texteCoutLigne(session) {
  return textesCouts.value.get(session.cle) ?? ''
}

export const coutPeriode = computed(() => coutDesSessions(sessionsRapport.value, couts.value))

/** Under the dated list: how many sessions of the period no price of the list covers. */
export const remarqueListe = computed(() => {
  const premier = listePrix.value.tarifs[0]
  const n = coutPeriode.value.sansPrix
  return premier && n > 0
    ? TEXTES.sessionsSansPrix(n, periodes.labelJourComplet(premier.depuis))
    : ''
})

// In whole cents (a BigInt): the sum of the counted rows' costs.
export const coutTotal = computed(() => coutPeriode.value.centimes)

export const barres = computed(() => barresGraphique(sessions.value, filtre.value, etat.exclues))

export const sousTotaux = computed(() =>
  estBilan.value ? sousTotauxParMois(sessionsRapport.value, couts.value) : [],
)

export const totalKwh = computed(() => rapport.totalKwh(sessionsRapport.value))

// The rows print their energy to 0.1 kWh: when they do not add up to the totals, a line says why.
export const noteEnergies = computed(() =>
  rapport.noteEnergiesDue(sessionsRapport.value, sousTotaux.value.length > 0),
)

export const avecAnnee = computed(() => rapport.plusieursAnnees(sessionsAffichees.value))

export const legendeHorloge = computed(() => rapport.aUneHorlogeIncorrecte(sessionsRapport.value))

export const kilometrage = computed(() => rapport.lireKilometrage(etat.reglages))

/** The dashboard's one line on what the paper will carry. */
export const resumeReglages = computed(() =>
  rapport.resumeReglages(etat.reglages, textePrixKwh.value, listePrix.value.tarifs),
)

/** Why the report cannot be printed now ('' when it can): a period that cannot be read, a wrong odometer. */
export const erreurImpression = computed(() => erreurPeriode.value || kilometrage.value.erreur)

/** The reason shown beside the buttons after a refused print or export, while it holds. */
export const refus = computed(() => {
  if (etat.refusDemande === 'impression') return erreurImpression.value
  if (etat.refusDemande === 'csv') return erreurPeriode.value
  return ''
})

watch(
  moisDisponibles,
  (disponibles) => {
    etat.moisSelectionne = rapport.moisParDefaut(disponibles, etat.moisSelectionne)
  },
  { immediate: true },
)

// A left-out session is named by its place in one history: another history (another station, or the
// same one after leaving) starts with none.
watch(
  () => etat.historiqueActuel,
  () => {
    if (etat.exclues.size > 0) etat.exclues = new Set()
  },
)

// Another period: the reason for a refusal given for the last one goes.
watch(filtre, () => {
  etat.refusDemande = ''
})
