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
  // Dashboard
  modeFiltre: 'mois',
  moisSelectionne: '',
  prixKwh: 0,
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

export const coutTotal = computed(() => rapport.coutTotal(totalKwh.value, etat.prixKwh))

watch(
  moisDisponibles,
  (disponibles) => {
    etat.moisSelectionne = rapport.moisParDefaut(disponibles, etat.moisSelectionne)
  },
  { immediate: true },
)
