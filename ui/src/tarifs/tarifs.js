// Prices: the price field read exactly; the dated entry in force on a day, the price each session is
// costed at, and its cost.

import {
  ZERO,
  centimes,
  decimal,
  fois,
  plus,
  texteArrondi,
  texteDecimal,
} from '../commun/argent.js'
import { labelJourComplet } from '../commun/calendrier.js'
import { TEXTES } from '../textes.js'

// A price is a plain positive decimal with a dot or a comma: no sign, no exponent; then, as bills and
// suppliers' sites write it, maybe its unit: "€", "€/kWh", either followed by "TTC".
const NOMBRE = /^(?:\d+(?:[.,]\d*)?|[.,]\d+)/
const EURO = /^€\s*/
const PAR_KWH = /^\/\s*kwh\b\s*/i
const TTC = /^ttc\b\s*/i

/**
 * A typed price read exactly: { prix } (an exact decimal, null for the empty text) or { nonLu }, the part
 * of the text that could not be read, as typed ("HT" in "0,27 € HT"; the whole text when no number
 * starts it). Read: digits with one dot or one comma as the decimal mark ("0,25" is 0.25 whatever the
 * desktop's language), blanks around ignored, then maybe "€", "€/kWh", "€ TTC" or "€/kWh TTC" ("0,27 €",
 * "0,2700 €/kWh", "0,27 € TTC", "0.27€"). No sign and no exponent: "1e400" is not a price.
 */
export function lecturePrix(texte) {
  const t = String(texte ?? '').trim()
  if (!t) return { prix: null }
  const nombre = NOMBRE.exec(t)
  if (!nombre) return { nonLu: t }
  let reste = t.slice(nombre[0].length).trimStart()
  const euro = EURO.exec(reste)
  if (euro) {
    reste = reste.slice(euro[0].length)
    for (const suite of [PAR_KWH, TTC]) {
      const m = suite.exec(reste)
      if (m) reste = reste.slice(m[0].length)
    }
  }
  if (reste) return { nonLu: reste }
  return { prix: Object.freeze(decimal(nombre[0])) }
}

/** A typed price as the exact decimal it reads as (lecturePrix); null for anything else, the empty text included. */
export function lirePrix(texte) {
  return lecturePrix(texte).prix ?? null
}

/**
 * A typed plain number read exactly, as a price's number is (a dot or a comma, no sign, no exponent) but
 * with no unit after it: the exact decimal, or null. The power of the split is one: "7,4" is 7.4 kW.
 */
export function lireNombre(texte) {
  const t = String(texte ?? '').trim()
  const nombre = NOMBRE.exec(t)
  return nombre && nombre[0] === t ? Object.freeze(decimal(t)) : null
}

/** Whether a price (a decimal, or null for none) is above 0: only then does it cost anything. */
export function aUnPrix(prix) {
  return Boolean(prix) && prix.n > 0n
}

/** "0.25": a price as a plain number, without the zeros a user typed after its last digit. */
export function textePrix(prix) {
  return texteDecimal(prix)
}

/** The entry in force on a day: the last one that starts on that day or before; null before the first. */
export function tarifEnVigueur(tarifs, jour) {
  let enVigueur = null
  for (const t of tarifs) {
    if (t.depuis > jour) break
    enVigueur = t
  }
  return enVigueur
}

/**
 * How sessions are costed: `tarification` is { tarifs, prix }, the dated list and the single price (a
 * decimal or null). With a dated list, a session is costed at the price in force on the day it is
 * filed on (a session whose start the station could not date, at the price of the first day of its
 * month); without one, at the single price when it is above 0.
 */
export function estChiffre(tarification) {
  return tarification.tarifs?.length > 0 || aUnPrix(tarification.prix)
}

/** The dated entry a session is costed with (null without a list or before its first date). */
function tarifDeSession(session, tarification) {
  return tarification.tarifs?.length
    ? tarifEnVigueur(tarification.tarifs, session.jourClasse)
    : null
}

/** The price of a session as a decimal, or null for none. */
export function prixDeSession(session, tarification) {
  if (tarification.tarifs?.length) return tarifDeSession(session, tarification)?.prix ?? null
  return aUnPrix(tarification.prix) ? tarification.prix : null
}

/**
 * Each session's cost, rounded once, half away from zero, to the cent: a Map from its `cle` to
 * { centimes (a BigInt), tarif (the dated entry used, or null) }. A session with no price in force is
 * not in the map. Made once per history and prices; a period then only adds its rows' cents, so every
 * subtotal and total is the sum of the amounts printed above it.
 */
export function coutsParSession(sessions, tarification) {
  const couts = new Map()
  if (!estChiffre(tarification)) return couts
  for (const s of sessions) {
    const prix = prixDeSession(s, tarification)
    if (!prix) continue
    couts.set(s.cle, {
      centimes: centimes(fois(s.energie, prix)),
      tarif: tarifDeSession(s, tarification),
    })
  }
  return couts
}

/**
 * The cost of sessions from their rows' costs (coutsParSession): the total in whole cents, the number of
 * sessions with no price in force, and for a dated list the prices used with their sessions and energy.
 */
export function coutDesSessions(sessions, couts) {
  let total = 0n
  let sansPrix = 0
  const utilises = new Map()
  for (const s of sessions) {
    const cout = couts.get(s.cle)
    if (!cout) {
      sansPrix++
      continue
    }
    total += cout.centimes
    if (cout.tarif) {
      const u = utilises.get(cout.tarif) ?? { ...cout.tarif, sessions: 0, kwh: ZERO }
      u.sessions++
      u.kwh = plus(u.kwh, s.energie)
      utilises.set(cout.tarif, u)
    }
  }
  const prixUtilises = [...utilises.values()].sort((a, b) => (a.depuis < b.depuis ? -1 : 1))
  return { centimes: total, sansPrix, prixUtilises }
}

/**
 * "À partir du 1 février 2025 : 0.2016 €/kWh", as the paper lists a price used, followed for an entry of
 * coutDesSessions by its sessions and energy (" — 12 sessions, 123.45 kWh").
 */
export function textePrixUtilise(tarif) {
  const prix = TEXTES.prixUtilise(labelJourComplet(tarif.depuis), tarif.prixTexte)
  if (tarif.sessions === undefined) return prix
  return prix + TEXTES.detailPrixUtilise(tarif.sessions, texteArrondi(tarif.kwh, 2))
}
