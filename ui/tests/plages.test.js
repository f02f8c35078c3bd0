// Off-peak ranges as the network operator states them and the user types them.
import { describe, expect, it } from 'vitest'
import { dansSaison, lirePlage, lirePlages, textePlage } from '../src/tarifs/plages.js'

const h = (heures, minutes = 0) => heures * 60 + minutes

describe('one range', () => {
  it.each([
    ['22:00-06:00', h(22), h(6), null, '22:00–06:00'],
    ['23h30–6h30', h(23, 30), h(6, 30), null, '23:30–06:30'],
    ['22h-6h', h(22), h(6), null, '22:00–06:00'],
    ['de 22 h 00 à 6 h 00', h(22), h(6), null, '22:00–06:00'],
    ['1:30 — 7:30', h(1, 30), h(7, 30), null, '01:30–07:30'],
    ['20:00-00:00', h(20), h(24), null, '20:00–24:00'],
    ['20:00-24:00', h(20), h(24), null, '20:00–24:00'],
    ['00:00-24:00', 0, h(24), null, '00:00–24:00'],
    [
      '11:30–16:45 du 1 avril au 31 octobre',
      h(11, 30),
      h(16, 45),
      { du: '04-01', au: '10-31' },
      '11:30–16:45 du 1er avril au 31 octobre',
    ],
    [
      '02:00-05:00 du 1er novembre au 31/03',
      h(2),
      h(5),
      { du: '11-01', au: '03-31' },
      '02:00–05:00 du 1er novembre au 31 mars',
    ],
  ])('reads %j', (texte, debut, fin, saison, ecrit) => {
    const plage = lirePlage(texte)
    expect(plage).toEqual({ debut, fin, saison })
    expect(textePlage(plage)).toBe(ecrit)
    // What the editor writes back reads as the same range.
    expect(lirePlage(ecrit)).toEqual(plage)
  })

  it.each([
    ['22:00'],
    ['25:00-06:00'],
    ['22:60-06:00'],
    ['24:00-06:00'],
    ['24:30-06:00'],
    ['06:00-06:00'],
    ['00:00-00:00'],
    ['22:00-06:00 du 31 avril au 31 octobre'],
    ['22:00-06:00 du 1 avril'],
    ['22:00-06:00 en été'],
    ['22:00 06:00'],
  ])('refuses %j', (texte) => {
    expect(lirePlage(texte)).toBeNull()
  })
})

describe('a typed list of ranges', () => {
  it('reads ranges one a line or separated by ";"', () => {
    const { plages, erreurs } = lirePlages(
      '23:30-06:30 ; 11:30-16:45 du 1 avril au 31 octobre\n\n  02:00-03:00  ',
    )
    expect(erreurs).toEqual([])
    expect(plages.map(textePlage)).toEqual([
      '23:30–06:30',
      '11:30–16:45 du 1er avril au 31 octobre',
      '02:00–03:00',
    ])
  })

  it('names each range it cannot read, with an example', () => {
    expect(lirePlages('22:00-06:00\n25:00-06:00; 12h-12h')).toEqual({
      plages: [{ debut: h(22), fin: h(6), saison: null }],
      erreurs: [
        'Plage 2 illisible : « 25:00-06:00 ». Écrivez par exemple « 22:00-06:00 » ou « 11:30-16:45 du 1 avril au 31 octobre ».',
        'Plage 3 illisible : « 12h-12h ». Écrivez par exemple « 22:00-06:00 » ou « 11:30-16:45 du 1 avril au 31 octobre ».',
      ],
    })
  })
})

describe('a season', () => {
  const ete = lirePlage('11:30-16:45 du 1 avril au 31 octobre')
  const hiver = lirePlage('02:00-05:00 du 1 novembre au 31 mars')

  it.each([
    [ete, '03-31', false],
    [ete, '04-01', true],
    [ete, '10-31', true],
    [ete, '11-01', false],
    // Over the new year.
    [hiver, '10-31', false],
    [hiver, '11-01', true],
    [hiver, '01-15', true],
    [hiver, '03-31', true],
    [hiver, '04-01', false],
    [lirePlage('22:00-06:00'), '07-14', true],
  ])('%j on %s: %s', (plage, jour, dedans) => {
    expect(dansSaison(plage, jour)).toBe(dedans)
  })
})
