// The page's state, shared by both views, and the values derived from it. It lives as long as the page:
// leaving a station keeps the filter, the month and the price.

import { computed, shallowReactive, watch } from 'vue'
import * as rapport from './rapport.js'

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
})

export const sessionsEnrichies = computed(() =>
  rapport.sessionsEnrichies(etat.historiqueActuel?.entrees, new Date()),
)

export const moisDisponibles = computed(() => rapport.moisDisponibles(sessionsEnrichies.value))

// The texts of every row, made once per history: switching the filter then only picks rows.
const sessionsPresentees = computed(() =>
  sessionsEnrichies.value.map((s) => ({ ...s, affichage: rapport.affichageLigne(s) })),
)

export const sessionsAffichees = computed(() =>
  rapport.sessionsAffichees(sessionsPresentees.value, etat.modeFiltre, etat.moisSelectionne),
)

export const totalKwh = computed(() => rapport.totalKwh(sessionsAffichees.value))

// In whole cents (a BigInt).
export const coutTotal = computed(() => rapport.coutTotal(totalKwh.value, etat.prixKwh))

// Each row's cost, in cents and as text, made once per history and price: switching the filter only
// picks them.
const coutsParCle = computed(() => {
  const couts = new Map()
  if (!rapport.aUnPrix(etat.prixKwh)) return couts
  for (const s of sessionsEnrichies.value) {
    const centimes = rapport.coutLigne(s, etat.prixKwh)
    couts.set(s.cle, { centimes, texte: rapport.texteEuros(centimes) })
  }
  return couts
})

export function texteCoutLigne(session) {
  return coutsParCle.value.get(session.cle)?.texte ?? ''
}

// The rows' rounded amounts do not add up to the total cost: a line on paper says why.
export const noteArrondi = computed(() => {
  if (!rapport.aUnPrix(etat.prixKwh)) return false
  const couts = coutsParCle.value
  const sommeLignes = sessionsAffichees.value.reduce((t, s) => t + couts.get(s.cle).centimes, 0n)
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
