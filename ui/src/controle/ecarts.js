// A difference a check found in a received report: where (a session, a month, the total), what (its
// cost, its energy…), the figure found on paper, in the CSV or by the recomputation, and the data's
// figure. Shared by the three checks, so that the view says each the same way.

import { labelJourComplet, labelMois } from '../commun/calendrier.js'
import { lireDate } from '../sessions/sessions.js'
import { TEXTES } from '../textes.js'

const deux = (n) => String(n).padStart(2, '0')

/**
 * A difference: { controle ('calcul' | 'papier' | 'csv'), lieu, grandeur, trouve, donnees }; `phrase`, when
 * given, says it instead of the usual sentence.
 */
export function ecart(controle, lieu, grandeur, trouve, donnees, phrase = '') {
  return { controle, lieu, grandeur, trouve: trouve ?? null, donnees: donnees ?? null, phrase }
}

/** "la session du 20 novembre 2025 à 08:00", or for a start the station could not date, its number and month. */
export function lieuSession(s) {
  const d = s.dateEstimee ? null : lireDate(s.debut?.texte)
  if (d) {
    const jour = `${d.annee}-${deux(d.mois)}-${deux(d.jour)}`
    return TEXTES.recuLieuSession(labelJourComplet(jour), `${deux(d.heure)}:${deux(d.minute)}`)
  }
  return TEXTES.recuLieuSessionEstimee(s.index, labelMois(s.mois))
}

export const lieuMois = (mois) => TEXTES.recuLieuMois(labelMois(mois))

/** The value as a difference shows it: with its unit, "oui" or "non", or "—" for none. */
export function valeurTexte(unite, v) {
  if (v === null || v === undefined || v === '') return TEXTES.celluleVide
  if (typeof v === 'boolean') return v ? TEXTES.oui : TEXTES.non
  if (unite === 'euro') return `${v} ${TEXTES.euro}`
  if (unite === 'kwh') return `${v} ${TEXTES.kwh}`
  return String(v)
}

/** The sentence of a difference. */
export function texteEcart(e) {
  return e.phrase || TEXTES.recuEcart[e.controle](e.lieu, e.grandeur, e.trouve, e.donnees)
}

// The most cells the longest common subsequence's table may hold (a report's rows against its paper's,
// once their common ends are set aside): past it, a paper that holds far more rows than its data (made
// up, not printed by the application) is matched row by row in order instead.
const CELLULES_MAX = 4_000_000
// How far ahead that match looks for a row's match.
const AVANCE = 64

/** The pairs in order, each row of `a` matched with the next of `b` it is equal to within AVANCE rows. */
function alignerEnOrdre(a, b, egal) {
  const paires = []
  let j = 0
  for (const x of a) {
    let k = j
    while (k < b.length && k < j + AVANCE && !egal(x, b[k])) k++
    if (k < b.length && k < j + AVANCE) {
      while (j < k) paires.push([null, b[j++]])
      paires.push([x, b[j++]])
    } else paires.push([x, null])
  }
  while (j < b.length) paires.push([null, b[j++]])
  return paires
}

/**
 * The pairs of two lists that `egal` matches, in order, as few left unmatched as can be (a longest
 * common subsequence): [[a, b], …], with null on the side a row is missing from.
 */
export function aligner(gauche, droite, egal) {
  const n = gauche.length
  const m = droite.length
  // The common run at both ends needs no table: a report's rows mostly match one for one.
  let debut = 0
  while (debut < n && debut < m && egal(gauche[debut], droite[debut])) debut++
  let fin = 0
  while (fin < n - debut && fin < m - debut && egal(gauche[n - 1 - fin], droite[m - 1 - fin])) fin++
  const a = gauche.slice(debut, n - fin)
  const b = droite.slice(debut, m - fin)
  if (a.length * b.length > CELLULES_MAX) {
    return [
      ...gauche.slice(0, debut).map((x, k) => [x, droite[k]]),
      ...alignerEnOrdre(a, b, egal),
      ...gauche.slice(n - fin).map((x, k) => [x, droite[m - fin + k]]),
    ]
  }
  const l = Array.from({ length: a.length + 1 }, () => new Uint32Array(b.length + 1))
  for (let i = a.length - 1; i >= 0; i--) {
    for (let j = b.length - 1; j >= 0; j--) {
      l[i][j] = egal(a[i], b[j]) ? l[i + 1][j + 1] + 1 : Math.max(l[i + 1][j], l[i][j + 1])
    }
  }
  const paires = gauche.slice(0, debut).map((x, k) => [x, droite[k]])
  let i = 0
  let j = 0
  while (i < a.length || j < b.length) {
    if (i < a.length && j < b.length && egal(a[i], b[j])) paires.push([a[i++], b[j++]])
    else if (j >= b.length || (i < a.length && l[i + 1][j] >= l[i][j + 1]))
      paires.push([a[i++], null])
    else paires.push([null, b[j++]])
  }
  for (let k = fin; k > 0; k--) paires.push([gauche[n - k], droite[m - k]])
  return paires
}
