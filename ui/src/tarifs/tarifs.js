// Prices: the price field read exactly, and the dated entry in force on a day.

import { decimal, texteDecimal } from '../commun/argent.js'

// A price is a plain positive decimal with a dot or a comma: no sign, no exponent; then, as bills and
// suppliers' sites write it, maybe its unit: "€", "€/kWh", either followed by "TTC".
const NOMBRE = /^(?:\d+(?:[.,]\d*)?|[.,]\d+)/
const EURO = /^€\s*/
const PAR_KWH = /^\/\s*kwh\b\s*/i
const TTC = /^ttc\b\s*/i

/**
 * A typed price read exactly: { ok } (an exact decimal, null for the empty text) or { erreur }, the
 * part of the text that could not be read, as typed ("HT" in "0,27 € HT"; the whole text when no number
 * starts it). Read: digits with one dot or one comma as the decimal mark ("0,25" is 0.25 whatever the
 * desktop's language), blanks around ignored, then maybe "€", "€/kWh", "€ TTC" or "€/kWh TTC" ("0,27 €",
 * "0,2700 €/kWh", "0,27 € TTC", "0.27€"). No sign and no exponent: "1e400" is not a price.
 */
export function lecturePrix(texte) {
  const t = String(texte ?? '').trim()
  if (!t) return { ok: null }
  const nombre = NOMBRE.exec(t)
  if (!nombre) return { erreur: t }
  let reste = t.slice(nombre[0].length).trimStart()
  const euro = EURO.exec(reste)
  if (euro) {
    reste = reste.slice(euro[0].length)
    for (const suite of [PAR_KWH, TTC]) {
      const m = suite.exec(reste)
      if (m) reste = reste.slice(m[0].length)
    }
  }
  if (reste) return { erreur: reste }
  return { ok: Object.freeze(decimal(nombre[0])) }
}

/** A typed price as the exact decimal it reads as (lecturePrix); null for anything else, the empty text included. */
export function lirePrix(texte) {
  return lecturePrix(texte).ok ?? null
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
 * Whether sessions are costed at all (`tarification`: { tarifs, prix }, the dated list and the single
 * price, a decimal or null): by the dated list, or without one by the single price when above 0.
 */
export function estChiffre(tarification) {
  return tarification.tarifs?.length > 0 || aUnPrix(tarification.prix)
}
