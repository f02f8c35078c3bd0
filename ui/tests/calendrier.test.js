// The calendar the page counts its days on. The suite runs 14 hours ahead of UTC (vite.config.js), in a
// zone that skipped 31 December 1994 altogether: a day read or named through local time shows here.
import { describe, expect, it } from 'vitest'
import {
  jourSemaine,
  labelJourComplet,
  labelMois,
  lireJour,
  moisAvant,
  moisEntre,
} from '../src/commun/calendrier.js'

describe('days', () => {
  it('reads only real calendar days', () => {
    expect(
      ['2024-02-29', '2025-02-29', '2025-13-01', '2025-3-1', ' 2025-03-01 '].map(lireJour),
    ).toEqual(['2024-02-29', null, null, null, '2025-03-01'])
  })

  it("reads and names a day the computer's zone skipped", () => {
    expect(lireJour('1994-12-31')).toBe('1994-12-31')
    expect(labelJourComplet('1994-12-31')).toBe('31 décembre 1994')
  })

  it('writes days as the calendar names them', () => {
    expect(['2025-01-01', '2025-12-31', '2024-02-29'].map(labelJourComplet)).toEqual([
      '1 janvier 2025',
      '31 décembre 2025',
      '29 février 2024',
    ])
  })

  it('counts the days of the week on the plain calendar, before 1970 too', () => {
    expect(['1970-01-01', '2026-01-14', '1969-12-31', '2000-02-29'].map(jourSemaine)).toEqual([
      4, 3, 3, 2,
    ])
  })
})

describe('months', () => {
  it('lists the months of a range across a year', () => {
    expect(moisEntre('2025-11', '2026-02')).toEqual(['2025-11', '2025-12', '2026-01', '2026-02'])
    expect(moisEntre('2026-02', '2025-11')).toEqual([])
  })

  it('counts months back over the years, and names them', () => {
    expect(['2025-03', '2025-01', '2000-12'].map((m) => moisAvant(m, 14))).toEqual([
      '2024-01',
      '2023-11',
      '1999-10',
    ])
    expect(['1994-12', '2025-13', '2025-3'].map(labelMois)).toEqual(['décembre 1994', '', ''])
  })
})
