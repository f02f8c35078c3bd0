// The page's state, shared by both views, and the values derived from it. It lives as long as the page:
// leaving a station keeps the filter, the month and the price.

import { computed, shallowReactive, watch } from 'vue'
import * as rapport from './rapport.js'
import * as periodes from './periodes.js'
import { coutDesSessions, energieDe, lireListePrix, prixDeSession } from './tarifs.js'
import { centimes, fois } from './argent.js'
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
  // The last search ended without finding a station (a failed search shows the toast instead).
  rechercheVide: false,
  lectureHistoriqueEnCours: false,
  // Dashboard
  modeFiltre: 'mois',
  moisSelectionne: '',
  prixKwh: 0,
  // The price field's text as typed; prixKwh is its reading.
  saisiePrix: '',
  // Typed before printing, for the report's reader; like the price, never stored.
  conducteur: '',
  vehicule: '',
  destinataire: '',
  // The day printed in the report's header, set again when printing.
  dateEdition: new Date(),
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

// A cost is shown with the dated list, or with the single price above 0 when no list is kept.
export const chiffre = computed(() => avecListePrix.value || rapport.aUnPrix(etat.prixKwh))

// In whole cents (a BigInt): each shown session's exact energy at its price, rounded once. With the single
// price this is the total energy times the price.
export const coutTotal = computed(() => coutPeriode.value.centimes)

// Each row's cost, in cents and as text, made once per history and prices: switching the filter only
// picks them. A session with no price in force has none.
const coutsParCle = computed(() => {
  const couts = new Map()
  if (!chiffre.value) return couts
  for (const s of sessionsEnrichies.value) {
    const prix = prixDeSession(s, tarification.value)
    if (!prix) continue
    const c = centimes(fois(energieDe(s), prix))
    couts.set(s.cle, { centimes: c, texte: rapport.texteEuros(c) })
  }
  return couts
})

export function texteCoutLigne(session) {
  return coutsParCle.value.get(session.cle)?.texte ?? ''
}

// The rows' rounded amounts do not add up to the total cost: a line on paper says why.
export const noteArrondi = computed(() => {
  if (!chiffre.value) return false
  const couts = coutsParCle.value
  const sommeLignes = sessionsAffichees.value.reduce(
    (t, s) => t + (couts.get(s.cle)?.centimes ?? 0n),
    0n,
  )
  return sommeLignes !== coutTotal.value
})

export const avecAnnee = computed(() => rapport.plusieursAnnees(sessionsAffichees.value))

export const legendeHorloge = computed(() => rapport.aUneHorlogeIncorrecte(sessionsAffichees.value))

watch(
  moisDisponibles,
  (disponibles) => {
    etat.moisSelectionne = rapport.moisParDefaut(disponibles, etat.moisSelectionne)
  },
  { immediate: true },
)
