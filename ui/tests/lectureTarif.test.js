// A typed tariff as the panel reads it field by field: each option read and written back, what is said
// beside each field, the bounds of the list (a hundred tariffs, twelve ranges, 4,000 white and red
// days), and the supplier and offer.
import { describe, expect, it } from 'vitest'
import { lignesTarif } from '../src/tarifs/tarification.js'
import { lectureTarif, lireTarifs, saisieDeTarif } from '../src/tarifs/lectureTarifs.js'
import { cleDeJour, jourDeCle } from '../src/commun/calendrier.js'
import { PRIX_TEMPO } from './support/prixTempo.js'

const saisieHc = (plages) => ({
  depuis: '1 novembre 2025',
  option: 'heures-creuses',
  prix: { hp: '0,2700', hc: '0.2068' },
  plages,
})

const EXEMPLE_PLAGE =
  'Écrivez par exemple « 22:00-06:00 », « HC (1H30-8H00;12H30-14H00) » ou « 11:30-16:45 du 1 avril au 31 octobre ».'

describe('a typed tariff', () => {
  it('reads each option and writes it back as the same fields', () => {
    const saisies = [
      { depuis: '1er février 2025', option: 'base', prix: { base: '0,2016' } },
      saisieHc('22h-6h\n11:30-16:45 du 1 avril au 31 octobre'),
      {
        depuis: '01/09/2025',
        option: 'tempo',
        prix: PRIX_TEMPO,
        blancs: '13/01/2026, 12/01/2026',
        rouges: 'mercredi 14 janvier 2026',
      },
    ]
    for (const saisie of saisies) {
      const { tarif } = lectureTarif(saisie)
      expect(lectureTarif(saisieDeTarif(tarif)).tarif).toEqual(tarif)
    }
    expect(saisieDeTarif(lectureTarif(saisies[2]).tarif)).toMatchObject({
      depuis: '1 septembre 2025',
      blancs: '12/01/2026\n13/01/2026',
      rouges: '14/01/2026',
    })
    expect(lignesTarif(lectureTarif(saisies[1]).tarif)).toEqual([
      'À partir du 1 novembre 2025 : Heures creuses — HP 0.2700 €/kWh, HC 0.2068 €/kWh ; heures creuses 22:00–06:00, 11:30–16:45 du 1er avril au 31 octobre',
    ])
  })

  it.each([
    [
      'a date and a price that cannot be read',
      { depuis: '31 avril 2025', option: 'base', prix: { base: '0,2O16' } },
      [
        "Date d'effet illisible : « 31 avril 2025 » : ce jour n'existe pas au calendrier. Écrivez par exemple « 1 février 2025 ».",
        'Prix Base illisible : « 0,2O16 », « O16 » non compris. Écrivez un nombre sans signe, par exemple 0,2516 ou 0,2516 €/kWh.',
      ],
    ],
    [
      'a missing price and a signed one',
      { ...saisieHc('22:00-06:00'), prix: { hp: '-0.27' } },
      [
        'Prix HP illisible : « -0.27 ». Écrivez un nombre sans signe, par exemple 0,2516 ou 0,2516 €/kWh.',
        'Prix HC manquant.',
      ],
    ],
    [
      'no off-peak range',
      saisieHc('  \n '),
      ["Indiquez au moins une plage d'heures creuses, par exemple « 22:00-06:00 »."],
    ],
    [
      'a range that cannot be read',
      saisieHc('22:00-06:00\n22:00-25:00'),
      [`Plage 2 illisible : « 22:00-25:00 » : « 25:00 » n'est pas une heure. ${EXEMPLE_PLAGE}`],
    ],
    [
      'a day both white and red, and a day that cannot be read',
      {
        depuis: '2025-09-01',
        option: 'tempo',
        prix: { ...PRIX_TEMPO, rougeHc: '1e-1' },
        blancs: '14/01/2026\n15/01/2026',
        rouges: '14 janvier 2026; 16 janvler 2026',
      },
      [
        'Prix Rouge HC illisible : « 1e-1 », « e-1 » non compris. Écrivez un nombre sans signe, par exemple 0,2516 ou 0,2516 €/kWh.',
        'Jours rouges : « 16 janvler 2026 » : mois « janvler » inconnu.',
        'Le 14 janvier 2026 est à la fois dans les jours blancs et dans les jours rouges.',
      ],
    ],
    [
      'an unknown option',
      { depuis: '2025-09-01', option: 'ejp', prix: {} },
      ['Option tarifaire inconnue : choisissez Base, Heures creuses ou Tempo.'],
    ],
  ])('refuses %s', (_, saisie, erreurs) => {
    const lu = lectureTarif(saisie)
    expect([lu.tarif, lu.erreurs]).toEqual([undefined, erreurs])
  })

  it('keeps the dated list sorted, one tariff a day, each error numbered', () => {
    const { tarifs, erreurs } = lireTarifs([
      saisieHc('22:00-06:00'),
      { depuis: '1 février 2025', option: 'base', prix: { base: '0.2016' } },
      { depuis: '2025-11-01', option: 'base', prix: { base: '0.25' } },
      { depuis: '2025-12-01', option: 'base', prix: { base: '' } },
    ])
    expect(tarifs.map((t) => [t.depuis, t.option])).toEqual([
      ['2025-02-01', 'base'],
      ['2025-11-01', 'heures-creuses'],
    ])
    expect(erreurs).toEqual([
      'Tarif 3 : un autre tarif commence déjà le 1 novembre 2025.',
      'Tarif 4 : Prix Base manquant.',
    ])
  })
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
    expect(lectureTarif(tempo(jours(3000), jours(1000, 3000))).tarif.rouges).toHaveLength(1000)
    expect(
      lectureTarif(saisieHc(Array.from({ length: 12 }, (_, i) => `${i}h-${i}h30`).join(';'))).tarif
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
    const { tarif } = lectureTarif({ ...saisieHc('22:00-06:00'), fournisseur: `  ${fournisseur} ` })
    expect(tarif.fournisseur).toBe(fournisseur)
    expect(saisieDeTarif(tarif).fournisseur).toBe(fournisseur)
    expect(lignesTarif(tarif)).toEqual([
      'À partir du 1 novembre 2025 : Heures creuses — HP 0.2700 €/kWh, HC 0.2068 €/kWh ; heures creuses 22:00–06:00',
      `Fournisseur et offre : ${fournisseur}`,
    ])
    // None typed: none kept.
    expect(
      Object.hasOwn(
        lectureTarif({ ...saisieHc('22:00-06:00'), fournisseur: ' ' }).tarif,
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
