// The sessions the page builds once from the station's entries: filing month and day, wall-clock fields,
// exact energy, duration and row texts. The suite runs 14 hours ahead of UTC (vite.config.js), so a
// reading through local time or UTC would show.
import { afterEach, describe, expect, it } from 'vitest'
import { texteArrondi } from '../src/commun/argent.js'
import { modeleSessions } from '../src/sessions/sessions.js'

// 12:00 UTC on 31 January 2026 is already 1 February in the suite's time zone.
const MAINTENANT = new Date(Date.UTC(2026, 0, 31, 12, 0, 0))
// A date after the leap year 2028, for stamps of that year to be true.
const EN_2029 = new Date(Date.UTC(2029, 0, 31, 12, 0, 0))
const INVALIDE = 'invalide([00, 00, 3C, 00, 00, 00, 00])'

const entree = (index, debut, fin, energie = 1.5) => ({ index, debut, fin, energie })
const modele = (...entrees) => modeleSessions(entrees, MAINTENANT)
const champs = (annee, mois, jour, heure, minute, seconde) => ({
  annee,
  mois,
  jour,
  heure,
  minute,
  seconde,
})
// What the rest of the page reads of a session, in one line of a table.
const lu = (s) => [
  s.moisLogique,
  s.jourClasse,
  s.minutes,
  s.horlogeInstable,
  s.dureeIncalculable,
  s.textes.date,
  s.textes.heure,
  s.textes.duree,
]

describe('one session', () => {
  it.each([
    // debut, fin → month, filing day, minutes, wrong clock, unknown duration, date, time, duration
    [
      'an ordinary charge',
      '2025-03-05 14:30:00',
      '2025-03-05 16:45:00',
      ['2025-03', '2025-03-05', 135, false, false, '5 mars', '14:30 — 16:45', '2h 15m'],
    ],
    [
      'across midnight: filed on the day it ends',
      '2025-03-05 23:10:00',
      '2025-03-06 01:40:00',
      ['2025-03', '2025-03-06', 150, false, false, '5 mars', '23:10 — 01:40', '2h 30m'],
    ],
    [
      'across a month end: filed under the month it ends in',
      '2025-03-31 23:00:00',
      '2025-04-01 02:00:00',
      ['2025-04', '2025-04-01', 180, false, false, '31 mars', '23:00 — 02:00', '3h 0m'],
    ],
    [
      'across the year end',
      '2025-12-31 22:00:00',
      '2026-01-01 01:00:00',
      ['2026-01', '2026-01-01', 180, false, false, '31 décembre', '22:00 — 01:00', '3h 0m'],
    ],
    [
      'the night summer time starts, wherever the desktop is: the station has one clock',
      '2025-03-30 01:00:00',
      '2025-03-30 04:00:00',
      ['2025-03', '2025-03-30', 180, false, false, '30 mars', '01:00 — 04:00', '3h 0m'],
    ],
    [
      'the night summer time ends',
      '2025-10-26 01:00:00',
      '2025-10-26 04:00:00',
      ['2025-10', '2025-10-26', 180, false, false, '26 octobre', '01:00 — 04:00', '3h 0m'],
    ],
    [
      'a start the clock lost (2000), a dated end',
      '2000-01-01 00:03:00',
      '2025-03-05 10:00:00',
      ['2025-03', '2025-03-01', null, true, true, 'mars', 'Terminé à 10:00', 'Durée inconnue'],
    ],
    [
      'only the start dated: filed under it, its duration unknown',
      '2025-04-30 23:50:00',
      '2000-01-01 00:10:00',
      ['2025-04', '2025-04-30', null, false, true, '30 avril', '23:50 — 00:10', 'Durée inconnue'],
    ],
    [
      'the invalid-stamp form for a start',
      INVALIDE,
      '2025-03-05 10:00:00',
      ['2025-03', '2025-03-01', null, true, true, 'mars', 'Terminé à 10:00', 'Durée inconnue'],
    ],
    [
      'the invalid-stamp form for an end',
      '2025-03-05 14:30:00',
      INVALIDE,
      ['2025-03', '2025-03-05', null, false, true, '5 mars', '14:30 — --:--', 'Durée inconnue'],
    ],
    [
      'second 65 and day 31 of February, as the station may write them: the end dates nothing',
      '2025-02-28 23:59:65',
      '2025-02-31 00:00:00',
      ['2025-02', '2025-02-28', null, false, true, '28 février', '23:59 — 00:00', 'Durée inconnue'],
    ],
  ])('%s', (_, debut, fin, attendu) => {
    expect(lu(modele(entree(0, debut, fin))[0])).toEqual(attendu)
  })

  it('keeps the station fields, the raw texts and the exact energy, and is frozen', () => {
    const [s] = modele(entree(7, '2025-03-05 14:30:07', INVALIDE, 12.34))
    expect(s).toMatchObject({
      cle: 0,
      index: 7,
      debut: champs(2025, 3, 5, 14, 30, 7),
      fin: null,
      debutTexte: '2025-03-05 14:30:07',
      finTexte: INVALIDE,
    })
    expect(texteArrondi(s.energie, 2)).toBe('12.34')
    expect(s.textes.energie).toBe('+12.3 kWh')
    expect(Object.isFrozen(s) && Object.isFrozen(s.textes) && Object.isFrozen(s.energie)).toBe(true)
  })

  it.each([
    // energy as the station wrote it → exact decimal, row text
    [12.35, '12.35', '+12.4 kWh'],
    [0.05, '0.05', '+0.1 kWh'],
    [10.0, '10.00', '+10.0 kWh'],
    [null, '0.00', '+0.0 kWh'],
    ['abc', '0.00', '+0.0 kWh'],
  ])('reads the energy %j exactly as %s and writes the row %s', (energie, exacte, texte) => {
    const [s] = modele(entree(0, '2025-03-05 10:00:00', '2025-03-05 11:00:00', energie))
    expect([texteArrondi(s.energie, 2), s.textes.energie]).toEqual([exacte, texte])
  })
})

describe('durations', () => {
  it.each([
    ['2025-03-05 10:00:00', '2025-03-05 10:59:59', 59, '59 min'],
    ['2025-03-05 10:00:00', '2025-03-05 11:00:00', 60, '60 min'],
    ['2025-03-05 10:00:00', '2025-03-05 11:01:00', 61, '1h 1m'],
    ['2025-03-05 10:00:00', '2025-03-05 09:55:00', 0, '0 min'],
    ['2025-03-05 10:00:00', '2025-03-05 12:05:30', 125, '2h 5m'],
    // The station's own field values roll over: second 61 is one minute and one second.
    ['2025-03-05 10:00:61', '2025-03-05 10:30:00', 28, '28 min'],
    // A day its month does not have is not rolled into the next month: it dates nothing.
    ['2025-02-28 23:00:00', '2025-02-31 00:00:00', null, 'Durée inconnue'],
  ])('%s → %s: %s minutes, %s', (debut, fin, minutes, texte) => {
    const [s] = modele(entree(0, debut, fin))
    expect([s.minutes, s.textes.duree]).toEqual([minutes, texte])
  })

  describe('on a desktop set to Paris time', () => {
    const fuseau = process.env.TZ
    afterEach(() => {
      process.env.TZ = fuseau
    })

    it('counts the night summer time starts as three hours, as the station lived them', () => {
      process.env.TZ = 'Europe/Paris'
      // The desktop's own clock skips an hour that night: the zone is in force.
      expect((new Date(2025, 2, 30, 4) - new Date(2025, 2, 30, 1)) / 3600000).toBe(2)
      const [s] = modele(entree(0, '2025-03-30 01:00:00', '2025-03-30 04:00:00'))
      expect([s.minutes, s.textes.duree, s.jourClasse]).toEqual([180, '3h 0m', '2025-03-30'])
    })
  })
})

describe('stamps that date nothing', () => {
  // The station's clock reset during a session, or a day its month does not have: the duration is
  // unknown (the session is then costed whole at its filing day's highest price), the filing month
  // keeps its rules, the filing day is a day of the calendar, and the row keeps the stamps as written.
  it.each([
    // debut, fin → month, filing day, minutes, wrong clock, unknown duration, date, time, duration
    [
      'an end before 2025 after a start from 2025 on: filed under the start',
      '2025-06-15 21:00:00',
      '2000-01-01 00:10:00',
      ['2025-06', '2025-06-15', null, false, true, '15 juin', '21:00 — 00:10', 'Durée inconnue'],
    ],
    [
      'the same at a month end, the start a second before midnight',
      '2025-06-30 23:59:59',
      '2000-01-01 00:00:00',
      ['2025-06', '2025-06-30', null, false, true, '30 juin', '23:59 — 00:00', 'Durée inconnue'],
    ],
    [
      'an end in 2024 after a start in 2025',
      '2025-01-01 00:10:00',
      '2024-12-31 23:50:00',
      ['2025-01', '2025-01-01', null, false, true, '1 janvier', '00:10 — 23:50', 'Durée inconnue'],
    ],
    [
      'an end on 31 April: filed on 30 April',
      '2025-04-30 21:00:00',
      '2025-04-31 01:00:00',
      ['2025-04', '2025-04-30', null, false, true, '30 avril', '21:00 — 01:00', 'Durée inconnue'],
    ],
    [
      'a start and an end on 31 June',
      '2025-06-31 20:00:00',
      '2025-06-31 23:00:00',
      ['2025-06', '2025-06-30', null, false, true, '31 juin', '20:00 — 23:00', 'Durée inconnue'],
    ],
    [
      'a start on 31 September, a dated end in October',
      '2025-09-31 23:00:00',
      '2025-10-01 01:00:00',
      [
        '2025-10',
        '2025-10-01',
        null,
        false,
        true,
        '31 septembre',
        '23:00 — 01:00',
        'Durée inconnue',
      ],
    ],
    [
      'a start on 30 February, its end lost (2000): filed on the 28th',
      '2025-02-30 22:00:00',
      '2000-01-01 00:00:00',
      ['2025-02', '2025-02-28', null, false, true, '30 février', '22:00 — 00:00', 'Durée inconnue'],
    ],
    [
      '29 February of a year that has none',
      '2025-02-29 20:00:00',
      '2025-02-29 22:00:00',
      ['2025-02', '2025-02-28', null, false, true, '29 février', '20:00 — 22:00', 'Durée inconnue'],
    ],
    [
      'a wrong-clock start, an end on 31 November',
      '2000-01-01 00:03:00',
      '2025-11-31 10:00:00',
      ['2025-11', '2025-11-01', null, true, true, 'novembre', 'Terminé à 10:00', 'Durée inconnue'],
    ],
    [
      'a session wholly in 2000 on 31 February',
      '2000-02-31 00:10:00',
      '2000-02-31 01:15:00',
      ['2026-01', '2026-01-01', null, true, true, 'janvier', 'Session #0', 'Durée inconnue'],
    ],
    // Later than the computer's date (31 January 2026, 1 February in the suite's zone) by more than the
    // clock's margin of two days: the stamp dates nothing, like one before 2025.
    [
      'an end in 2127 after a start in 2025: a session a century long dates by its start only',
      '2025-05-01 17:00:00',
      '2127-12-31 00:00:00',
      ['2025-05', '2025-05-01', null, false, true, '1 mai', '17:00 — 00:00', 'Durée inconnue'],
    ],
    [
      'an end three days ahead of the computer',
      '2026-01-31 10:00:00',
      '2026-02-04 13:00:00',
      ['2026-01', '2026-01-31', null, false, true, '31 janvier', '10:00 — 13:00', 'Durée inconnue'],
    ],
    [
      'an end a day ahead of the computer, within the margin',
      '2026-02-01 10:00:00',
      '2026-02-01 12:00:00',
      ['2026-02', '2026-02-01', 120, false, false, '1 février', '10:00 — 12:00', '2h 0m'],
    ],
    [
      'a start and an end in 2127',
      '2127-01-01 17:00:00',
      '2127-01-01 18:00:00',
      ['2026-01', '2026-01-01', null, true, true, 'janvier', 'Session #0', 'Durée inconnue'],
    ],
    [
      'a start in 2127 and a dated end',
      '2127-01-01 17:00:00',
      '2025-11-03 10:00:00',
      ['2025-11', '2025-11-01', null, true, true, 'novembre', 'Terminé à 10:00', 'Durée inconnue'],
    ],
    [
      'a start after a reset (2000) and an end in 2127',
      '2000-01-01 00:03:00',
      '2127-01-01 00:00:00',
      ['2026-01', '2026-01-01', null, true, true, 'janvier', 'Session #0', 'Durée inconnue'],
    ],
  ])('%s', (_, debut, fin, attendu) => {
    const [s] = modele(entree(0, debut, fin))
    expect(lu(s)).toEqual(attendu)
    // The stamps' own fields, not rolled over.
    expect([s.debutTexte, s.finTexte]).toEqual([debut, fin])
  })

  it('29 February of a leap year is a day', () => {
    const [s] = modeleSessions([entree(0, '2028-02-29 20:00:00', '2028-02-29 22:00:00')], EN_2029)
    expect(lu(s)).toEqual([
      '2028-02',
      '2028-02-29',
      120,
      false,
      false,
      '29 février',
      '20:00 — 22:00',
      '2h 0m',
    ])
  })

  it('an end the station wrote before its start, in the same year, still lasts 0 min', () => {
    const [s] = modele(entree(0, '2025-06-15 21:00:00', '2025-06-15 20:00:00'))
    expect([s.minutes, s.dureeIncalculable, s.textes.duree]).toEqual([0, false, '0 min'])
  })

  it('files every stamp the station can write on a day of the calendar', () => {
    const entrees = []
    for (let mois = 1; mois <= 12; mois++) {
      for (let jour = 1; jour <= 31; jour++) {
        const d = `2028-${String(mois).padStart(2, '0')}-${String(jour).padStart(2, '0')}`
        entrees.push(entree(entrees.length, `${d} 20:00:00`, `${d} 23:00:00`))
        entrees.push(entree(entrees.length, `${d} 20:00:00`, '2000-01-01 00:00:00'))
      }
    }
    const jours = new Set(modeleSessions(entrees, EN_2029).map((s) => s.jourClasse))
    for (const jour of jours) {
      const [a, m, j] = jour.split('-').map(Number)
      const date = new Date(Date.UTC(a, m - 1, j))
      expect(date.getUTCMonth() + 1, jour).toBe(m)
      expect(date.getUTCDate(), jour).toBe(j)
    }
    // Every day of the leap year, and no other.
    expect(jours.size).toBe(366)
  })
})

describe('filing a history', () => {
  it('sorts by index and carries the month of the entry before to one dated wholly in 2000', () => {
    const [avant, apres] = modele(
      entree(8, '2000-01-01 00:10:00', '2000-01-01 01:15:00'),
      entree(7, '2025-03-05 14:30:00', '2025-03-05 16:45:00', 12.34),
    )
    expect([avant.index, avant.cle, ...lu(avant)]).toEqual([
      7,
      0,
      ...['2025-03', '2025-03-05', 135, false, false, '5 mars', '14:30 — 16:45', '2h 15m'],
    ])
    // Its own two times give its duration; the row names it by its index.
    expect([apres.index, apres.cle, ...lu(apres)]).toEqual([
      8,
      1,
      ...['2025-03', '2025-03-01', 65, true, false, 'mars', 'Session #8', '1h 5m'],
    ])
  })

  it('files undated first entries under the current UTC month, later ones under the carried month', () => {
    const s = modele(
      entree(0, '2000-01-01 00:00:00', '2000-01-01 00:30:00'),
      entree(1, INVALIDE, INVALIDE),
      entree(2, '2025-06-01 08:00:00', '2025-06-01 09:00:00'),
      entree(3, '2000-01-02 00:00:00', '2000-01-02 00:30:00'),
    )
    expect(s.map((e) => [e.moisLogique, e.jourClasse])).toEqual([
      ['2026-01', '2026-01-01'],
      ['2026-01', '2026-01-01'],
      ['2025-06', '2025-06-01'],
      ['2025-06', '2025-06-01'],
    ])
  })

  it.each([
    [INVALIDE, '2025-03-05 10:00:00', '2025-03', 'mars', 'Terminé à 10:00'],
    [INVALIDE, INVALIDE, '2025-02', 'février', 'Session #9'],
    ['2025-13-05 14:30:00', '', '2025-02', 'février', 'Session #9'],
    [null, undefined, '2025-02', 'février', 'Session #9'],
    ['2025', 12345, '2025-02', 'février', 'Session #9'],
  ])('files %j / %j under %s without broken text', (debut, fin, mois, date, heure) => {
    const [precedente, s] = modele(
      entree(1, '2025-02-10 08:00:00', '2025-02-10 09:00:00'),
      entree(9, debut, fin),
    )
    expect(precedente.moisLogique).toBe('2025-02')
    expect([s.moisLogique, s.textes.date, s.textes.heure, s.textes.duree]).toEqual([
      mois,
      date,
      heure,
      'Durée inconnue',
    ])
    expect(Object.values(s.textes).join(' ')).not.toMatch(/NaN|undefined|Invalid Date|null/)
    expect(s.minutes).toBeNull()
  })

  it('gives no sessions for a history without a list, and skips what is not an entry', () => {
    expect(modeleSessions(undefined, MAINTENANT)).toEqual([])
    expect(modeleSessions([null, 3, entree(0, INVALIDE, INVALIDE)], MAINTENANT)).toHaveLength(1)
  })
})
