// Off-peak ranges as the network operator states them: daily ranges to the minute, which may cross
// midnight ("22:00-06:00"), some only for part of the year ("11:30-16:45 du 1 avril au 31 octobre").
//
// A range is { debut, fin, saison }: minutes of the day (0 … 1439 for the start, 1 … 1440 for the end;
// an end at or before the start is on the next day) and the season, null or { du: 'MM-DD', au: 'MM-DD' },
// both days included, which may run over the new year (du 1 novembre au 31 mars). A range that crosses
// midnight belongs to the day it starts on: it applies whole when that day is in its season.

import { lireJourDeLAnnee, simple } from './dates.js'
import { TEXTES } from '../textes.js'

// "22:00", "22h", "22h30", "6h30", "06 h 30", "24:00" (the end of a day).
const HEURE = String.raw`(\d{1,2})\s*(?:[:h]\s*(\d{2})?)?`
const PLAGE = new RegExp(
  String.raw`^(?:de\s+)?${HEURE}\s*(?:-|–|—|a)\s*${HEURE}(?:\s+du\s+(.+?)\s+au\s+(.+))?$`,
)
const MOIS_NOMS = [
  'janvier',
  'février',
  'mars',
  'avril',
  'mai',
  'juin',
  'juillet',
  'août',
  'septembre',
  'octobre',
  'novembre',
  'décembre',
]

const deux = (n) => String(n).padStart(2, '0')

function minuteDuJour(heures, minutes) {
  const h = Number(heures)
  const m = minutes === undefined ? 0 : Number(minutes)
  if (h > 24 || m > 59 || (h === 24 && m > 0)) return null
  return h * 60 + m
}

/** One typed range: the range, or null when it is not one. */
export function lirePlage(texte) {
  // The hour's "h" survives simple(); its "à" becomes "a".
  const m = PLAGE.exec(simple(texte))
  if (!m) return null
  const debut = minuteDuJour(m[1], m[2])
  const fin = minuteDuJour(m[3], m[4])
  // "00:00-24:00" is the whole day; a range that ends where it starts says nothing.
  if (debut === null || fin === null || debut === 1440 || debut === fin) return null
  let saison = null
  if (m[5] !== undefined) {
    const du = lireJourDeLAnnee(m[5])
    const au = lireJourDeLAnnee(m[6])
    if (!du || !au) return null
    saison = { du, au }
  }
  return { debut, fin: fin === 0 ? 1440 : fin, saison }
}

/**
 * The typed ranges, one a line or separated by ";": { plages, erreurs }, with one French text per
 * item that is not a range (its number and its text quoted, and an example).
 */
export function lirePlages(texte) {
  const plages = []
  const erreurs = []
  String(texte ?? '')
    .split(/[\r\n;]+/)
    .map((t) => t.trim())
    .filter(Boolean)
    .forEach((item, i) => {
      const plage = lirePlage(item)
      if (plage) plages.push(plage)
      else erreurs.push(TEXTES.plageIllisible(i + 1, item))
    })
  return { plages, erreurs }
}

const heureTexte = (minutes) => `${deux(Math.floor(minutes / 60))}:${deux(minutes % 60)}`

function jourDeLAnneeTexte(cle) {
  const [mois, jour] = cle.split('-').map(Number)
  return `${jour === 1 ? '1er' : jour} ${MOIS_NOMS[mois - 1]}`
}

/**
 * "22:00–06:00", "11:30–16:45 du 1er avril au 31 octobre", "00:00–24:00": how the paper and the editor
 * write it (midnight at the end as 24:00, so the whole day reads as one).
 */
export function textePlage(plage) {
  const heures = TEXTES.plageHeures(heureTexte(plage.debut), heureTexte(plage.fin))
  if (!plage.saison) return heures
  return TEXTES.plageSaison(
    heures,
    jourDeLAnneeTexte(plage.saison.du),
    jourDeLAnneeTexte(plage.saison.au),
  )
}

/** Whether the day of the year 'MM-DD' is in the range's season. */
export function dansSaison(plage, moisJour) {
  const s = plage.saison
  if (!s) return true
  return s.du <= s.au ? moisJour >= s.du && moisJour <= s.au : moisJour >= s.du || moisJour <= s.au
}
