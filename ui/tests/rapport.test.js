// The report's rules on small histories. The suite runs in a time zone 14 hours ahead of UTC
// (vite.config.js) so that "current month" mistakes between local and UTC time show.
import { describe, expect, it } from 'vitest'
import { decimal, texteCentimes } from '../src/argent.js'
import {
  aUneHorlogeIncorrecte,
  couleurRssi,
  coutLigne,
  coutsDesLignes,
  coutTotal,
  infosRapport,
  lignesDestinataire,
  plusieursAnnees,
  texteEuros,
  texteKwh,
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
    expect(texteKwh(totalKwh([s]))).toBe('0.00')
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
    expect(texteKwh(totalKwh(sessionsAffichees(sessions, 'mois', '2025-03')))).toBe('10.00')
    expect(texteKwh(totalKwh(sessionsAffichees(sessions, 'tout', '2025-03')))).toBe('18.00')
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
    ['0,2,1', null, false],
    [',', null, false],
    [' 0.25 ', 0.25, true],
    // A French user's decimal comma reads as the dot does.
    ['0,25', 0.25, true],
    ['0,3', 0.3, true],
    [',5', 0.5, true],
    ['1,', 1, true],
  ])('the field %j reads as %j (a price: %s)', (texte, prix, valable) => {
    expect(lirePrix(texte)).toBe(prix)
    expect(aUnPrix(lirePrix(texte))).toBe(valable)
    if (!valable) expect(coutTotal(decimal(10), lirePrix(texte))).toBe(0n)
  })

  it('costs the same for "0,3" as for "0.3", not ten times more', () => {
    const total = totalKwh(filer(entree(0, '2025-03-05 10:00:00', '2025-03-05 11:00:00', 10)))
    expect(texteCentimes(coutTotal(total, lirePrix('0,3')))).toBe('3.00')
    expect(texteCentimes(coutTotal(total, lirePrix('0.3')))).toBe('3.00')
  })
})

describe('money on the report', () => {
  const sessionsDe = (energies) =>
    filer(...energies.map((e, i) => entree(i, '2025-03-05 10:00:00', '2025-03-05 11:00:00', e)))
  it.each([
    // energies, price, total kWh, total cost, row costs, note on rounding
    [[16.34], 0.25, '16.34', '4.09', ['4.09 €'], false],
    [[4.085], 1, '4.09', '4.09', ['4.09 €'], false],
    [[0.125], 1, '0.13', '0.13', ['0.13 €'], false],
    [[2.675], 1, '2.68', '2.68', ['2.68 €'], false],
    [[1.005], 1, '1.01', '1.01', ['1.01 €'], false],
    [[10], 0.2, '10.00', '2.00', ['2.00 €'], false],
    [Array(10).fill(0.2), 1, '2.00', '2.00', Array(10).fill('0.20 €'), false],
    // 0.13 + 0.13 on the rows, 0.25 for the total energy.
    [[0.125, 0.125], 1, '0.25', '0.25', ['0.13 €', '0.13 €'], true],
    // 4.09 + 3.08 on the rows, 28.64 kWh × 0.25 = 7.16 in total.
    [[16.34, 12.3], 0.25, '28.64', '7.16', ['4.09 €', '3.08 €'], true],
    [[16.34, 12.3], lirePrix('0,25'), '28.64', '7.16', ['4.09 €', '3.08 €'], true],
  ])('%j kWh at %s €/kWh', (energies, prix, kwh, cout, lignes, note) => {
    const sessions = sessionsDe(energies)
    const total = totalKwh(sessions)
    expect(texteKwh(total)).toBe(kwh)
    expect(texteCentimes(coutTotal(total, prix))).toBe(cout)
    const { couts, noteArrondi } = coutsDesLignes(sessions, prix)
    expect(couts.map(texteEuros)).toEqual(lignes)
    expect(sessions.map((s) => texteEuros(coutLigne(s, prix)))).toEqual(lignes)
    expect(noteArrondi).toBe(note)
  })

  it.each([[0], [null], [-1]])('gives no row cost and no note without a price (%j)', (prix) => {
    expect(coutsDesLignes(sessionsDe([0.125, 0.125]), prix)).toEqual({
      couts: [null, null],
      noteArrondi: false,
    })
  })

  it('rounds the row energy half away from zero', () => {
    expect(sessionsDe([12.35, 0.05]).map((s) => presentationLigne(s).energie)).toEqual([
      '+12.4 kWh',
      '+0.1 kWh',
    ])
  })
})

describe('the year in dates', () => {
  // Across New Year, with a wrong-clock entry filed under January 2026.
  const sessions = filer(
    entree(0, '2025-11-20 08:00:00', '2025-11-20 09:00:00'),
    entree(1, '2025-12-31 22:00:00', '2026-01-01 01:00:00'),
    entree(2, '2026-01-02 08:00:00', '2026-01-02 09:00:00'),
    entree(3, '2000-01-01 00:05:00', '2000-01-01 01:00:00'),
  )
  const dates = (liste) =>
    liste.map((s) => {
      const p = presentationLigne(s)
      return plusieursAnnees(liste) ? p.dateAnnee : p.date
    })

  it.each([
    ['tout', '', ['20 novembre 2025', '31 décembre 2025', '2 janvier 2026', 'janvier 2026']],
    // Filed under January for its end, the New Year's Eve charge still started in 2025.
    ['mois', '2026-01', ['31 décembre 2025', '2 janvier 2026', 'janvier 2026']],
    ['mois', '2025-11', ['20 novembre']],
  ])('in "%s" mode (%s) the dates read %j', (mode, mois, attendu) => {
    expect(dates(sessionsAffichees(sessions, mode, mois))).toEqual(attendu)
  })

  it('counts the year of the estimated month, not the wrong clock of 2000', () => {
    const memeAnnee = filer(
      entree(0, '2025-03-05 10:00:00', '2025-03-05 11:00:00'),
      entree(1, '2000-01-01 00:05:00', '2025-03-06 10:00:00'),
    )
    expect(plusieursAnnees(memeAnnee)).toBe(false)
    expect(plusieursAnnees([])).toBe(false)
  })
})

describe('what the paper says besides the rows', () => {
  const sessions = filer(
    entree(0, '2025-02-10 08:00:00', '2025-02-10 09:00:00'),
    entree(1, '2000-01-01 00:03:00', '2025-03-05 10:00:00'),
    entree(2, '2025-03-06 08:00:00', '2025-03-06 09:00:00'),
  )

  it.each([
    ['tout', '', true],
    ['mois', '2025-03', true],
    ['mois', '2025-02', false],
    ['mois', '2024-11', false],
  ])('in "%s" mode (%s) the clock legend is due: %s', (mode, mois, due) => {
    expect(aUneHorlogeIncorrecte(sessionsAffichees(sessions, mode, mois))).toBe(due)
  })

  const JOUR = new Date(2026, 11, 16, 9, 30)
  it.each([
    [3, 0.25, 'Édité le 16 décembre 2026 · 3 sessions · Prix du kWh : 0.25 €'],
    [1, lirePrix('0,3'), 'Édité le 16 décembre 2026 · 1 session · Prix du kWh : 0.3 €'],
    [0, null, 'Édité le 16 décembre 2026 · 0 session'],
    [12, 0, 'Édité le 16 décembre 2026 · 12 sessions'],
  ])('%i sessions at %j: the identity line', (nombre, prix, attendu) => {
    expect(infosRapport(JOUR, nombre, prix)).toBe(attendu)
  })

  it.each([
    [{ conducteur: '', vehicule: '', destinataire: '' }, []],
    [{ conducteur: '  ', vehicule: undefined, destinataire: null }, []],
    [
      { conducteur: 'Jeanne Martin', vehicule: '', destinataire: '' },
      ['Conducteur : Jeanne Martin'],
    ],
    [
      { conducteur: ' Jeanne Martin ', vehicule: 'AB-123-CD', destinataire: 'Société Durand' },
      [
        'Conducteur : Jeanne Martin',
        'Véhicule (immatriculation) : AB-123-CD',
        'Employeur / destinataire : Société Durand',
      ],
    ],
    [
      { conducteur: '', vehicule: 'AB-123-CD', destinataire: '' },
      ['Véhicule (immatriculation) : AB-123-CD'],
    ],
  ])('the fields %j print %j', (champs, lignes) => {
    expect(lignesDestinataire(champs)).toEqual(lignes)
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
