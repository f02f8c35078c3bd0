// Prices: the price field, the dated price in force for each session, and the cost it gives.
import { describe, expect, it } from 'vitest'
import { texteCentimes, texteArrondi } from '../src/commun/argent.js'
import { modeleSessions } from '../src/sessions/sessions.js'
import { aUnPrix, lecturePrix, lirePrix, tarifEnVigueur, textePrix } from '../src/tarifs/tarifs.js'
import { lignesPrixUtilise, textePrixUtilise } from '../src/bilan/rapport.js'
import { couts, prixDates } from './support/prixDates.js'

const MAINTENANT = new Date(Date.UTC(2026, 0, 31, 12, 0, 0))
const entree = (index, debut, fin, energie) => ({ index, debut, fin, energie })

describe('the price field', () => {
  // Every form a price is written in by hand, on a bill or a supplier's site, and the refused ones
  // beside them with the part that could not be read.
  // prettier-ignore
  it.each([
    // typed, read exactly as, a price above 0, written back, the part not read
    ['0.25', '0.25', true, '0.25', null],
    [' 0.25 ', '0.25', true, '0.25', null],
    // A French user's decimal comma reads as the dot does, whatever the desktop's language.
    ['0,25', '0.25', true, '0.25', null],
    ['0,3', '0.3', true, '0.3', null],
    [',5', '0.5', true, '0.5', null],
    ['1,', '1', true, '1', null],
    ['0.2500', '0.2500', true, '0.25', null],
    ['0.2516', '0.2516', true, '0.2516', null],
    ['0', '0', false, '0', null],
    ['0.00', '0.00', false, '0', null],
    // With its unit, as bills and suppliers write it.
    ['0,27 €', '0.27', true, '0.27', null],
    ['0,2700 €/kWh', '0.2700', true, '0.27', null],
    ['0,27 € TTC', '0.27', true, '0.27', null],
    ['0.27€', '0.27', true, '0.27', null],
    ['0,2700 €/kWh TTC', '0.2700', true, '0.27', null],
    ['0,27 € / kWh', '0.27', true, '0.27', null],
    ['0,27\u202f€', '0.27', true, '0.27', null],
    ['0,27 €/KWH ttc', '0.27', true, '0.27', null],
    // Refused.
    ['', null, false, null, null],
    ['abc', null, false, null, 'abc'],
    ['0.2.1', null, false, null, '.1'],
    ['0,2,1', null, false, null, ',1'],
    ['0,2O16', null, false, null, 'O16'],
    [',', null, false, null, ','],
    ['-1', null, false, null, '-1'],
    ['+1', null, false, null, '+1'],
    // No exponent: "1e400" would be an endless price.
    ['1e400', null, false, null, 'e400'],
    ['1e-1', null, false, null, 'e-1'],
    ['1E2', null, false, null, 'E2'],
    ['Infinity', null, false, null, 'Infinity'],
    ['0x10', null, false, null, 'x10'],
    ['1 000', null, false, null, '000'],
    // A unit other than the bill's, or the price before tax: not what the session cost.
    ['0,27 € HT', null, false, null, 'HT'],
    ['0,27 EUR', null, false, null, 'EUR'],
    ['0,27 euros', null, false, null, 'euros'],
    ['0,27 TTC', null, false, null, 'TTC'],
    ['€ 0,27', null, false, null, '€ 0,27'],
    ['0,27 €/MWh', null, false, null, '/MWh'],
    ['0,27 c€', null, false, null, 'c€'],
    ['27 cts', null, false, null, 'cts'],
    ['0,27 € TTC TTC', null, false, null, 'TTC'],
  ])('%j reads as %j (a price: %s)', (texte, lu, valable, ecrit, nonLu) => {
    const prix = lirePrix(texte)
    expect(prix && texteArrondi(prix, prix.e)).toBe(lu)
    expect(aUnPrix(prix)).toBe(valable)
    expect(prix && textePrix(prix)).toBe(ecrit)
    expect(lecturePrix(texte).erreur ?? null).toBe(nonLu)
  })

  it('costs the same for "0,3" as for "0.3", not ten times more', () => {
    const [s] = modeleSessions(
      [entree(0, '2025-03-05 10:00:00', '2025-03-05 11:00:00', 10)],
      MAINTENANT,
    )
    for (const texte of ['0,3', '0.3']) {
      const { lignes } = couts([s], { tarifs: [], prix: lirePrix(texte) })
      expect(texteCentimes(lignes.get(0).centimes)).toBe('3.00')
    }
  })
})

describe('the price in force for each session', () => {
  // Given out of order, one with a decimal comma.
  const tarifs = prixDates(['2025-08-01', '0,2516'], ['2025-02-01', '0.2016'])
  /** The price a session is costed at, as typed (null for none). */
  const prixDe = (s, tarification) => {
    const p = couts([s], tarification).details[s.cle].tarif?.prix.base
    return p ? texteArrondi(p, p.e) : null
  }
  const sessions = modeleSessions(
    [
      entree(0, '2025-01-31 10:00:00', '2025-01-31 11:00:00', 10), // before the list
      entree(1, '2025-01-31 23:00:00', '2025-02-01 01:00:00', 10), // ends on the change day
      entree(2, '2025-02-01 00:00:00', '2025-02-01 01:00:00', 10), // the change day
      entree(3, '2025-07-31 23:59:00', '2025-07-31 23:59:59', 10), // the day before the next change
      entree(4, '2000-01-01 00:00:00', '2025-08-20 10:00:00', 10), // ⚠️ filed under August
      entree(5, '2025-08-01 08:00:00', '2025-08-01 09:00:00', 16.34),
      entree(6, '2000-01-01 00:00:00', '2000-01-01 01:00:00', 10), // ⚠️ carried: August
    ],
    MAINTENANT,
  )

  it.each([
    [0, null],
    [1, '0.2016'],
    [2, '0.2016'],
    [3, '0.2016'],
    [4, '0.2516'],
    [5, '0.2516'],
    [6, '0.2516'],
  ])('session %i is costed at %j', (i, prix) => {
    expect(prixDe(sessions[i], { tarifs, prix: lirePrix('0.1') })).toBe(prix)
  })

  it('takes the price of the first day of its month for an estimated session', () => {
    const milieu = prixDates(['2025-08-01', '0.25'], ['2025-08-15', '0.30'])
    // Its end is on 20 August, but its start is not dated: it counts on 1 August.
    expect(texteArrondi(tarifEnVigueur(milieu, '2025-08-20').prix.base, 2)).toBe('0.30')
    expect(prixDe(sessions[4], { tarifs: milieu })).toBe('0.25')
  })

  it('costs each session at its own price, rounds each once, adds them, and lists the prices used', () => {
    const { total, tarifsUtilises } = couts(sessions, { tarifs }).sommes
    // 3 × (10 kWh × 0.2016 = 2.016 → 2.02), 2 × 2.516 → 2.52 and 16.34 × 0.2516 = 4.111144 → 4.11
    expect(texteCentimes(total.centimes)).toBe('15.21')
    expect(total.sansPrix).toBe(1)
    expect(tarifsUtilises.map((u) => [u.tarif.depuis, u.sessions, texteArrondi(u.kwh, 2)])).toEqual(
      [
        ['2025-02-01', 3, '30.00'],
        ['2025-08-01', 3, '36.34'],
      ],
    )
    expect(tarifsUtilises.map((u) => lignesPrixUtilise(u)[0])).toEqual([
      'À partir du 1 février 2025 : 0.2016 €/kWh — 3 sessions, 30.00 kWh',
      'À partir du 1 août 2025 : 0.2516 €/kWh — 3 sessions, 36.34 kWh',
    ])
    // Without its sessions, as the paper lists a tariff's first line.
    expect(tarifs.map(textePrixUtilise)).toEqual([
      'À partir du 1 février 2025 : 0.2016 €/kWh',
      'À partir du 1 août 2025 : 0.2516 €/kWh',
    ])
  })

  it('keeps the single price when no list is kept', () => {
    const seul = { tarifs: [], prix: lirePrix('0.25') }
    expect(prixDe(sessions[0], seul)).toBe('0.25')
    expect(prixDe(sessions[0], { tarifs: [], prix: lirePrix('0') })).toBeNull()
    expect(prixDe(sessions[0], { tarifs: [], prix: null })).toBeNull()
    // 16.34 kWh at 0.25 is 4.085, rounded up to 4.09 (a binary product gives 4.08)
    const { total } = couts([sessions[5]], seul).sommes
    expect([texteCentimes(total.centimes), total.sansPrix]).toEqual(['4.09', 0])
  })
})
