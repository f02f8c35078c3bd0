// A year's subtotals per month and the chart's bars.
import { describe, expect, it } from 'vitest'
import { modeleSessions } from '../src/sessions/sessions.js'
import { sousTotauxParMois } from '../src/bilan/sousTotaux.js'
import { barresGraphique } from '../src/bilan/graphique.js'
import { lirePrix } from '../src/tarifs/tarifs.js'
import { couts as coutsDe, prixDates } from './support/prixDates.js'
import { texteCentimes } from '../src/commun/argent.js'
import { sessionsDuFiltre } from '../src/sessions/periodes.js'

const MAINTENANT = new Date(Date.UTC(2026, 0, 31, 12, 0, 0))
const entree = (index, debut, fin, energie) => ({ index, debut, fin, energie })

const SESSIONS = modeleSessions(
  [
    entree(0, '2025-01-10 10:00:00', '2025-01-10 11:00:00', 16.34),
    entree(1, '2025-01-31 23:00:00', '2025-02-01 02:00:00', 0.1), // filed under February
    entree(2, '2025-02-10 10:00:00', '2025-02-10 11:00:00', 0.2),
    entree(3, '2000-01-01 00:00:00', '2000-01-01 01:00:00', 10), // ⚠️ carried: February
    entree(4, '2025-04-02 10:00:00', '2025-04-02 11:00:00', 1.05),
    entree(5, '2025-12-31 22:00:00', '2026-01-01 01:00:00', 2), // filed under January 2026
  ],
  MAINTENANT,
)
const annee2025 = sessionsDuFiltre(SESSIONS, { modeFiltre: 'annee', annee: '2025' })

describe('subtotals per month', () => {
  const colonnes = (lignes) => lignes.map((l) => [l.label, l.sessions, l.kwhTexte, l.coutTexte])
  const parMois = (sessions, tarification) =>
    sousTotauxParMois(sessions, coutsDe(sessions, tarification).lignes)

  it('gives each month of the year its sessions and energy, oldest first, no cost without a price', () => {
    expect(colonnes(parMois(annee2025, { tarifs: [], prix: null }))).toEqual([
      ['janvier 2025', 1, '16.34', ''],
      ['février 2025', 3, '10.30', ''],
      ['avril 2025', 1, '1.05', ''],
    ])
    expect(parMois([], { prix: lirePrix('0.25') })).toEqual([])
  })

  it("costs each month as the sum of its rows' costs, each rounded once to the cent", () => {
    // January 16.34 × 0.25 = 4.085 → 4.09; February 0.025 → 0.03, 0.05 and 2.50: 2.58;
    // April 1.05 × 0.25 = 0.2625 → 0.26
    expect(colonnes(parMois(annee2025, { tarifs: [], prix: lirePrix('0.25') }))).toEqual([
      ['janvier 2025', 1, '16.34', '4.09'],
      ['février 2025', 3, '10.30', '2.58'],
      ['avril 2025', 1, '1.05', '0.26'],
    ])
  })

  it('costs each session of a month at the price in force on its day', () => {
    const tarifs = prixDates(['2025-01-01', '0.20'], ['2025-02-10', '0.30'])
    // February: 0.1 × 0.20 (1 February) + 0.2 × 0.30 (10 February) + 10 × 0.20 (⚠️, 1 February)
    expect(colonnes(parMois(annee2025, { tarifs }))).toEqual([
      ['janvier 2025', 1, '16.34', '3.27'],
      ['février 2025', 3, '10.30', '2.08'],
      ['avril 2025', 1, '1.05', '0.32'],
    ])
  })
})

describe('sums a reader can check', () => {
  // At 0.2516 €/kWh: the exact cost of each month, rounded once, would read 13.81 and 14.72, under
  // rows that add up to 13.81 and 14.73, beside a total of 28.54.
  const sessions = modeleSessions(
    [
      entree(0, '2025-01-10 10:00:00', '2025-01-10 12:00:00', 33.12),
      entree(1, '2025-01-20 10:00:00', '2025-01-20 12:00:00', 21.78),
      entree(2, '2025-02-10 10:00:00', '2025-02-10 12:00:00', 23.84),
      entree(3, '2025-02-20 10:00:00', '2025-02-20 12:00:00', 34.68),
    ],
    MAINTENANT,
  )
  const { lignes: couts, sommes } = coutsDe(sessions, { tarifs: [], prix: lirePrix('0.2516') })

  it('gives each month the sum of its rows, and the months add up to the total', () => {
    const lignes = sessions.map((s) => texteCentimes(couts.get(s.cle).centimes))
    expect(lignes).toEqual(['8.33', '5.48', '6.00', '8.73'])
    const mois = sousTotauxParMois(sessions, couts)
    expect(mois.map((l) => [l.coutTexte, l.kwhTexte])).toEqual([
      ['13.81', '54.90'],
      ['14.73', '58.52'],
    ])
    const total = sommes.total.centimes
    expect(texteCentimes(total)).toBe('28.54')
    expect(mois.reduce((t, l) => t + l.centimes, 0n)).toBe(total)
  })
})

describe('the chart', () => {
  const barres = (filtre) => barresGraphique(SESSIONS, filtre)
  const resume = (b) => b.map((x) => `${x.mois}:${x.valeur}${x.selectionne ? '*' : ''}`)

  it('shows the twelve months of a year, empty ones at zero, the year under the first bar', () => {
    const b = barres({ modeFiltre: 'annee', annee: '2025' })
    expect(resume(b)).toEqual([
      '2025-01:16.3',
      '2025-02:10.3',
      '2025-03:0.0',
      '2025-04:1.1', // 1.05 rounded half away from zero
      ...['05', '06', '07', '08', '09', '10', '11', '12'].map((m) => `2025-${m}:0.0`),
    ])
    expect(b.map((x) => x.label).slice(0, 4)).toEqual(['janv.', 'févr.', 'mars', 'avr.'])
    expect(b.map((x) => x.annee).filter(Boolean)).toEqual(['2025'])
    expect(b[0].kwh).toBe(16.34)
  })

  it('shows in month mode the twelve months up to the newest, the selected one marked', () => {
    expect(resume(barres({ modeFiltre: 'mois', moisSelectionne: '2025-02' }))).toEqual([
      '2025-02:10.3*',
      '2025-03:0.0',
      '2025-04:1.1',
      ...['05', '06', '07', '08', '09', '10', '11', '12'].map((m) => `2025-${m}:0.0`),
      '2026-01:2.0',
    ])
    // A month before the window moves it; the years are named where they start.
    const ancienne = barres({ modeFiltre: 'mois', moisSelectionne: '2025-01' })
    expect(resume(ancienne).at(-1)).toBe('2025-01:16.3*')
    expect(ancienne.map((x) => x.annee).filter(Boolean)).toEqual(['2024', '2025'])
  })

  it('shows only the sessions of a period, in the months it spans', () => {
    expect(resume(barres({ modeFiltre: 'periode', du: '2025-01-15', au: '2025-02-05' }))).toEqual([
      '2025-01:0.0',
      '2025-02:10.1', // 1 February: the session that crossed midnight and the estimated one
    ])
    expect(barres({ modeFiltre: 'periode', du: '2025-03-01', au: '2025-02-01' })).toEqual([])
  })

  it('shows every month from the oldest to the newest for "Tous", and cuts a long range to its sessions', () => {
    expect(barres({ modeFiltre: 'tout' })).toHaveLength(13)
    expect(
      resume(barres({ modeFiltre: 'periode', du: '2000-01-01', au: '2099-12-31' })),
    ).toHaveLength(13)
    expect(barres({ modeFiltre: 'periode', du: '1990-01-01', au: '2020-12-31' })).toEqual([])
    expect(barresGraphique([], { modeFiltre: 'mois', moisSelectionne: '' })).toEqual([])
  })

  it('keys each bar by its month, unique over more than a year, and counts no left-out session', () => {
    // Two years of history: the labels repeat ("janv." twice), the months do not.
    const deuxAns = modeleSessions(
      Array.from({ length: 24 }, (_, i) => {
        const mois = `${2025 + Math.floor(i / 12)}-${String((i % 12) + 1).padStart(2, '0')}`
        return entree(i, `${mois}-10 10:00:00`, `${mois}-10 11:00:00`, i + 1)
      }),
      new Date(Date.UTC(2027, 0, 31)),
    )
    const b = barresGraphique(deuxAns, { modeFiltre: 'tout' }, new Set([0, 23]))
    expect(b).toHaveLength(24)
    expect(new Set(b.map((x) => x.mois)).size).toBe(24)
    expect(new Set(b.map((x) => x.label)).size).toBe(12)
    expect(b.map((x) => x.valeur)).toEqual([
      '0.0',
      ...Array.from({ length: 22 }, (_, i) => `${i + 2}.0`),
      '0.0',
    ])
  })
})
