// A typed tariff as the panel reads it field by field: what is said beside each field, the bounds of
// the list (a hundred tariffs, twelve ranges, 4,000 white and red days), and the supplier and offer.
import { describe, expect, it } from 'vitest'
import {
  lectureTarif,
  lignesTarif,
  lireTarif,
  lireTarifs,
  saisieDeTarif,
} from '../src/tarifs/tarification.js'
import { cleDeJour, jourDeCle } from '../src/commun/calendrier.js'
import { PRIX_TEMPO } from './support/prixTempo.js'

const saisieHc = (plages) => ({
  depuis: '1 novembre 2025',
  option: 'heures-creuses',
  prix: { hp: '0,2700', hc: '0.2068' },
  plages,
})

describe('what the panel says beside each field, and the bounds of the list', () => {
  const base = (prix, autres = {}) => ({
    depuis: '1 janvier 2026',
    option: 'base',
    prix: { base: prix },
    ...autres,
  })
  // `n` days from 1 January 2030, as the panel's lists write them.
  const jours = (n, depuis = 0) =>
    Array.from({ length: n }, (_, i) => {
      const [a, m, j] = cleDeJour(jourDeCle('2030-01-01') + depuis + i).split('-')
      return `${j}/${m}/${a}`
    }).join('\n')
  const tempo = (blancs, rouges) => ({
    depuis: '1 septembre 2025',
    option: 'tempo',
    prix: PRIX_TEMPO,
    blancs,
    rouges,
  })

  // prettier-ignore
  it.each([
    // the typed tariff, the field, what is said beside it
    ['a price of 0', base('0'), 'prix.base', 'Prix Base nul : « 0 ». Un tarif a un prix au-dessus de 0.'],
    ['a price of 0 with its unit', base('0,00 €/kWh'), 'prix.base', 'Prix Base nul : « 0,00 €/kWh ». Un tarif a un prix au-dessus de 0.'],
    ['a price before tax', base('0,20 € HT'), 'prix.base', 'Prix Base illisible : « 0,20 € HT », « HT » non compris. Écrivez un nombre sans signe, par exemple 0,2516 ou 0,2516 €/kWh.'],
    ['no date', { ...base('0.2'), depuis: ' ' }, 'depuis', "Date d'effet manquante. Écrivez par exemple « 1 février 2025 »."],
    ['a date of the last century', { ...base('0.2'), depuis: '1 janvier 1999' }, 'depuis', "Date d'effet illisible : « 1 janvier 1999 » : l'année 1999 n'est pas entre 2000 et 2099. Écrivez par exemple « 1 février 2025 »."],
    ['thirteen ranges', saisieHc(Array.from({ length: 13 }, (_, i) => `${i}h-${i}h30`).join('\n')), 'plages', "13 plages d'heures creuses : un tarif en compte au plus 12."],
    ['4,001 white and red days', tempo(jours(4000), jours(1, 4000)), 'rouges', '4\u202f001 jours blancs ou rouges : un tarif en compte au plus 4\u202f000.'],
    ['a supplier past 200 characters', base('0.2', { fournisseur: 'x'.repeat(201) }), 'fournisseur', 'Fournisseur et offre : 200 caractères au plus.'],
  ])('%s', (_, saisie, champ, texte) => {
    const lu = lectureTarif(saisie)
    const [a, b] = champ.split('.')
    expect(b ? lu.champs[a][b] : lu.champs[a]).toBe(texte)
    expect(lu.erreurs).toEqual([texte])
    expect(lu.tarif).toBeUndefined()
  })

  it('takes 4,000 white and red days and twelve ranges', () => {
    expect(lireTarif(tempo(jours(3000), jours(1000, 3000))).tarif.rouges).toHaveLength(1000)
    expect(
      lireTarif(saisieHc(Array.from({ length: 12 }, (_, i) => `${i}h-${i}h30`).join(';'))).tarif
        .plages,
    ).toHaveLength(12)
  })

  it('takes a hundred tariffs and refuses the next one by its number', () => {
    const saisies = Array.from({ length: 101 }, (_, i) => ({
      depuis: cleDeJour(jourDeCle('2026-01-01') + i),
      option: 'base',
      prix: { base: '0.2' },
    }))
    const { tarifs, erreurs } = lireTarifs(saisies)
    expect(tarifs).toHaveLength(100)
    expect(erreurs).toEqual(['Tarif 101 : la liste compte au plus 100 tarifs : retirez-en un.'])
  })

  it('keeps the supplier and offer of a tariff, writes it back and prints it under the tariff', () => {
    const fournisseur = 'Fournisseur X — offre Heures creuses, facture du 12/01/2026'
    const { tarif } = lireTarif({ ...saisieHc('22:00-06:00'), fournisseur: `  ${fournisseur} ` })
    expect(tarif.fournisseur).toBe(fournisseur)
    expect(saisieDeTarif(tarif).fournisseur).toBe(fournisseur)
    expect(lignesTarif(tarif)).toEqual([
      'À partir du 1 novembre 2025 : Heures creuses — HP 0.2700 €/kWh, HC 0.2068 €/kWh ; heures creuses 22:00–06:00',
      `Fournisseur et offre : ${fournisseur}`,
    ])
    // None typed: none kept.
    expect(
      Object.hasOwn(
        lireTarif({ ...saisieHc('22:00-06:00'), fournisseur: ' ' }).tarif,
        'fournisseur',
      ),
    ).toBe(false)
  })

  it('reads a tariff again only when a text of its option changes', () => {
    const saisie = tempo(jours(200), '')
    const lu = lectureTarif(saisie)
    saisie.plages = 'sans effet sur un tarif Tempo'
    expect(lectureTarif(saisie)).toBe(lu)
    saisie.rouges = jours(1, 300)
    const relu = lectureTarif(saisie)
    expect(relu).not.toBe(lu)
    expect(relu.tarif.rouges).toEqual([cleDeJour(jourDeCle('2030-01-01') + 300)])
    saisie.option = 'base'
    expect(lectureTarif(saisie).champs.prix.base).toBe('Prix Base manquant.')
  })
})
