// What costing one session takes does not grow with the length its stamps claim: the tariff's stretches
// it walks are counted here (never timed), for sessions of a day, a month, a year and a century, under
// each option and split. A century-long session once walked some 36,500 days of stretches.
import { describe, expect, it, vi } from 'vitest'

let troncons = 0
vi.mock('../src/tarifs/tarification.js', async (original) => {
  const module = await original()
  return {
    ...module,
    segments: (...args) => {
      const liste = module.segments(...args)
      troncons += liste.length
      return liste
    },
  }
})

const { coutSession } = await import('../src/tarifs/repartition.js')
const { lectureTarif } = await import('../src/tarifs/lectureTarifs.js')
const { session } = await import('./support/sessions.js')
const { PRIX_TEMPO } = await import('./support/prixTempo.js')

const lu = (saisie) => lectureTarif(saisie).tarif
const TARIFS = [
  ['Base', lu({ depuis: '2025-01-01', option: 'base', prix: { base: '0.2516' } })],
  [
    'Heures creuses',
    lu({
      depuis: '2025-01-01',
      option: 'heures-creuses',
      prix: { hp: '0.27', hc: '0.2068' },
      plages: '22:00-06:00',
    }),
  ],
  [
    'Heures creuses en été seulement',
    lu({
      depuis: '2025-01-01',
      option: 'heures-creuses',
      prix: { hp: '0.27', hc: '0.2068' },
      plages: '11:30-16:45 du 1 avril au 31 octobre',
    }),
  ],
  [
    'Tempo',
    lu({
      depuis: '2025-01-01',
      option: 'tempo',
      prix: PRIX_TEMPO,
      blancs: '2026-01-12\n2030-01-14',
      rouges: '2027-01-13',
    }),
  ],
]
const MODES = ['pleine-puissance', 'programmee', 'repartie'].map((mode) => ({
  mode,
  puissance: { n: 74n, e: 1 },
}))
// A winter evening's start, so that a summer-only range is months away.
const DEBUT = '2025-11-03 20:00:07'
const FINS = {
  jour: '2025-11-04 19:00:00',
  mois: '2025-12-03 19:00:00',
  an: '2026-11-03 19:00:00',
  siecle: '2125-11-03 19:00:00',
}

describe('the stretches walked to cost a session', () => {
  it.each(TARIFS.flatMap(([nom, t]) => MODES.map((r) => [nom, r.mode, t, r])))(
    '%s, %s: as many for a century as for a year, and a few dozen at most',
    (_, __, tarif, repartition) => {
      const compte = {}
      // An energy that flows in hours at 7.4 kW, and one that cannot within the session: spread.
      for (const energie of ['22.2', '9999999']) {
        for (const [duree, fin] of Object.entries(FINS)) {
          troncons = 0
          coutSession(session(DEBUT, fin, energie), [tarif], repartition)
          compte[`${duree} ${energie}`] = troncons
        }
      }
      for (const energie of ['22.2', '9999999']) {
        expect(compte[`siecle ${energie}`]).toBe(compte[`an ${energie}`])
      }
      expect(Math.max(...Object.values(compte))).toBeLessThan(100)
    },
  )
})
