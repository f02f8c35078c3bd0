// Per-month subtotals of a year or period report: sessions, energy and, when priced, cost.

import { labelMois } from '../commun/calendrier.js'
import { ZERO, plus, texteArrondi, texteCentimes } from '../commun/argent.js'

/**
 * One line per month the sessions are filed under, oldest first: { mois, label, sessions, kwh,
 * kwhTexte, centimes, coutTexte }. A month's cost is the sum of its rows' costs (`couts`, as
 * repartition.js coutsChiffres gives them), so it adds up to what its rows print; a month with no
 * priced row has `centimes` null and an empty `coutTexte`.
 */
export function sousTotauxParMois(sessions, couts) {
  const parMois = new Map()
  for (const s of sessions) {
    let ligne = parMois.get(s.moisLogique)
    if (!ligne) {
      ligne = { mois: s.moisLogique, sessions: 0, kwh: ZERO, centimes: null }
      parMois.set(s.moisLogique, ligne)
    }
    ligne.sessions++
    ligne.kwh = plus(ligne.kwh, s.energie)
    const cout = couts.get(s.cle)
    if (cout) ligne.centimes = (ligne.centimes ?? 0n) + cout.centimes
  }
  return [...parMois.values()]
    .sort((a, b) => (a.mois < b.mois ? -1 : 1))
    .map((l) => ({
      ...l,
      label: labelMois(l.mois),
      kwhTexte: texteArrondi(l.kwh, 2),
      coutTexte: l.centimes === null ? '' : texteCentimes(l.centimes),
    }))
}
