// The calendar every day of the page is counted on: days, months, leap years, the keys that name them
// ('YYYY-MM-DD', 'YYYY-MM') and their French names, in UTC's fields, which no time zone moves.

import { formatDate } from './formatDate.js'

/** 5 → "05": a key's month and day, a clock's hours and minutes. */
export const deux = (n) => String(n).padStart(2, '0')

const JOURS_DU_MOIS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
const JOUR_MS = 86_400_000

export function bissextile(annee) {
  return (annee % 4 === 0 && annee % 100 !== 0) || annee % 400 === 0
}

/** The number of days of a month (1 to 12). */
export function joursDuMois(annee, mois) {
  return mois === 2 && bissextile(annee) ? 29 : JOURS_DU_MOIS[mois - 1]
}

/** Whether the fields name a day of the calendar: 31 April does not. */
export function existe(annee, mois, jour) {
  return mois >= 1 && mois <= 12 && jour >= 1 && jour <= joursDuMois(annee, mois)
}

/** The day key of a day's fields. */
export function cleJour(annee, mois, jour) {
  return `${String(annee).padStart(4, '0')}-${deux(mois)}-${deux(jour)}`
}

/** The month key of a month's fields. */
export function cleMois(annee, mois) {
  return `${String(annee).padStart(4, '0')}-${deux(mois)}`
}

/** The day key a text holds ('2025-03-01', blanks around it dropped), or null when it is no day. */
export function lireJour(texte) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(texte ?? '').trim())
  return m && existe(Number(m[1]), Number(m[2]), Number(m[3])) ? m[0] : null
}

// Midnight of the fields on UTC's clock; setUTCFullYear, unlike Date.UTC, keeps the years 0 to 99.
function dateUtc(annee, mois, jour) {
  const date = new Date(0)
  date.setUTCFullYear(annee, mois - 1, jour)
  return date
}

/** The day counted from 1970-01-01 (day 0) of a day key; a day past its month's end rolls over. */
export function jourDeCle(cle) {
  const [annee, mois, jour] = cle.split('-').map(Number)
  return Math.round(dateUtc(annee, mois, jour).getTime() / JOUR_MS)
}

/** The day key of a day counted from 1970-01-01 (day 0). */
export function cleDeJour(numero) {
  const date = new Date(numero * JOUR_MS)
  return cleJour(date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate())
}

/** The day of the week of a day key: 0 for Sunday … 6 for Saturday (1 January 1970 was a Thursday). */
export function jourSemaine(cle) {
  return (((jourDeCle(cle) + 4) % 7) + 7) % 7
}

/** The month key `n` months before a month key (after it for a negative `n`). */
export function moisAvant(cle, n) {
  const [annee, mois] = cle.split('-').map(Number)
  const total = annee * 12 + (mois - 1) - n
  return cleMois(Math.floor(total / 12), (total % 12) + 1)
}

/** The month after a month key: 2025-12 → 2026-01. */
export function moisSuivant(cle) {
  return moisAvant(cle, -1)
}

/** Every month key from `premier` to `dernier`, both included; empty when they are reversed. */
export function moisEntre(premier, dernier) {
  const liste = []
  for (let m = premier; m <= dernier; m = moisSuivant(m)) liste.push(m)
  return liste
}

/** "14/01/2026" for 2026-01-14: a day as lists of days, the CSV and the paper's marks write it. */
export function texteJourCourt(cle) {
  const [a, m, j] = cle.split('-')
  return `${j}/${m}/${a}`
}

const format_jour = formatDate({ day: 'numeric', month: 'long', year: 'numeric', timeZone: 'UTC' })
const format_mois = formatDate({ month: 'long', year: 'numeric', timeZone: 'UTC' })
const format_nom_mois = formatDate({ month: 'long', timeZone: 'UTC' })
const format_mois_court = formatDate({ month: 'short', timeZone: 'UTC' })

const moisLu = (cle) => {
  const m = /^(\d{4})-(\d{2})$/.exec(cle ?? '')
  return m && +m[2] >= 1 && +m[2] <= 12 ? [+m[1], +m[2]] : null
}

/** "1 mars 2025" for 2025-03-01; empty for anything that is not a day key. */
export function labelJourComplet(cle) {
  const jour = lireJour(cle)
  if (!jour) return ''
  const [a, m, j] = jour.split('-').map(Number)
  return format_jour.format(dateUtc(a, m, j))
}

/** "mars" for 3. */
export function nomMois(mois) {
  return format_nom_mois.format(dateUtc(2000, mois, 1))
}

/** "mars 2025" for 2025-03; empty for anything that is not a month key. */
export function labelMois(cle) {
  const m = moisLu(cle)
  return m ? format_mois.format(dateUtc(m[0], m[1], 1)) : ''
}

/** "mars" for 2025-03; empty for anything that is not a month key. */
export function labelMoisSeul(cle) {
  const m = moisLu(cle)
  return m ? nomMois(m[1]) : ''
}

/** "janv." for 2025-01: a month as the chart writes it under its bar. */
export function labelMoisCourt(cle) {
  const m = moisLu(cle)
  return m ? format_mois_court.format(dateUtc(m[0], m[1], 1)) : ''
}
