// The report's rules on small histories. The suite runs in a time zone 14 hours ahead of UTC
// (vite.config.js) so that "current month" mistakes between local and UTC time show.
import { describe, expect, it } from 'vitest'
import {
  couleurRssi,
  coutTotal,
  aUnPrix,
  labelMois,
  lirePrix,
  moisDisponibles,
  moisParDefaut,
  presentationLigne,
  sessionsAffichees,
  sessionsEnrichies,
  sousTitreRapport,
  texteDuree,
  texteRssi,
  titreImpression,
  totalKwh,
} from '../src/rapport.js'

// 12:00 UTC on 31 January 2026 is already 1 February in the suite's time zone.
const MAINTENANT = new Date(Date.UTC(2026, 0, 31, 12, 0, 0))

const entree = (index, debut, fin, energie = 1.5) => ({ index, debut, fin, energie })
const filer = (...entrees) => sessionsEnrichies(entrees, MAINTENANT)
const textesDe = (s) => [
  presentationLigne(s).date,
  presentationLigne(s).heure,
  presentationLigne(s).energie,
  texteDuree(s),
]

describe('filing by month', () => {
  it('files an entry with a wrong start clock under its end month', () => {
    const [s] = filer(entree(4, '2000-01-01 00:03:00', '2025-03-05 10:00:00'))
    expect(s).toMatchObject({
      moisLogique: '2025-03',
      horlogeInstable: true,
      dureeIncalculable: true,
    })
    expect(textesDe(s)).toEqual(['mars', 'Terminé à 10:00', '+1.5 kWh', 'Durée inconnue'])
  })

  it('carries the month of the entry before to one dated wholly in 2000, sorting by index first', () => {
    const [avant, apres] = filer(
      entree(8, '2000-01-01 00:10:00', '2000-01-01 01:15:00'),
      entree(7, '2025-03-05 14:30:00', '2025-03-05 16:45:00', 12.34),
    )
    expect(avant).toMatchObject({ index: 7, moisLogique: '2025-03', horlogeInstable: false })
    expect(textesDe(avant)).toEqual(['5 mars', '14:30 — 16:45', '+12.3 kWh', '2h 15m'])
    expect(apres).toMatchObject({
      index: 8,
      moisLogique: '2025-03',
      horlogeInstable: true,
      dureeIncalculable: false,
    })
    expect(textesDe(apres)).toEqual(['mars', 'Session #8', '+1.5 kWh', '1h 5m'])
  })

  it('files undated first entries under the current UTC month, later ones under the carried month', () => {
    const s = filer(
      entree(0, '2000-01-01 00:00:00', '2000-01-01 00:30:00'),
      entree(1, '2000-01-01 01:00:00', '2000-01-01 01:30:00'),
      entree(2, '2025-06-01 08:00:00', '2025-06-01 09:00:00'),
      entree(3, '2000-01-02 00:00:00', '2000-01-02 00:30:00'),
    )
    expect(s.map((e) => e.moisLogique)).toEqual(['2026-01', '2026-01', '2025-06', '2025-06'])
  })

  it('files under the start month when only the start is dated', () => {
    const [s] = filer(entree(0, '2025-04-30 23:50:00', '2000-01-01 00:10:00'))
    expect(s).toMatchObject({
      moisLogique: '2025-04',
      horlogeInstable: false,
      dureeIncalculable: false,
    })
  })
})

describe('duration text', () => {
  it.each([
    ['2025-03-05 10:00:00', '2025-03-05 10:59:59', '59 min'],
    ['2025-03-05 10:00:00', '2025-03-05 11:00:00', '60 min'],
    ['2025-03-05 10:00:00', '2025-03-05 11:01:00', '1h 1m'],
    ['2025-03-05 10:00:00', '2025-03-05 09:55:00', '0 min'],
    ['2025-03-05 10:00:00', '2025-03-05 12:05:30', '2h 5m'],
    // The station's own field values roll over: second 61 is one minute and one second.
    ['2025-03-05 10:00:61', '2025-03-05 10:30:00', '28 min'],
    ['2025-02-28 23:00:00', '2025-02-31 00:00:00', '49h 0m'],
  ])('%s → %s reads %s', (debut, fin, attendu) => {
    expect(texteDuree(filer(entree(0, debut, fin))[0])).toBe(attendu)
  })
})

describe('dates the station could not write', () => {
  const INVALIDE = 'invalide([00, 00, 3C, 00, 00, 00, 00])'
  const cas = [
    // [debut, fin, month, date cell, time text, duration]
    [INVALIDE, '2025-03-05 10:00:00', '2025-03', 'mars', 'Terminé à 10:00', 'Durée inconnue'],
    [INVALIDE, INVALIDE, '2025-02', 'février', 'Session #9', 'Durée inconnue'],
    ['2025-03-05 14:30:00', INVALIDE, '2025-03', '5 mars', '14:30 — --:--', 'Durée inconnue'],
    ['2025-13-05 14:30:00', '', '2025-02', 'février', 'Session #9', 'Durée inconnue'],
    [null, undefined, '2025-02', 'février', 'Session #9', 'Durée inconnue'],
    ['2025', 12345, '2025-02', 'février', 'Session #9', 'Durée inconnue'],
  ]
  it.each(cas)(
    '%s / %s is filed and shown without broken text',
    (debut, fin, mois, date, heure, duree) => {
      const [precedente, s] = filer(
        entree(1, '2025-02-10 08:00:00', '2025-02-10 09:00:00'),
        entree(9, debut, fin),
      )
      expect(precedente.moisLogique).toBe('2025-02')
      expect(s.moisLogique).toBe(mois)
      expect(textesDe(s)).toEqual([date, heure, '+1.5 kWh', duree])
      expect(textesDe(s).join(' ')).not.toMatch(/NaN|undefined|Invalid Date|null/)
    },
  )

  it('shows an energy that is not a number as zero', () => {
    const [s] = filer({
      index: 0,
      debut: '2025-03-05 10:00:00',
      fin: '2025-03-05 11:00:00',
      energie: null,
    })
    expect(presentationLigne(s).energie).toBe('+0.0 kWh')
    expect(totalKwh([s])).toBe(0)
  })

  it('gives no entries for a history without a list', () => {
    expect(sessionsEnrichies(undefined, MAINTENANT)).toEqual([])
  })
})

describe('months, filter and totals', () => {
  const sessions = filer(
    entree(0, '2025-01-10 10:00:00', '2025-01-10 11:00:00', 5),
    entree(1, '2025-03-02 10:00:00', '2025-03-02 11:00:00', 7.25),
    entree(2, '2025-02-11 10:00:00', '2025-02-11 11:00:00', 3),
    entree(3, '2025-03-20 10:00:00', '2025-03-20 11:00:00', 2.75),
  )
  const mois = moisDisponibles(sessions)

  it('lists the months newest first, labelled in French, and selects the newest', () => {
    expect(mois).toEqual(['2025-03', '2025-02', '2025-01'])
    expect(mois.map(labelMois)).toEqual(['mars 2025', 'février 2025', 'janvier 2025'])
    expect(moisParDefaut(mois, '')).toBe('2025-03')
  })

  it('keeps a month chosen earlier, even one the new history lacks', () => {
    expect(moisParDefaut(mois, '2024-11')).toBe('2024-11')
    expect(moisParDefaut([], '')).toBe('')
  })

  it('counts only the selected month in "mois" mode, everything in "tout" mode', () => {
    expect(totalKwh(sessionsAffichees(sessions, 'mois', '2025-03'))).toBe(10)
    expect(totalKwh(sessionsAffichees(sessions, 'tout', '2025-03'))).toBe(18)
    expect(sessionsAffichees(sessions, 'mois', '')).toHaveLength(4)
    expect(sessionsAffichees(sessions, 'mois', '2024-11')).toEqual([])
  })

  it('names the period on paper and in the document title', () => {
    expect(sousTitreRapport('mois', '2025-03')).toBe('mars 2025')
    expect(sousTitreRapport('tout', '2025-03')).toBe('Historique complet')
    expect(titreImpression('Garage', 'mois', '2025-03')).toBe('Rapport - Garage - mars 2025')
    expect(titreImpression('', 'tout', '2025-03')).toBe('Rapport - Borne - Complet')
    expect(titreImpression(undefined, 'mois', '')).toBe('Rapport - Borne - Complet')
  })
})

describe('price and cost', () => {
  it.each([
    ['0', 0, false],
    ['', null, false],
    ['abc', null, false],
    ['0.2.1', null, false],
    ['-1', -1, false],
    [' 0.25 ', 0.25, true],
  ])('the field %j reads as %j (a price: %s)', (texte, prix, valable) => {
    expect(lirePrix(texte)).toBe(prix)
    expect(aUnPrix(lirePrix(texte))).toBe(valable)
    if (!valable) expect(coutTotal(10, lirePrix(texte))).toBe(0)
  })

  it('costs 2.00 for 10 kWh at 0.2', () => {
    expect(coutTotal(10, 0.2).toFixed(2)).toBe('2.00')
  })
})

describe('signal strength', () => {
  it.each([
    [-65, '#95C11F', '-65 dBm '],
    [-69, '#95C11F', '-69 dBm '],
    [-70, '#868686', '-70 dBm '],
    [0, '#868686', '0 dBm '],
    [null, '#868686', ' dBm '],
  ])('%j dBm is %s and reads %j', (rssi, couleur, texte) => {
    expect(couleurRssi(rssi)).toBe(couleur)
    expect(texteRssi(rssi)).toBe(texte)
  })
})
