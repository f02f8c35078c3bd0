// Costs made again for what was just typed: a long list is costed a few milliseconds at a time, and
// until every session is costed the rows and sums keep the costs of the settings before, whole, while
// the page says it computes; never some sessions at one price and some at another. What is printed or
// saved (coutsAJour) takes the costs of what was typed, made at once.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const { changerDHistorique, etat } = await import('../src/etat.js')
const { calculCoutsEnCours, couts, coutsAJour, sessions } =
  await import('../src/bilan/etatDerive.js')
const { textePrix } = await import('../src/tarifs/tarifs.js')

const deux = (n) => String(n).padStart(2, '0')

/** `nombre` daily sessions from 1 January 2022, as the station gives them. */
function historique(nombre) {
  const entrees = Array.from({ length: nombre }, (_, k) => {
    const jour = new Date(Date.UTC(2022, 0, 1 + k))
    const texte = `${jour.getUTCFullYear()}-${deux(jour.getUTCMonth() + 1)}-${deux(jour.getUTCDate())}`
    return { index: k, debut: `${texte} 18:00:00`, fin: `${texte} 20:30:00`, energie: 7 + (k % 9) }
  })
  return { total_enregistrements: nombre, enregistrements_paquet: nombre, entrees }
}

/** The prices the rows are costed at, each once. */
const prixDesLignes = () => [
  ...new Set([...couts.value.values()].map((c) => textePrix(c.tarif.prix.base))),
]

/** Runs the slices of work waiting, one at a time, noting the prices the rows show after each. */
function jusquAuBout() {
  const vus = []
  while (calculCoutsEnCours.value) {
    vi.advanceTimersToNextTimer()
    vus.push(prixDesLignes())
  }
  return vus
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame'] })
  Object.assign(etat.reglages, { tarifsSaisis: [] })
  etat.saisiePrix = '0.25'
  coutsAJour()
})
afterEach(() => {
  coutsAJour()
  vi.useRealTimers()
})

describe('the costs of a price just typed', () => {
  it.each([
    // sessions → whether they are costed across slices
    [300, false],
    [3000, true],
  ])(
    'over %i sessions: across slices %s, the rows at one price at every moment',
    (nombre, enTranches) => {
      changerDHistorique(historique(nombre))
      expect(sessions.value.length).toBe(nombre)
      expect(prixDesLignes()).toEqual(['0.25'])
      etat.saisiePrix = '0.30'
      expect(calculCoutsEnCours.value).toBe(enTranches)
      // The rows keep the price before, every one of them, until every session is costed at the new one.
      expect(prixDesLignes()).toEqual([enTranches ? '0.25' : '0.3'])
      const vus = jusquAuBout()
      expect(vus.slice(0, -1).every((p) => p.length === 1 && p[0] === '0.25')).toBe(true)
      expect(prixDesLignes()).toEqual(['0.3'])
      expect(couts.value.size).toBe(nombre)
    },
  )

  it('takes only the last of two prices typed in a row', () => {
    changerDHistorique(historique(3000))
    etat.saisiePrix = '0.30'
    vi.advanceTimersToNextTimer()
    etat.saisiePrix = '0.35'
    const vus = jusquAuBout()
    expect(vus.flat().filter((p) => p !== '0.25')).toEqual(['0.35'])
    expect(prixDesLignes()).toEqual(['0.35'])
  })

  it('gives what is printed or saved the costs of the price typed, at once', () => {
    changerDHistorique(historique(3000))
    etat.saisiePrix = '0.30'
    expect(calculCoutsEnCours.value).toBe(true)
    coutsAJour()
    expect(calculCoutsEnCours.value).toBe(false)
    expect(prixDesLignes()).toEqual(['0.3'])
    expect(couts.value.size).toBe(3000)
  })
})
