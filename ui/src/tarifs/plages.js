// Off-peak ranges as the network operator states them ("22:00-06:00", "11:30-16:45 du 1 avril au 31
// octobre"): read exactly, written back, and the seasons they apply in.

import { lectureJourDeLAnnee } from './dates.js'
import { texteHeure } from '../commun/horloge.js'
import { TEXTES } from '../textes.js'

/** A tariff holds at most this many off-peak ranges (a bill or the network operator gives two or three). */
export const PLAGES_MAX = 12

// "22:00", "22h", "22H00", "22h30", "6h30", "06 h 30", "22.00", "24:00" (the end of a day); read without
// regard to case, blanks single.
const HEURE = String.raw`((\d{1,2})(?:\s*([:hH])(?:\s*(\d{2}))?|\.(\d{2}))?)`
const DEBUT = new RegExp(String.raw`^(?:de\s+)?${HEURE}`, 'i')
const FIN = new RegExp(String.raw`^\s*(?:-|–|—|à|a)\s*${HEURE}`, 'i')
const SAISON = /^\s+du\s+(.+?)\s+au\s+(.+)$/i
// Before a bill's ranges: "HC", "Heures creuses", maybe a colon, the ranges maybe in brackets.
const ETIQUETTE = /^(?:hc|heures creuses)\b\s*:?\s*/i
// Between the ranges of one line: ";", "," or "et".
const ENTRE_PLAGES = /\s*[;,]\s*|\s+et\s+/i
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

/** The minute of the day of an hour read by HEURE (its hours in group `i`), or null past 24:00. */
function minuteDuJour(m, i) {
  const h = Number(m[i])
  const minutes = m[i + 2] ?? m[i + 3]
  const mn = minutes === undefined ? 0 : Number(minutes)
  if (h > 24 || mn > 59 || (h === 24 && mn > 0)) return null
  return h * 60 + mn
}

// A range is { debut, fin, saison }: minutes of the day (0 … 1439 for the start, 1 … 1440 for the end;
// an end at or before the start is on the next day) and the season, null or { du: 'MM-DD', au: 'MM-DD' },
// both days included, which may run over the new year. A range that crosses midnight belongs to the day
// it starts on: it applies whole when that day is in its season.

/**
 * One typed range read exactly: { ok: range } or { erreur }, a reason that names the part that could
 * not be read ("« 25:00 » n'est pas une heure").
 */
export function lecturePlage(texte) {
  const t = String(texte ?? '')
    .replace(/\s+/g, ' ')
    .trim()
  const m1 = DEBUT.exec(t)
  if (!m1) return { erreur: TEXTES.plagePasUnePlage }
  const debut = minuteDuJour(m1, 2)
  if (debut === null) return { erreur: TEXTES.plagePasUneHeure(m1[1]) }
  let reste = t.slice(m1[0].length)
  const m2 = FIN.exec(reste)
  if (!m2) {
    return {
      erreur: reste.trim() ? TEXTES.plagePartieNonComprise(reste.trim()) : TEXTES.plageSansFin,
    }
  }
  const finLue = minuteDuJour(m2, 2)
  if (finLue === null) return { erreur: TEXTES.plagePasUneHeure(m2[1]) }
  reste = reste.slice(m2[0].length)
  // "00:00-24:00" is the whole day; a range that ends where it starts says nothing.
  if (debut === 1440) return { erreur: TEXTES.plageDebutMinuit }
  if (debut === finLue) return { erreur: TEXTES.plageVide }
  let saison = null
  if (reste) {
    const s = SAISON.exec(reste)
    if (!s) return { erreur: TEXTES.plagePartieNonComprise(reste.trim()) }
    const du = lectureJourDeLAnnee(s[1])
    if (du.erreur) return { erreur: TEXTES.plageJourDeLAnnee(s[1], du.erreur) }
    const au = lectureJourDeLAnnee(s[2])
    if (au.erreur) return { erreur: TEXTES.plageJourDeLAnnee(s[2], au.erreur) }
    saison = { du: du.ok, au: au.ok }
  }
  return { ok: { debut, fin: finLue === 0 ? 1440 : finLue, saison } }
}

/** The ranges of one line: a bill's label and brackets dropped, then the ranges between ";", "," or "et". */
function plagesDeLigne(ligne) {
  let t = ligne.trim().replace(ETIQUETTE, '')
  const entre = /^\((.*)\)$/.exec(t)
  if (entre) t = entre[1]
  return t.split(ENTRE_PLAGES)
}

/**
 * The typed ranges, as bills and the network operator write them: one a line or several on a line
 * between ";", "," or "et", maybe after "HC" and in brackets ("HC (1H30-8H00;12H30-14H00)"). Gives
 * { plages, erreurs }, with one French text per item that is not a range (its number, its text quoted,
 * the part not read and an example), and one when there are more than PLAGES_MAX.
 */
export function lirePlages(texte) {
  const plages = []
  const erreurs = []
  String(texte ?? '')
    .split(/[\r\n]+/)
    .flatMap(plagesDeLigne)
    .map((t) => t.trim())
    .filter(Boolean)
    .forEach((item, i) => {
      const lu = lecturePlage(item)
      if (lu.ok) plages.push(lu.ok)
      else erreurs.push(TEXTES.plageNonLue(i + 1, item, lu.erreur))
    })
  if (plages.length + erreurs.length > PLAGES_MAX)
    erreurs.push(TEXTES.plagesTropNombreuses(plages.length + erreurs.length, PLAGES_MAX))
  return { plages, erreurs }
}

const heureTexte = (minutes) => texteHeure(Math.floor(minutes / 60), minutes % 60)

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
