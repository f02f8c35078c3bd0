// The station's wall clock, counted on UTC's fields and never through the computer's zone (a night of 30
// March from 01:00 to 04:00 lasted three hours); overflowing fields roll over as the station counts.

import { cleJour, deux } from './calendrier.js'

/** Seconds since 1970-01-01 00:00:00 of the wall-clock fields { annee, mois, jour, heure, minute, seconde }. */
export function secondeAbsolue(c) {
  const d = new Date(0)
  d.setUTCFullYear(c.annee, c.mois - 1, c.jour)
  d.setUTCHours(c.heure ?? 0, c.minute ?? 0, c.seconde ?? 0, 0)
  return d.getTime() / 1000
}

/** The minute of the wall clock the fields fall in, counted from 1970-01-01 00:00. */
export function minuteAbsolue(c) {
  return Math.floor(secondeAbsolue(c) / 60)
}

/** Whole minutes from one stamp's fields to another's (negative when the end is before the start). */
export function minutesEntre(debut, fin) {
  return Math.floor((secondeAbsolue(fin) - secondeAbsolue(debut)) / 60)
}

/** The wall-clock fields of a minute counted by minuteAbsolue (seconds 0). */
export function champsDeMinute(minute) {
  const d = new Date(minute * 60000)
  return {
    annee: d.getUTCFullYear(),
    mois: d.getUTCMonth() + 1,
    jour: d.getUTCDate(),
    heure: d.getUTCHours(),
    minute: d.getUTCMinutes(),
    seconde: 0,
  }
}

/** The day key YYYY-MM-DD of wall-clock fields, after any overflow has rolled over. */
export function jourHorloge(c) {
  const m = champsDeMinute(minuteAbsolue(c))
  return cleJour(m.annee, m.mois, m.jour)
}

/** "14:05": an hour and a minute of the clock. */
export function texteHeure(heure, minute) {
  return `${deux(heure)}:${deux(minute)}`
}
