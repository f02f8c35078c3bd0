// Days typed or pasted as French pages and people write them ("14/01/2026", "1er févr. 2026", "mercredi
// 14 janvier 2026"); a day of the week that does not match its date is refused, not guessed.

import { cleJour, deux, existe, jourSemaine } from '../commun/calendrier.js'
import { TEXTES } from '../textes.js'

// Full names and the short forms of French calendars and bills ("janv.", "jan", "févr.", "sep", "sept."),
// accents dropped.
const MOIS = new Map(
  [
    ['janvier', 'janv', 'jan'],
    ['fevrier', 'fevr', 'fev'],
    ['mars'],
    ['avril', 'avr'],
    ['mai'],
    ['juin'],
    ['juillet', 'juil'],
    ['aout'],
    ['septembre', 'sept', 'sep'],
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

// The days the dated lists and the settings file take: those of this century, as a two-digit year reads.
export const ANNEE_MIN = 2000
export const ANNEE_MAX = 2099

/**
 * Lower case, accents dropped, blanks single: "Février" and "fevrier" read the same, and the ordinal
 * "1ᵉʳ" of word processors reads as "1er".
 */
export function simple(texte) {
  return String(texte)
    .normalize('NFKD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/\s+/g, ' ')
    .trim()
}

/** The month number of a French month name or its short form ("févr.", "Aout", "déc"); null otherwise. */
export function numeroMois(nom) {
  return MOIS.get(simple(nom).replace(/\.$/, '')) ?? null
}

// The words of a typed text as typed and as simple() reads each: one blank or more separates them.
function mots(texte) {
  const tels = String(texte ?? '')
    .trim()
    .split(/\s+/)
    .filter(Boolean)
  return { tels, lus: tels.map(simple) }
}

/**
 * Why the words from `debut` to `fin` of `m` are not a day, named when they are not the whole text;
 * `forme`: it is their form that was not understood, so an example helps.
 */
function partieNonComprise(m, debut, fin = m.tels.length) {
  const erreur =
    debut === 0 && fin === m.tels.length
      ? TEXTES.jourPasUneDate
      : TEXTES.jourNonCompris(m.tels.slice(debut, fin).join(' '))
  return { erreur, forme: true }
}

function partieHorsCalendrier(m, debut, fin) {
  return debut === 0 && fin === m.tels.length
    ? TEXTES.jourInexistant
    : TEXTES.jourHorsCalendrier(m.tels.slice(debut, fin).join(' '))
}

/**
 * A day and a month in words or figures, at word `i` of `m` (mots): "14 janvier", "1er févr.", "1ᵉʳ
 * déc", "14/01"; with `avecAnnee`, the year after them ("14 janvier 2026", "14/01/2026", "14/01/26",
 * "2026-01-14"). Gives { annee?, mois, jour, fin } (the words read up to `fin`) or { erreur }.
 */
function jourMois(m, i, avecAnnee) {
  const { tels, lus } = m
  if (i >= lus.length) return { erreur: TEXTES.jourManquant }
  const ordinal = /^(\d{1,2})(?:er)?$/.exec(lus[i])
  if (ordinal && i + 1 < lus.length) {
    const nomMois = /^([a-z]+)\.?$/.exec(lus[i + 1])
    if (!nomMois) return partieNonComprise(m, i + 1)
    const mois = numeroMois(nomMois[1])
    if (!mois) return { erreur: TEXTES.moisInconnu(tels[i + 1]) }
    if (!avecAnnee) return { mois, jour: Number(ordinal[1]), fin: i + 2 }
    if (i + 2 >= lus.length) return { erreur: TEXTES.anneeManquante }
    if (!/^\d{4}$/.test(lus[i + 2])) return partieNonComprise(m, i + 2)
    return { annee: Number(lus[i + 2]), mois, jour: Number(ordinal[1]), fin: i + 3 }
  }
  const chiffres = avecAnnee
    ? /^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})$/.exec(lus[i])
    : /^(\d{1,2})[/.](\d{1,2})$/.exec(lus[i])
  if (chiffres && avecAnnee) {
    const annee = Number(chiffres[4].length === 2 ? `20${chiffres[4]}` : chiffres[4])
    return { annee, mois: Number(chiffres[3]), jour: Number(chiffres[1]), fin: i + 1 }
  }
  if (chiffres) return { mois: Number(chiffres[2]), jour: Number(chiffres[1]), fin: i + 1 }
  const iso = avecAnnee && /^(\d{4})-(\d{2})-(\d{2})$/.exec(lus[i])
  if (iso) return { annee: Number(iso[1]), mois: Number(iso[2]), jour: Number(iso[3]), fin: i + 1 }
  if (ordinal) return { erreur: TEXTES.moisManquant }
  return partieNonComprise(m, i)
}

/**
 * The day key of a typed day, or why it cannot be read: { ok: 'YYYY-MM-DD' } or { erreur, forme? }
 * (the erreur is a reason to put after the typed text, naming the part that could not be read;
 * `forme` when it is the text's form that was not understood). A two-digit year is of this century;
 * a year outside 2000–2099 is refused.
 */
export function lireJourFrancais(texte) {
  // The form the panel writes its lists in (14/01/2026), read at once: a list may hold thousands.
  // Days of this century only: the others are read the long way, which says why not.
  const court = /^\s*(\d{2})\/(\d{2})\/(20\d{2})\s*$/.exec(texte ?? '')
  if (court && existe(Number(court[3]), Number(court[2]), Number(court[1])))
    return { ok: `${court[3]}-${court[2]}-${court[1]}` }
  const m = mots(texte)
  if (!m.lus.length) return { erreur: TEXTES.jourManquant }
  let i = m.lus[0] === 'le' ? 1 : 0
  let semaine = null
  const nom = /^([a-z]+)\.?,?$/.exec(m.lus[i] ?? '')
  if (nom && NOM_JOUR.has(nom[1])) {
    semaine = NOM_JOUR.get(nom[1])
    i++
  }
  const lu = jourMois(m, i, true)
  if (lu.erreur) return lu
  if (lu.fin < m.lus.length) return partieNonComprise(m, lu.fin)
  if (!existe(lu.annee, lu.mois, lu.jour)) return { erreur: partieHorsCalendrier(m, i, lu.fin) }
  const jour = cleJour(lu.annee, lu.mois, lu.jour)
  if (lu.annee < ANNEE_MIN || lu.annee > ANNEE_MAX)
    return { erreur: TEXTES.anneeHorsPlage(lu.annee) }
  if (semaine !== null && jourSemaine(jour) !== semaine) {
    return { erreur: TEXTES.jourSemaineFaux(JOURS_SEMAINE[jourSemaine(jour)]) }
  }
  return { ok: jour }
}

// A comma right after a day of the week belongs to the day ("mercredi, 14 janvier 2026"), not to the
// list.
const VIRGULE_JOUR_SEMAINE = new RegExp(
  String.raw`(^|[\r\n;,])(\s*(?:${[...NOM_JOUR.keys()].join('|')})\.?)\s*,`,
  'gi',
)

/**
 * The items of a pasted list of days, one a line or separated by ";" or ",", in order: each its text
 * and its reading (lireJourFrancais), { texte, ok } or { texte, erreur, forme? }.
 */
export function itemsListeJours(texte) {
  return String(texte ?? '')
    .replace(VIRGULE_JOUR_SEMAINE, '$1$2 ')
    .split(/[\r\n;,]+/)
    .map((brut) => brut.trim())
    .filter(Boolean)
    .map((item) => ({ texte: item, ...lireJourFrancais(item) }))
}

/**
 * A pasted list of days, one a line or separated by ";" or ",": { jours, erreurs }, the days sorted
 * and each kept once, one French text per item that is not a day (its text quoted, with `nom` saying
 * which list: "Jours blancs").
 */
export function lireListeJours(texte, nom) {
  const jours = new Set()
  const erreurs = []
  for (const item of itemsListeJours(texte)) {
    if (!item.erreur) jours.add(item.ok)
    else {
      const raison = item.erreur + (item.forme ? TEXTES.exempleJour : '')
      erreurs.push(TEXTES.jourDeListeIllisible(nom, item.texte, raison))
    }
  }
  return { jours: [...jours].sort(), erreurs }
}

/**
 * A day of the year without its year, for a season ("1 avril", "1er avril", "1ᵉʳ déc", "01/04"): { ok:
 * 'MM-DD' } or { erreur } naming the part that could not be read. 29 February is a day of some years,
 * so a season may start or end on it.
 */
export function lectureJourDeLAnnee(texte) {
  const m = mots(texte)
  if (!m.lus.length) return { erreur: TEXTES.jourManquant }
  const lu = jourMois(m, 0, false)
  if (lu.erreur) return lu
  if (lu.fin < m.lus.length) return partieNonComprise(m, lu.fin)
  // A leap year holds every day a month can have.
  if (!existe(2024, lu.mois, lu.jour)) return { erreur: partieHorsCalendrier(m, 0, lu.fin) }
  return { ok: `${deux(lu.mois)}-${deux(lu.jour)}` }
}
