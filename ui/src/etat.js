// The page's state, shared by both views, and the values derived from it. It lives as long as the page:
// leaving a station keeps the filter, the month and the price.

import { computed, shallowReactive, watch } from 'vue'
import * as rapport from './rapport.js'
import * as periodes from './periodes.js'
import { lireListePrix, coutDesSessions } from './tarifs.js'
import { sousTotauxParMois } from './sousTotaux.js'
import { barresGraphique } from './graphique.js'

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
  // Dashboard
  modeFiltre: 'mois',
  moisSelectionne: '',
  prixKwh: 0,
  // A year or a range of days, beside the month and "Tous"; kept like the month.
  anneeSelectionnee: '',
  periodeDu: '',
  periodeAu: '',
  // The dated price list as typed; like the price, it lives as long as the page.
  listePrixTexte: '',
})

export const sessionsEnrichies = computed(() =>
  rapport.sessionsEnrichies(etat.historiqueActuel?.entrees, new Date()),
)

export const moisDisponibles = computed(() => rapport.moisDisponibles(sessionsEnrichies.value))

// The texts of every row, made once per history: switching the filter then only picks rows.
const sessionsPresentees = computed(() =>
  sessionsEnrichies.value.map((s) => ({ ...s, affichage: rapport.affichageLigne(s) })),
)

export const anneesDisponibles = computed(() => periodes.anneesDisponibles(sessionsEnrichies.value))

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

export const sessionsAffichees = computed(() =>
  periodes.sessionsDuFiltre(sessionsPresentees.value, filtre.value),
)

export const listePrix = computed(() => lireListePrix(etat.listePrixTexte))

// How sessions are costed: the dated list when it holds a price, else the single price.
export const tarification = computed(() => ({ tarifs: listePrix.value.tarifs, prix: etat.prixKwh }))

export const avecListePrix = computed(() => listePrix.value.tarifs.length > 0)

export const coutPeriode = computed(() =>
  coutDesSessions(sessionsAffichees.value, tarification.value),
)

export const barres = computed(() => barresGraphique(sessionsEnrichies.value, filtre.value))

export const sousTotaux = computed(() =>
  estBilan.value ? sousTotauxParMois(sessionsAffichees.value, tarification.value) : [],
)

export const totalKwh = computed(() => rapport.totalKwh(sessionsAffichees.value))

export const coutTotal = computed(() => rapport.coutTotal(totalKwh.value, etat.prixKwh))

watch(
  moisDisponibles,
  (disponibles) => {
    etat.moisSelectionne = rapport.moisParDefaut(disponibles, etat.moisSelectionne)
  },
  { immediate: true },
)
