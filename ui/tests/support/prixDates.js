// A small dated list of Base tariffs, as the panel's list reads them, and the costs the page makes of
// sessions under a list or a single price.
import { lirePrix } from '../../src/tarifs/tarifs.js'
import { figer } from '../../src/tarifs/tarification.js'
import { coutsChiffres, coutsDesSessions, totaux } from '../../src/tarifs/repartition.js'

/** The Base tariffs of [day key, price as typed] pairs, sorted by day. */
export function prixDates(...paires) {
  return paires
    .map(([depuis, texte]) => figer({ depuis, option: 'base', prix: { base: lirePrix(texte) } }))
    .sort((a, b) => (a.depuis < b.depuis ? -1 : 1))
}

/** Each session's cost and the rows' rounded costs under { tarifs, prix }, as the page makes them. */
export function couts(sessions, tarification) {
  const details = coutsDesSessions(sessions, tarification)
  return { details, lignes: coutsChiffres(sessions, details), sommes: totaux(sessions, details) }
}
