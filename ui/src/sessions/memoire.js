// What the report may lack: the station keeps at most 255 sessions, so a period that begins before the
// oldest session held (the station's or an earlier report's) may miss some; the report says so.

import { jourHorloge } from '../commun/horloge.js'
import { lirePeriode } from './periodes.js'

/** The most sessions a station keeps. */
export const SESSIONS_MAX = 255

/**
 * The day (YYYY-MM-DD) of the oldest start dated from 2025 among the sessions held (the station's and
 * the added reports'); null when none is dated.
 */
export function plusAncienneSession(sessions) {
  let plusAncienne = null
  for (const s of sessions) {
    if (s.horlogeInstable || !s.debut) continue
    const jour = jourHorloge(s.debut)
    if (plusAncienne === null || jour < plusAncienne) plusAncienne = jour
  }
  return plusAncienne
}

/**
 * The first day of the period a filter shows (a month, a year, a range of days); null for "Tous", which
 * has no beginning of its own, or for a period that cannot be read.
 */
export function debutPeriode(filtre) {
  switch (filtre.modeFiltre) {
    case 'mois':
      return /^\d{4}-(0[1-9]|1[0-2])$/.test(filtre.moisSelectionne ?? '')
        ? `${filtre.moisSelectionne}-01`
        : null
    case 'annee':
      return /^\d{4}$/.test(String(filtre.annee ?? '')) ? `${filtre.annee}-01-01` : null
    case 'periode':
      return lirePeriode(filtre.du, filtre.au).ok?.du ?? null
    default:
      return null
  }
}

/**
 * The facts the screen, the paper and rapport.json give on what the report may lack:
 * { plusAncienneSession: 'YYYY-MM-DD' or null, totalBorne: the station's count or null when its
 * history was not read, bornePleine: it holds 255, periodeAvantPlusAncienne }. A month, a year or a
 * range begins before the oldest session held when its first day comes before that session's day;
 * "Tous" does so only when the station is full (it then has forgotten sessions, if it ever held more).
 */
export function faitsMemoire(plusAncienne, totalBorne, filtre) {
  const total = Number.isSafeInteger(totalBorne) ? totalBorne : null
  const pleine = total !== null && total >= SESSIONS_MAX
  const debut = debutPeriode(filtre)
  const avant =
    plusAncienne !== null &&
    (filtre.modeFiltre === 'tout' ? pleine : debut !== null && debut < plusAncienne)
  return {
    plusAncienneSession: plusAncienne,
    totalBorne: total,
    bornePleine: pleine,
    periodeAvantPlusAncienne: avant,
  }
}
