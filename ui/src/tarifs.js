// Prices that change during the year: a list of dated prices typed by the user, one a line
// ("à partir du 1 février 2025 : 0.2016 €/kWh"), and the price each session is costed at.

import { ZERO, centimes, decimal, fois, plus, texteArrondi } from './argent.js'
import { lireJourTexte, simple } from './dates.js'
import { jourDeClassement, labelJourComplet } from './periodes.js'
import { TEXTES } from './textes.js'

// "à partir du <date> : <prix> €/kWh", the unit optional, any case, accents optional.
const LIGNE = /^a\s+partir\s+du\s+(.+?)\s*:\s*(\S+?)\s*(?:€\s*(?:\/\s*kwh)?|eur(?:os?)?)?\s*$/
// A price is a plain positive decimal with a dot or a comma: no sign, no exponent.
const PRIX = /^(\d+([.,]\d*)?|[.,]\d+)$/

export { lireJourTexte }

/** A price as the user types it, with a dot or a comma: its exact decimal, or null when it is not one. */
export function lirePrix(texte) {
  const t = String(texte ?? '').trim()
  return PRIX.test(t) ? decimal(t) : null
}

/**
 * The dated prices of the typed text, oldest first, and one French text per line that could not be
 * read. Empty lines are skipped. An entry is { depuis: 'YYYY-MM-DD', prix: decimal, prixTexte: '0.2016' }.
 */
export function lireListePrix(texte) {
  const tarifs = []
  const erreurs = []
  String(texte ?? '')
    .split(/\r\n|\r|\n/)
    .forEach((brute, i) => {
      const ligne = brute.trim()
      if (!ligne) return
      const m = LIGNE.exec(simple(ligne))
      const depuis = m && lireJourTexte(m[1])
      const prix = m && lirePrix(m[2])
      if (!depuis || !prix) {
        erreurs.push(TEXTES.ligneTarifIllisible(i + 1))
        return
      }
      if (tarifs.some((t) => t.depuis === depuis)) {
        erreurs.push(TEXTES.ligneTarifDouble(i + 1, labelJourComplet(depuis)))
        return
      }
      tarifs.push({ depuis, prix, prixTexte: texteArrondi(prix, prix.e) })
    })
  tarifs.sort((a, b) => (a.depuis < b.depuis ? -1 : 1))
  return { tarifs, erreurs }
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
 * How a session is costed: with a dated list, at the price in force on the day it is counted on (a
 * session whose start the station could not date, at the price of the first day of its month); without
 * one, at the single price when it is above 0. Gives the price as a decimal, or null for no price.
 */
export function prixDeSession(session, tarification) {
  if (tarification.tarifs?.length) {
    return tarifEnVigueur(tarification.tarifs, jourDeClassement(session))?.prix ?? null
  }
  const p = tarification.prix
  if (typeof p !== 'number' || !(p > 0)) return null
  return decimal(p)
}

// Sessions are never changed in place (a new history makes new objects): each energy is read once, and a
// switch of period, which adds up hundreds of them for the list, the chart and the subtotals, only adds.
const energies = new WeakMap()

/** The session's energy as the exact decimal the station wrote; zero when it is not a number. */
export function energieDe(session) {
  let energie = energies.get(session)
  if (!energie) {
    energie = decimal(session.energie) ?? ZERO
    energies.set(session, energie)
  }
  return energie
}

/**
 * The exact cost of sessions, each at its own price, and what it rests on: the total in whole cents
 * (rounded once, half away from zero), the number of sessions with no price in force, and for a dated
 * list the prices used with their sessions and energy.
 */
export function coutDesSessions(sessions, tarification) {
  let exact = ZERO
  let sansPrix = 0
  const utilises = new Map()
  const liste = tarification.tarifs?.length ? tarification.tarifs : null
  for (const s of sessions) {
    const jour = liste ? jourDeClassement(s) : null
    const tarif = liste ? tarifEnVigueur(liste, jour) : null
    const prix = liste ? (tarif?.prix ?? null) : prixDeSession(s, tarification)
    if (!prix) {
      sansPrix++
      continue
    }
    const energie = energieDe(s)
    exact = plus(exact, fois(energie, prix))
    if (tarif) {
      const u = utilises.get(tarif) ?? { ...tarif, sessions: 0, kwh: ZERO }
      u.sessions++
      u.kwh = plus(u.kwh, energie)
      utilises.set(tarif, u)
    }
  }
  const prixUtilises = [...utilises.values()].sort((a, b) => (a.depuis < b.depuis ? -1 : 1))
  return { centimes: centimes(exact), sansPrix, prixUtilises }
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
