// The tariff options: a typed tariff read into the dated list, and the price class of each stretch of
// the wall clock.
import { describe, expect, it } from 'vitest'
import { texteArrondi } from '../src/commun/argent.js'
import { minuteAbsolue } from '../src/commun/horloge.js'
import {
  lignesTarif,
  lireTarif,
  lireTarifs,
  prixMaximalDuJour,
  saisieDeTarif,
  segments,
} from '../src/tarifs/tarification.js'
import { champs } from './support/sessions.js'
import { PRIX_TEMPO } from './support/prixTempo.js'

const saisieHc = (plages) => ({
  depuis: '1 novembre 2025',
  option: 'heures-creuses',
  prix: { hp: '0,2700', hc: '0.2068' },
  plages,
})

const minute = (texte) => minuteAbsolue(champs(texte))

const EXEMPLE_PLAGE =
  'Écrivez par exemple « 22:00-06:00 », « HC (1H30-8H00;12H30-14H00) » ou « 11:30-16:45 du 1 avril au 31 octobre ».'

/** The stretches of [debut, fin) as "HH:MM–HH:MM cle [jour]" texts. */
function decoupe(tarif, debut, fin) {
  const hm = (m) => {
    const j = ((m % 1440) + 1440) % 1440
    return `${String(Math.floor(j / 60)).padStart(2, '0')}:${String(j % 60).padStart(2, '0')}`
  }
  return segments(tarif, minute(debut), minute(fin)).map(
    (s) => `${hm(s.debut)}–${hm(s.fin)} ${s.cle}${s.jour ? ` ${s.jour}` : ''}`,
  )
}

describe('the price class of each stretch', () => {
  it('merges overlapping ranges and counts a range from the day it starts', () => {
    const t = lireTarif(saisieHc('22:00-06:00\n23:30-06:30\n05:00-07:00')).tarif
    expect(decoupe(t, '2025-11-03 20:00', '2025-11-04 08:00')).toEqual([
      '20:00–22:00 hp',
      '22:00–07:00 hc',
      '07:00–08:00 hp',
    ])
  })

  it('applies a seasonal range on the days of its season only', () => {
    const t = lireTarif(saisieHc('02:00-06:00; 11:30-16:45 du 1 avril au 31 octobre')).tarif
    expect(decoupe(t, '2026-03-31 10:00', '2026-04-01 17:00')).toEqual([
      '10:00–02:00 hp',
      '02:00–06:00 hc',
      '06:00–11:30 hp',
      '11:30–16:45 hc',
      '16:45–17:00 hp',
    ])
  })

  it('colours Tempo stretches by the day that began at 06:00', () => {
    const t = lireTarif({
      depuis: '2025-09-01',
      option: 'tempo',
      prix: PRIX_TEMPO,
      blancs: '13/01/2026',
      rouges: '14/01/2026',
    }).tarif
    expect(decoupe(t, '2026-01-13 05:00', '2026-01-15 07:00')).toEqual([
      '05:00–06:00 bleuHc 2026-01-12',
      '06:00–22:00 blancHp 2026-01-13',
      '22:00–06:00 blancHc 2026-01-13',
      '06:00–22:00 rougeHp 2026-01-14',
      '22:00–06:00 rougeHc 2026-01-14',
      '06:00–07:00 bleuHp 2026-01-15',
    ])
  })

  it.each([
    // The off-peak price above the peak one: the highest is still the highest.
    [{ hp: '0.20', hc: '0.30' }, 'hc', '0.30'],
    [{ hp: '0.30', hc: '0.20' }, 'hp', '0.30'],
    [{ hp: '0.3', hc: '0.30' }, 'hp', '0.3'],
  ])('finds the highest price of a day among %j', (prix, cle, texte) => {
    const t = lireTarif({ ...saisieHc('22:00-06:00'), prix }).tarif
    const max = prixMaximalDuJour(t, '2025-11-20')
    expect([max.cle, texteArrondi(max.prix, max.prix.e)]).toEqual([cle, texte])
  })
})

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
      const { tarif } = lireTarif(saisie)
      expect(lireTarif(saisieDeTarif(tarif)).tarif).toEqual(tarif)
    }
    expect(saisieDeTarif(lireTarif(saisies[2]).tarif)).toMatchObject({
      depuis: '1 septembre 2025',
      blancs: '12/01/2026\n13/01/2026',
      rouges: '14/01/2026',
    })
    expect(lignesTarif(lireTarif(saisies[1]).tarif)).toEqual([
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
    expect(lireTarif(saisie)).toEqual({ erreurs })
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
