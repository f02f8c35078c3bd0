// Per-month subtotals of a year or period report: sessions, energy and, when priced, cost.

import { labelMois } from './rapport.js'
import { ZERO, centimes, fois, plus, texteArrondi, texteCentimes } from './argent.js'
import { energieDe, prixDeSession } from './tarifs.js'

/**
 * One line per month the sessions are filed under, oldest first: { mois, label, sessions, kwh,
 * kwhTexte, centimes, coutTexte }. With a price (`tarification` as prixDeSession takes it), each month's
 * cost is its sessions' exact cost rounded once; without one, `centimes` is null and `coutTexte` empty.
 */
export function sousTotauxParMois(sessions, tarification) {
  const parMois = new Map()
  for (const s of sessions) {
    let ligne = parMois.get(s.moisLogique)
    if (!ligne) {
      ligne = { mois: s.moisLogique, sessions: 0, kwh: ZERO, exact: ZERO, chiffre: false }
      parMois.set(s.moisLogique, ligne)
    }
    const energie = energieDe(s)
    ligne.sessions++
    ligne.kwh = plus(ligne.kwh, energie)
    const prix = tarification ? prixDeSession(s, tarification) : null
    if (prix) {
      ligne.exact = plus(ligne.exact, fois(energie, prix))
      ligne.chiffre = true
    }
  }
  return [...parMois.values()]
    .sort((a, b) => (a.mois < b.mois ? -1 : 1))
    .map(({ mois, sessions: nombre, kwh, exact, chiffre }) => {
      const c = chiffre ? centimes(exact) : null
      return {
        mois,
        label: labelMois(mois),
        sessions: nombre,
        kwh,
        kwhTexte: texteArrondi(kwh, 2),
        centimes: c,
        coutTexte: c === null ? '' : texteCentimes(c),
      }
    })
}
