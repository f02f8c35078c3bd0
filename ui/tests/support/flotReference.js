// An independent reference for the split of a session's energy, for cross-checking the page's: the
// wall clock counted minute by minute with the calendar of Date.UTC, each minute's price class worked
// out from the tariff's own description (ranges, seasons, Tempo days), and the seconds of the flow
// counted in each minute exactly (BigInt fractions). Slow and plain on purpose: it shares nothing with
// the page's stretches.
import { deDecimal, foisF, fraction, plusF } from '../../src/commun/fraction.js'

const JOUR_MS = 86400000

const deux = (n) => String(n).padStart(2, '0')
const cleJour = (ms) => {
  const d = new Date(ms)
  return `${d.getUTCFullYear()}-${deux(d.getUTCMonth() + 1)}-${deux(d.getUTCDate())}`
}

function dansLaSaison(plage, ms) {
  if (!plage.saison) return true
  const mj = cleJour(ms).slice(5)
  const { du, au } = plage.saison
  return du <= au ? du <= mj && mj <= au : mj >= du || mj <= au
}

const joursTempo = new WeakMap()
function jours(tarif) {
  if (!joursTempo.has(tarif))
    joursTempo.set(tarif, { blancs: new Set(tarif.blancs), rouges: new Set(tarif.rouges) })
  return joursTempo.get(tarif)
}

/** { cle, jour? } of the minute that starts `minute` minutes after 1970-01-01 00:00. */
export function classeDeLaMinute(tarif, minute) {
  const ms = minute * 60000
  const debutDuJour = Math.floor(ms / JOUR_MS) * JOUR_MS
  const m = (ms - debutDuJour) / 60000
  if (tarif.option === 'base') return { cle: 'base' }
  if (tarif.option === 'heures-creuses') {
    const creuse = tarif.plages.some((p) =>
      p.fin > p.debut
        ? p.debut <= m && m < p.fin && dansLaSaison(p, debutDuJour)
        : (m >= p.debut && dansLaSaison(p, debutDuJour)) ||
          (m < p.fin && dansLaSaison(p, debutDuJour - JOUR_MS)),
    )
    return { cle: creuse ? 'hc' : 'hp' }
  }
  // Tempo: peak 06:00–22:00; a night belongs to the day that began the evening before.
  const jour = cleJour(m < 360 ? debutDuJour - JOUR_MS : debutDuJour)
  const couleur = jours(tarif).rouges.has(jour)
    ? 'rouge'
    : jours(tarif).blancs.has(jour)
      ? 'blanc'
      : 'bleu'
  return { cle: couleur + (m >= 360 && m < 1320 ? 'Hp' : 'Hc'), jour, couleur }
}

const secondes = (c) => Date.UTC(c.annee, c.mois - 1, c.jour, c.heure, c.minute, c.seconde) / 1000

/**
 * The exact energy per class (Map cle → fraction of kWh) and the Tempo days used ('jour couleur' texts)
 * of a session { debut, fin, energie } under a tariff and a split { mode, puissance }, from its start's
 * second to its end's.
 */
export function flotReference(session, tarif, { mode, puissance }) {
  const x = secondes(session.debut)
  const y = secondes(session.fin)
  const E = deDecimal(session.energie)
  const parts = new Map()
  const joursVus = new Set()
  // Adds the seconds [a, b) (in 1/q of a second: aQ, bQ) of each minute to its class, each class's
  // sum then taken as a share of `duree` (a fraction of seconds).
  const compter = (aQ, bQ, q, duree) => {
    const sommes = new Map()
    for (let k = aQ / (60n * q); k * 60n * q < bQ; k++) {
      const debut = k * 60n * q > aQ ? k * 60n * q : aQ
      const fin = (k + 1n) * 60n * q < bQ ? (k + 1n) * 60n * q : bQ
      if (fin <= debut) continue
      const c = classeDeLaMinute(tarif, Number(k))
      sommes.set(c.cle, (sommes.get(c.cle) ?? 0n) + (fin - debut))
      if (c.jour) joursVus.add(`${c.jour} ${c.couleur}`)
    }
    for (const [cle, somme] of sommes) {
      parts.set(
        cle,
        plusF(
          parts.get(cle) ?? fraction(0n),
          foisF(fraction(somme, q), { p: duree.q, q: duree.p }),
        ),
      )
    }
  }
  if (y <= x) {
    const c = classeDeLaMinute(tarif, Math.floor(x / 60))
    if (c.jour) joursVus.add(`${c.jour} ${c.couleur}`)
    return { energies: new Map([[c.cle, E]]), jours: joursVus }
  }
  const toute = () => compter(BigInt(x), BigInt(y), 1n, fraction(BigInt(y - x)))
  const D = foisF(
    fraction(3600n),
    foisF(E, { p: deDecimal(puissance).q, q: deDecimal(puissance).p }),
  )
  let depart = x
  if (mode === 'programmee') {
    for (let k = Math.floor(x / 60); k * 60 < y; k++) {
      if (/c$/i.test(classeDeLaMinute(tarif, k).cle)) {
        depart = Math.max(k * 60, x)
        break
      }
    }
  }
  if (mode === 'repartie' || E.p === 0n || D.p > BigInt(y - depart) * D.q) toute()
  else compter(BigInt(depart) * D.q, BigInt(depart) * D.q + D.p, D.q, D)
  return {
    energies: new Map([...parts].map(([cle, poids]) => [cle, foisF(E, poids)])),
    jours: joursVus,
  }
}
