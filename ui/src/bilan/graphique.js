// The energy chart's data: kWh per month of the chosen period, one bar a month, empty months included.

import { ZERO, plus, texteArrondi } from '../commun/argent.js'
import { labelMoisCourt, moisAvant, moisEntre } from '../commun/calendrier.js'
import { lirePeriode, moisDisponibles, sessionsDuFiltre } from '../sessions/periodes.js'

// Beyond this many months a range's bars are cut to the months that hold sessions, and to the last
// ones of those: a bar must stay wide enough for its value.
const MOIS_MAX = 36
const FENETRE_MOIS = 12

const FORME_MOIS = /^(\d{4})-(0[1-9]|1[0-2])$/

/** The months the chart spans for a filter, given the months the sessions are filed under. */
function moisDuGraphique(filtre, disponibles) {
  const plusRecent = disponibles[0]
  const plusAncien = disponibles.at(-1)
  switch (filtre.modeFiltre) {
    case 'annee':
      return /^\d{4}$/.test(String(filtre.annee))
        ? moisEntre(`${filtre.annee}-01`, `${filtre.annee}-12`)
        : []
    case 'periode': {
      const p = lirePeriode(filtre.du, filtre.au).ok
      if (!p) return []
      let premier = p.du.slice(0, 7)
      let dernier = p.au.slice(0, 7)
      if (moisAvant(dernier, MOIS_MAX - 1) > premier) {
        // A long range: only the months that hold sessions bound it.
        const dedans = disponibles.filter((m) => m >= premier && m <= dernier)
        if (dedans.length === 0) return []
        premier = dedans.at(-1)
        dernier = dedans[0]
      }
      return borner(premier, dernier)
    }
    case 'tout':
      return plusRecent ? borner(plusAncien, plusRecent) : []
    default: {
      // One month shown: the twelve months up to the newest filed one, moved to hold the selected month.
      const choisi = FORME_MOIS.test(filtre.moisSelectionne ?? '') ? filtre.moisSelectionne : ''
      let dernier = plusRecent ?? choisi
      if (!dernier) return []
      if (choisi && (choisi > dernier || choisi < moisAvant(dernier, FENETRE_MOIS - 1))) {
        dernier = choisi
      }
      return moisEntre(moisAvant(dernier, FENETRE_MOIS - 1), dernier)
    }
  }
}

function borner(premier, dernier) {
  return moisEntre(
    moisAvant(dernier, MOIS_MAX - 1) > premier ? moisAvant(dernier, MOIS_MAX - 1) : premier,
    dernier,
  )
}

/**
 * The bars of the chart for the dashboard's filter ({ modeFiltre, moisSelectionne, annee, du, au }), one
 * per month, keyed by the month (YYYY-MM, unique where the label "janv." repeats): { mois, label,
 * annee (shown under the first bar and each January, else empty), kwh (a number, for the bar's height),
 * valeur ("123.4", rounded half away from zero), selectionne }. The months spanned follow all the
 * sessions; the left-out ones (`exclues`, a set of `cle`) count in no bar.
 */
export function barresGraphique(sessions, filtre, exclues = new Set()) {
  const mois = moisDuGraphique(filtre, moisDisponibles(sessions))
  if (mois.length === 0) return []
  // The month shown covers every session filed in it; a year or a range, only the ones it holds.
  const comptees = filtre.modeFiltre === 'mois' ? sessions : sessionsDuFiltre(sessions, filtre)
  const parMois = new Map(mois.map((m) => [m, ZERO]))
  for (const s of comptees) {
    const kwh = parMois.get(s.moisLogique)
    if (kwh && !exclues.has(s.cle)) parMois.set(s.moisLogique, plus(kwh, s.energie))
  }
  return mois.map((m, i) => {
    const kwh = parMois.get(m)
    const [a, n] = m.split('-').map(Number)
    return {
      mois: m,
      label: labelMoisCourt(m),
      annee: i === 0 || n === 1 ? String(a) : '',
      kwh: Number(texteArrondi(kwh, 3)),
      valeur: texteArrondi(kwh, 1),
      selectionne: filtre.modeFiltre === 'mois' && m === filtre.moisSelectionne,
    }
  })
}
