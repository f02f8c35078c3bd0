// The station's wall clock counted without the computer's time zone. The suite itself runs in a zone
// far from UTC (vite.config.js), so any reading through local time would show here.
import { describe, expect, it } from 'vitest'
import { champsDeMinute, jourHorloge, minuteAbsolue, minutesEntre } from '../src/commun/horloge.js'

const c = (annee, mois, jour, heure = 0, minute = 0, seconde = 0) => ({
  annee,
  mois,
  jour,
  heure,
  minute,
  seconde,
})

describe('horloge de la borne', () => {
  it.each([
    ['la nuit du passage à l’heure d’été', c(2025, 3, 30, 1), c(2025, 3, 30, 4), 180],
    ['la nuit du retour à l’heure d’hiver', c(2025, 10, 26, 1), c(2025, 10, 26, 4), 180],
    ['à travers minuit', c(2025, 3, 31, 23), c(2025, 4, 1, 2), 180],
    ['à travers le nouvel an', c(2025, 12, 31, 23, 30), c(2026, 1, 1, 0, 30), 60],
    ['le 29 février', c(2024, 2, 28, 12), c(2024, 3, 1, 12), 2880],
    ['une seconde de trop au départ', c(2025, 5, 1, 10, 0, 59), c(2025, 5, 1, 10, 1, 0), 0],
    ['la seconde 65 de la borne', c(2025, 5, 1, 10, 0, 65), c(2025, 5, 1, 10, 2, 0), 0],
    ['une fin avant le début', c(2025, 5, 1, 10), c(2025, 5, 1, 9), -60],
  ])('%s', (_, debut, fin, minutes) => {
    expect(minutesEntre(debut, fin)).toBe(minutes)
  })

  it('retrouve les champs d’une minute et le jour des champs qui débordent', () => {
    const m = minuteAbsolue(c(2026, 1, 14, 21, 7))
    expect(champsDeMinute(m)).toEqual(c(2026, 1, 14, 21, 7))
    expect(champsDeMinute(m + 3 * 60)).toEqual(c(2026, 1, 15, 0, 7))
    expect(jourHorloge(c(2025, 2, 31, 8))).toBe('2025-03-03')
    expect(jourHorloge(c(2025, 12, 31, 23, 59, 65))).toBe('2026-01-01')
  })
})
