import { describe, expect, it } from 'vitest'
import { decimal, somme, texteArrondi, texteCentimes } from '../src/commun/argent.js'
import { couts } from './support/prixDates.js'
import { session } from './support/sessions.js'

describe('exact amounts', () => {
  it.each([
    // energy, price, expected cost: where the binary product and toFixed go wrong, and plain ones
    [16.34, 0.25, '4.09'],
    [4.085, 1, '4.09'],
    [0.125, 1, '0.13'],
    [2.675, 1, '2.68'],
    [1.005, 1, '1.01'],
    [10, 0.2, '2.00'],
    [12.34, '0,2016', '2.49'],
    [0.01, 0.25, '0.00'],
    [0.02, 0.25, '0.01'],
    [25497.45, 0.3, '7649.24'],
  ])('%s kWh at %s €/kWh costs %s €', (kwh, prix, attendu) => {
    const s = session('2025-03-05 10:00', '2025-03-05 11:00', String(kwh))
    const { lignes } = couts([s], { tarifs: [], prix: decimal(prix) })
    expect(texteCentimes(lignes.get(s.cle).centimes)).toBe(attendu)
  })

  it('rounds negative amounts away from zero as well', () => {
    expect(texteArrondi(decimal('-0.125'), 2)).toBe('-0.13')
    expect(texteArrondi(decimal('-0.124'), 2)).toBe('-0.12')
  })

  it('adds energies exactly', () => {
    const total = somme([0.1, 0.2, 12.34].map(decimal))
    expect(texteArrondi(total, 2)).toBe('12.64')
    expect(texteArrondi(somme([]), 2)).toBe('0.00')
  })

  it.each([
    ['0,25', '0.25'],
    [' 0.25 ', '0.25'],
    ['.5', '0.50'],
    ['3.', '3.00'],
    ['1e-2', '0.01'],
    [1e21, '1000000000000000000000.00'],
  ])('reads %j as a decimal', (texte, attendu) => {
    expect(texteArrondi(decimal(texte), 2)).toBe(attendu)
  })

  it.each([
    [''],
    ['abc'],
    ['.'],
    ['1,2,3'],
    ['1.2.3'],
    [NaN],
    [Infinity],
    [null],
    [undefined],
    [{}],
  ])('reads %j as no decimal', (valeur) => {
    expect(decimal(valeur)).toBeNull()
  })
})
