// The compact table of a year or a range of days on paper: a line a session, each month closed by its
// subtotal line, whose figures are the sums of the lines above it.
import { describe, expect, it } from 'vitest'
import { modeleSessions } from '../src/sessions/sessions.js'
import { sousTotauxParMois } from '../src/bilan/sousTotaux.js'
import { lignesCompactes, marquesSession, textesCompacts } from '../src/bilan/tableauCompact.js'
import { noteEnergiesDue } from '../src/bilan/rapport.js'
import { coutsDesSessions, totaux } from '../src/tarifs/repartition.js'
import { lectureTarif } from '../src/tarifs/lectureTarifs.js'

const MAINTENANT = new Date(Date.UTC(2026, 0, 31, 12, 0, 0))
const entree = (index, debut, fin, energie) => ({ index, debut, fin, energie })

const HC = lectureTarif({
  depuis: '1 février 2025',
  option: 'heures-creuses',
  prix: { hp: '0.2700', hc: '0.2068' },
  plages: '22:00-06:00',
}).tarif

const SESSIONS = modeleSessions(
  [
    entree(0, '2025-01-20 20:00:00', '2025-01-20 23:00:00', 10), // before the tariff: no price
    entree(1, '2025-02-03 21:00:59', '2025-02-03 23:00:00', 7.4),
    entree(2, '2025-02-28 22:00:00', '2025-02-31 01:00:00', 5.55), // 31 February: ⚠️, highest price
    entree(3, '2000-01-01 00:10:00', '2000-01-01 01:10:00', 4.25), // ⚠️ carried: February
    entree(4, '2025-03-05 20:00:00', '2025-03-06 07:00:00', 22.2),
    entree(5, '2025-03-07 12:00:00', '2025-03-07 13:00:00', 0.01),
  ],
  MAINTENANT,
)

/** The table as the dashboard makes it for these sessions, under the off-peak tariff. */
function tableau(sessions, { avecAnnee = false, textesDe = (s, d) => textesCompacts(s, d) } = {}) {
  const details = coutsDesSessions(sessions, { tarifs: [HC] })
  const couts = new Map(
    sessions.filter((s) => details[s.cle].centimes !== null).map((s) => [s.cle, details[s.cle]]),
  )
  const sommes = totaux(sessions, details)
  const classesDuMois = new Map(sommes.mois.map((m) => [m.mois, m.classes]))
  const mois = sousTotauxParMois(sessions, couts).map((l) => ({
    ...l,
    classes: classesDuMois.get(l.mois),
  }))
  const textes = new Map(sessions.map((s) => [s.cle, textesDe(s, details[s.cle])]))
  return lignesCompactes(sessions, {
    textes,
    mois,
    classes: ['hp', 'hc'],
    avecAnnee,
    // The paper's note on sessions costed at their day's highest price is printed with the classes.
    prixMaximalDit: sommes.total.prixMaximal > 0,
  })
}

const vue = (l) =>
  l.sorte === 'session'
    ? [l.jour, l.heure, l.duree, l.energie, ...l.classes, l.cout, l.marques]
    : [l.libelle, l.energie, ...l.classes, l.cout]

describe('the compact table', () => {
  it('gives each month its lines, then its subtotal, months oldest first', () => {
    expect(tableau(SESSIONS).map(vue)).toEqual([
      ['20 janvier', '20:00 — 23:00', '3h 0m', '10.00', '—', '—', '—', ''],
      ['Total janvier 2025 · 1 session', '10.00', '—', '—', '—'],
      // From 21:00:59: 3541 s peak, 59 s off-peak.
      ['3 février', '21:00 — 23:00', '1h 59m', '7.40', '7.28', '0.12', '1.99', ''],
      ['28 février', '22:00 — 01:00', 'Durée inconnue', '5.55', '5.55', '—', '1.50', '⚠️'],
      ['février', 'Session #3', '60 min', '4.25', '4.25', '—', '1.15', '⚠️'],
      ['Total février 2025 · 3 sessions', '17.20', '17.08', '0.12', '4.64'],
      ['5 mars', '20:00 — 07:00', '11h 0m', '22.20', '14.80', '7.40', '5.53', ''],
      ['7 mars', '12:00 — 13:00', '60 min', '0.01', '0.01', '—', '0.00', ''],
      ['Total mars 2025 · 2 sessions', '22.21', '14.81', '7.40', '5.53'],
    ])
  })

  it('closes each month with the sums of its lines, per class too, over a larger history', () => {
    const entrees = Array.from({ length: 120 }, (_, i) => {
      const jour = `2025-${String(2 + (i % 4)).padStart(2, '0')}-${String(1 + (i % 28)).padStart(2, '0')}`
      const [h, m, s] = [17 + (i % 6), (i * 7) % 60, (i * 13) % 60].map((n) =>
        String(n).padStart(2, '0'),
      )
      return entree(i, `${jour} ${h}:${m}:${s}`, `${jour} 23:${m}:00`, (1 + ((i * 37) % 300)) / 10)
    })
    const lignes = tableau(modeleSessions(entrees, MAINTENANT))
    const centiemes = (t) => (t === '—' ? 0 : Number(t.replace('.', '')))
    let courant = []
    let mois = 0
    for (const l of lignes) {
      if (l.sorte === 'session') {
        courant.push(l)
        continue
      }
      mois++
      expect(l.libelle).toMatch(new RegExp(` · ${courant.length} sessions$`))
      const somme = (f) => courant.reduce((t, x) => t + centiemes(f(x)), 0)
      expect(centiemes(l.energie)).toBe(somme((x) => x.energie))
      expect(l.classes.map(centiemes)).toEqual([0, 1].map((i) => somme((x) => x.classes[i])))
      expect(centiemes(l.cout)).toBe(somme((x) => x.cout))
      courant = []
    }
    expect([mois, lignes.length]).toEqual([4, 124])
    // Printed to the hundredth, the station's energies add up: no note is due.
    expect(noteEnergiesDue(modeleSessions(entrees, MAINTENANT), true, 2)).toBe(false)
  })

  it('writes the year with the day when the range spans two years', () => {
    const [premiere] = tableau(SESSIONS.slice(1, 2), { avecAnnee: true })
    expect(premiere.jour).toBe('3 février 2025')
  })

  const RAPPORT = 'rapport du 02/12/2025'
  it.each([
    // session, its source text, whether the paper says how ⚠️ rows are costed → marks
    ['a dated session of the station', SESSIONS[1], undefined, true, ''],
    ['a stamp that dates nothing', SESSIONS[2], undefined, true, '⚠️'],
    // Under Base alone the paper has no note on it: the row says "Durée inconnue" and no more.
    ['a stamp that dates nothing, under Base', SESSIONS[2], undefined, false, ''],
    ['an estimated date', SESSIONS[3], undefined, true, '⚠️'],
    // The clock legend says why, whatever the tariff.
    ['an estimated date, under Base', SESSIONS[3], undefined, false, '⚠️'],
    ['from an earlier report', SESSIONS[1], RAPPORT, true, RAPPORT],
    ['from an earlier report, ⚠️', SESSIONS[3], RAPPORT, false, `⚠️ ${RAPPORT}`],
    ['an empty source', SESSIONS[1], '', true, ''],
  ])('marks %s', (_, session, source, dit, marques) => {
    const s =
      source === undefined
        ? session
        : { ...session, textes: { ...session.textes, sourceCourte: source } }
    expect(marquesSession(s, dit)).toBe(marques)
  })
})

describe('the note on energies that do not add up', () => {
  it('is due for the compact table only when an energy has more than two decimals', () => {
    const sessions = modeleSessions(
      [
        entree(0, '2025-03-05 10:00:00', '2025-03-05 11:00:00', 1.24),
        entree(1, '2025-03-06 10:00:00', '2025-03-06 11:00:00', 1.24),
      ],
      MAINTENANT,
    )
    // The rows print 1.2 + 1.2 over 2.48; the compact table 1.24 + 1.24.
    expect([noteEnergiesDue(sessions, true), noteEnergiesDue(sessions, true, 2)]).toEqual([
      true,
      false,
    ])
    const fines = modeleSessions(
      [
        entree(0, '2025-03-05 10:00:00', '2025-03-05 11:00:00', '1.245'),
        entree(1, '2025-03-06 10:00:00', '2025-03-06 11:00:00', '1.245'),
      ],
      MAINTENANT,
    )
    // 1.25 + 1.25 printed over 2.49.
    expect(noteEnergiesDue(fines, true, 2)).toBe(true)
  })
})
