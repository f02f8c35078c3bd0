// Years and "Du … au …" periods. The suite runs 14 hours ahead of UTC (vite.config.js): a day key read
// through UTC would land on the wrong day.
import { describe, expect, it } from 'vitest'
import { modeleSessions } from '../src/sessions/sessions.js'
import {
  anneesDisponibles,
  lirePeriode,
  periodeFichier,
  periodeTitre,
  sessionsDuFiltre,
  sousTitrePeriode,
} from '../src/sessions/periodes.js'

const MAINTENANT = new Date(Date.UTC(2026, 0, 31, 12, 0, 0))
const entree = (index, debut, fin, energie = 1) => ({ index, debut, fin, energie })

// Sessions at the edges of months and years, and estimated ones (⚠️) filed by the entry before them.
const SESSIONS = modeleSessions(
  [
    entree(0, '2025-01-01 00:00:00', '2025-01-01 01:00:00'), // first minute of the year
    entree(1, '2025-02-28 22:00:00', '2025-02-28 23:59:59'),
    entree(2, '2025-03-31 23:00:00', '2025-04-01 02:00:00'), // crosses into April: filed under April
    entree(3, '2000-01-01 00:03:00', '2000-01-01 01:00:00'), // ⚠️ wholly in 2000: April, carried
    entree(4, '2000-01-01 00:03:00', '2025-04-20 10:00:00'), // ⚠️ dated end: April
    entree(5, '2025-04-15 10:00:00', '2025-04-15 11:00:00'),
    entree(6, '2025-12-31 23:30:00', '2026-01-01 00:30:00'), // crosses the year: filed under 2026
    entree(7, '2026-01-31 23:59:00', 'invalide([00])'), // only the start is dated
  ],
  MAINTENANT,
)
const index = (sessions) => sessions.map((s) => s.index)

describe('the day a session counts on', () => {
  it.each([
    [0, '2025-01-01'],
    [1, '2025-02-28'],
    [2, '2025-04-01'],
    [3, '2025-04-01'],
    [4, '2025-04-01'],
    [5, '2025-04-15'],
    [6, '2026-01-01'],
    [7, '2026-01-31'],
  ])('session %i counts on %s', (i, jour) => {
    expect(SESSIONS[i].jourClasse).toBe(jour)
  })
})

describe('years', () => {
  it('lists the years the sessions are filed under, newest first', () => {
    expect(anneesDisponibles(SESSIONS)).toEqual(['2026', '2025'])
    expect(anneesDisponibles([])).toEqual([])
  })

  it.each([
    ['2025', [0, 1, 2, 3, 4, 5]],
    ['2026', [6, 7]],
    ['2024', []],
  ])('the year %s shows sessions %j', (annee, attendu) => {
    expect(index(sessionsDuFiltre(SESSIONS, { modeFiltre: 'annee', annee }))).toEqual(attendu)
  })
})

describe('"Du … au …" periods, both days included', () => {
  it.each([
    // du, au, sessions shown
    ['2025-03-01', '2025-03-31', []], // the 31 March 23:00 session ends in April, where it is filed
    ['2025-03-31', '2025-04-01', [2, 3, 4]],
    ['2025-04-01', '2025-04-01', [2, 3, 4]], // one day: estimated April sessions count on the 1st
    ['2025-04-02', '2025-04-30', [5]], // the rest of April: estimated ones are not counted twice
    ['2025-04-15', '2025-04-15', [5]],
    ['2025-01-01', '2025-01-01', [0]],
    ['2025-02-28', '2025-02-28', [1]],
    ['2025-12-31', '2025-12-31', []], // filed under 1 January 2026
    ['2025-12-01', '2026-01-01', [6]],
    ['2025-01-01', '2026-12-31', [0, 1, 2, 3, 4, 5, 6, 7]],
    ['2024-01-01', '2024-12-31', []],
  ])('%s → %s shows %j', (du, au, attendu) => {
    expect(index(sessionsDuFiltre(SESSIONS, { modeFiltre: 'periode', du, au }))).toEqual(attendu)
  })

  it.each([
    ['2025-04-15', '2025-03-01', 'Période impossible : la date de fin précède la date de début.'],
    ['', '2025-03-01', 'Choisissez la date de début et la date de fin de la période.'],
    ['2025-03-01', '', 'Choisissez la date de début et la date de fin de la période.'],
    ['2025-02-30', '2025-03-01', 'Choisissez la date de début et la date de fin de la période.'],
  ])('%j → %j is refused: %s', (du, au, debutTexte) => {
    const { erreur } = lirePeriode(du, au)
    expect(erreur.startsWith(debutTexte)).toBe(true)
    expect(sessionsDuFiltre(SESSIONS, { modeFiltre: 'periode', du, au })).toEqual([])
    expect(sousTitrePeriode({ modeFiltre: 'periode', du, au })).toBe('')
  })
})

describe('the month and "Tous" keep their rule', () => {
  it.each([
    ['mois', '2025-04', [2, 3, 4, 5]],
    ['mois', '', [0, 1, 2, 3, 4, 5, 6, 7]],
    ['tout', '2025-04', [0, 1, 2, 3, 4, 5, 6, 7]],
  ])('%s %j shows %j', (modeFiltre, moisSelectionne, attendu) => {
    expect(index(sessionsDuFiltre(SESSIONS, { modeFiltre, moisSelectionne }))).toEqual(attendu)
  })
})

describe('names of the period', () => {
  it.each([
    // filter, subtitle on paper, period in the document title, in the file name
    [{ modeFiltre: 'annee', annee: '2025' }, 'Année 2025', 'Année 2025', '2025'],
    [
      { modeFiltre: 'periode', du: '2025-03-01', au: '2025-04-15' },
      'Du 1 mars 2025 au 15 avril 2025',
      'Du 1 mars 2025 au 15 avril 2025',
      '2025-03-01_2025-04-15',
    ],
    [{ modeFiltre: 'periode', du: '2025-04-15', au: '' }, '', 'Complet', 'complet'],
    [{ modeFiltre: 'mois', moisSelectionne: '2025-03' }, 'mars 2025', 'mars 2025', '2025-03'],
    [{ modeFiltre: 'mois', moisSelectionne: '' }, '', 'Complet', 'complet'],
    [
      { modeFiltre: 'tout', moisSelectionne: '2025-03' },
      'Historique complet',
      'Complet',
      'complet',
    ],
  ])('%j', (filtre, sousTitre, titre, fichier) => {
    expect(sousTitrePeriode(filtre)).toBe(sousTitre)
    expect(periodeTitre(filtre)).toBe(titre)
    expect(periodeFichier(filtre)).toBe(fichier)
  })
})
