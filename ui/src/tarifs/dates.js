// Days typed or pasted by the user, in the forms French pages and people write them: "14/01/2026",
// "14 janvier 2026", "1er févr. 2026", "2026-01-14", "mercredi 14 janvier 2026". A day of the week that
// does not match its date is refused rather than guessed: one of the two was mistyped.

import { minuteAbsolue } from '../commun/horloge.js'
import { lireJour } from '../sessions/periodes.js'
import { TEXTES } from '../textes.js'

// Full names and the short forms of French calendars ("janv.", "févr.", "sept."), accents dropped.
const MOIS = new Map(
  [
    ['janvier', 'janv'],
    ['fevrier', 'fevr', 'fev'],
    ['mars'],
    ['avril', 'avr'],
    ['mai'],
    ['juin'],
    ['juillet', 'juil'],
    ['aout'],
    ['septembre', 'sept'],
    ['octobre', 'oct'],
    ['novembre', 'nov'],
    ['decembre', 'dec'],
  ].flatMap((noms, i) => noms.map((nom) => [nom, i + 1])),
)

// Sunday first, as the count of days since a Thursday gives them.
const JOURS_SEMAINE = ['dimanche', 'lundi', 'mardi', 'mercredi', 'jeudi', 'vendredi', 'samedi']
const NOM_JOUR = new Map(
  JOURS_SEMAINE.flatMap((nom, i) => [
    [nom, i],
    [nom.slice(0, 3), i],
  ]),
)

const deux = (n) => String(n).padStart(2, '0')

/** Lower case, accents dropped, blanks single: "Février" and "fevrier" read the same. */
export function simple(texte) {
  return String(texte)
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/\s+/g, ' ')
    .trim()
}

/** The day of the week of a day key: 0 for Sunday … 6 for Saturday (1 January 1970 was a Thursday). */
export function jourSemaine(cle) {
  const [annee, mois, jour] = cle.split('-').map(Number)
  const jours = Math.floor(minuteAbsolue({ annee, mois, jour }) / 1440)
  return (((jours + 4) % 7) + 7) % 7
}

/** The month number of a French month name or its short form ("févr.", "Aout"); null otherwise. */
export function numeroMois(nom) {
  return MOIS.get(simple(nom).replace(/\.$/, '')) ?? null
}

/**
 * The day key of a typed day, or why it cannot be read: { jour: 'YYYY-MM-DD' } or { erreur } (the
 * erreur is a reason to put after the typed text). A two-digit year is of this century.
 */
export function lireJourFrancais(texte) {
  let t = simple(texte).replace(/^le /, '')
  let semaine = null
  const m0 = /^([a-z]+)\.?,? (.*)$/.exec(t)
  if (m0 && NOM_JOUR.has(m0[1])) {
    semaine = NOM_JOUR.get(m0[1])
    t = m0[2]
  }
  let jour
  let m = /^(\d{1,2})(?:er)? ([a-z]+)\.? (\d{4})$/.exec(t)
  if (m) {
    const mois = numeroMois(m[2])
    jour = mois && lireJour(`${m[3]}-${deux(mois)}-${deux(m[1])}`)
  } else if ((m = /^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})$/.exec(t))) {
    const annee = m[4].length === 2 ? `20${m[4]}` : m[4]
    jour = lireJour(`${annee}-${deux(m[3])}-${deux(m[1])}`)
  } else {
    jour = lireJour(t)
  }
  if (!jour) return { erreur: TEXTES.jourIllisible }
  if (semaine !== null && jourSemaine(jour) !== semaine) {
    return { erreur: TEXTES.jourSemaineFaux(JOURS_SEMAINE[jourSemaine(jour)]) }
  }
  return { jour }
}

/** The day key of a typed day, or null: the dated lists' reader. */
export function lireJourTexte(texte) {
  return lireJourFrancais(texte).jour ?? null
}

/**
 * A pasted list of days, one a line or separated by ";" or ",": { jours, erreurs }, the days sorted
 * and each kept once, one French text per item that is not a day (its text quoted, with `nom` saying
 * which list: "Jours blancs").
 */
export function lireListeJours(texte, nom) {
  const jours = new Set()
  const erreurs = []
  for (const brut of String(texte ?? '').split(/[\r\n;,]+/)) {
    const item = brut.trim()
    if (!item) continue
    const lu = lireJourFrancais(item)
    if (lu.erreur) erreurs.push(TEXTES.jourDeListeIllisible(nom, item, lu.erreur))
    else jours.add(lu.jour)
  }
  return { jours: [...jours].sort(), erreurs }
}

/** "14/01/2026" for 2026-01-14: how a list of days is written back for editing. */
export function texteJourCourt(cle) {
  const [a, m, j] = cle.split('-')
  return `${j}/${m}/${a}`
}

/**
 * A day of the year without its year, for a season ("1 avril", "1er avril", "01/04"): 'MM-DD', or
 * null. 29 February is a day of some years, so a season may start or end on it.
 */
export function lireJourDeLAnnee(texte) {
  const t = simple(texte)
  let mois
  let jour
  let m = /^(\d{1,2})(?:er)? ([a-z]+)\.?$/.exec(t)
  if (m) {
    mois = numeroMois(m[2])
    jour = Number(m[1])
  } else if ((m = /^(\d{1,2})[/.](\d{1,2})$/.exec(t))) {
    mois = Number(m[2])
    jour = Number(m[1])
  }
  if (!mois || mois > 12 || !jour) return null
  // A leap year holds every day a month can have.
  return lireJour(`2024-${deux(mois)}-${deux(jour)}`) ? `${deux(mois)}-${deux(jour)}` : null
}
