// The cost of a session under French tariffs: its energy split into price classes by the stated
// assumption on when it flowed, each class at its price, exactly, rounded once to the cent.
import { describe, expect, it } from 'vitest'
import { texteArrondi, texteCentimes } from '../src/commun/argent.js'
import {
  clesUtilisees,
  coutSession,
  coutsDesSessions,
  lirePuissance,
  phraseRepartition,
  texteCouleurs,
  totaux,
} from '../src/tarifs/repartition.js'
import { lectureTarif } from '../src/tarifs/lectureTarifs.js'
import { modeleSessions } from '../src/sessions/sessions.js'
import { session } from './support/sessions.js'
import { PRIX_TEMPO } from './support/prixTempo.js'
import { flotReference } from './support/flotReference.js'

const tarif = (saisie) => {
  const lu = lectureTarif(saisie)
  if (!lu.tarif) throw new Error(lu.erreurs.join('\n'))
  return lu.tarif
}

const HC = tarif({
  depuis: '1 octobre 2025',
  option: 'heures-creuses',
  prix: { hp: '0.2700', hc: '0,2068' },
  plages: '22:00-06:00',
})
// The 2025 reform's kind of ranges: a night range and an afternoon one in summer only.
const HC_ETE = tarif({
  depuis: '1 octobre 2025',
  option: 'heures-creuses',
  prix: { hp: '0.2700', hc: '0.2068' },
  plages: '23h30–6h30 ; 11:30-16:45 du 1 avril au 31 octobre',
})
const TEMPO = tarif({
  depuis: '1 septembre 2025',
  option: 'tempo',
  prix: PRIX_TEMPO,
  blancs: '12/01/2026',
  rouges: 'mercredi 14 janvier 2026\nlundi 1er décembre 2025',
})

const PLEINE = { mode: 'pleine-puissance', puissance: { n: 74n, e: 1 } }
const PROGRAMMEE = { mode: 'programmee', puissance: { n: 74n, e: 1 } }
const REPARTIE = { mode: 'repartie', puissance: { n: 74n, e: 1 } }

/** [cost, "14.80 hp + 7.40 hc"] of a session: what a row shows. */
function montre(s, tarifs, repartition) {
  const r = coutSession(s, tarifs, repartition)
  return [
    r.centimes === null ? null : texteCentimes(r.centimes),
    r.classes.map((c) => `${c.energieTexte} ${c.cle}`).join(' + '),
  ]
}

describe('the worked examples', () => {
  const nuit = session('2025-11-03 20:00', '2025-11-04 07:00', '22.2')

  it.each([
    ['full power at 7.4 kW', PLEINE, '5.53', '14.80 hp + 7.40 hc'],
    ['programmed off-peak', PROGRAMMEE, '4.59', '22.20 hc'],
    // 480 and 180 of 660 minutes
    ['spread over the session', REPARTIE, '4.97', '6.05 hp + 16.15 hc'],
  ])('HP 0.2700, HC 0.2068, 22.2 kWh from 20:00 to 07:00, %s', (_, repartition, cout, classes) => {
    expect(montre(nuit, [HC], repartition)).toEqual([cout, classes])
  })

  it('Tempo: 14.8 kWh from 21:00 on a red day to 01:00, at 7.4 kW', () => {
    const s = session('2026-01-14 21:00', '2026-01-15 01:00', '14.8')
    expect(montre(s, [TEMPO], PLEINE)).toEqual(['6.39', '7.40 rougeHp + 7.40 rougeHc'])
    expect(coutSession(s, [TEMPO], PLEINE).joursTempo).toEqual([
      { jour: '2026-01-14', couleur: 'rouge' },
    ])
  })
})

describe('where the energy falls', () => {
  // prettier-ignore
  it.each([
    // Across midnight: the range that began the evening before still runs after midnight.
    ['after midnight in a range begun the day before', HC, '2025-11-04 02:00', '2025-11-04 03:00', '7.4', REPARTIE, '1.53', '7.40 hc'],
    ['across midnight, the range crossing it', HC_ETE, '2025-11-03 23:00', '2025-11-04 00:30', '9', REPARTIE, '2.05', '3.00 hp + 6.00 hc'],
    // The afternoon range on both sides of its season.
    ['on the last day of the season', HC_ETE, '2025-10-31 12:00', '2025-10-31 13:00', '7.4', REPARTIE, '1.53', '7.40 hc'],
    ['on the day after the season', HC_ETE, '2025-11-01 12:00', '2025-11-01 13:00', '7.4', REPARTIE, '2.00', '7.40 hp'],
    ['on the day before the season', HC_ETE, '2026-03-31 11:00', '2026-03-31 12:00', '7.4', REPARTIE, '2.00', '7.40 hp'],
    ['on the first day of the season', HC_ETE, '2026-04-01 11:00', '2026-04-01 12:00', '7.4', REPARTIE, '1.76', '3.70 hp + 3.70 hc'],
    // Tempo days run 06:00 to 06:00: 05:00–06:00 is the blue 13th's night, 06:00–07:00 the red 14th.
    ['across a Tempo day boundary, spread', TEMPO, '2026-01-14 05:00', '2026-01-14 07:00', '7.4', REPARTIE, '3.10', '3.70 bleuHc + 3.70 rougeHp'],
    ['across a Tempo day boundary, full power', TEMPO, '2026-01-14 05:00', '2026-01-14 07:00', '7.4', PLEINE, '0.98', '7.40 bleuHc'],
    ['a night after a red day, on a blue day', TEMPO, '2026-01-15 00:00', '2026-01-15 02:00', '7.4', PLEINE, '1.17', '7.40 rougeHc'],
    ['a white evening', TEMPO, '2026-01-12 21:00', '2026-01-12 23:00', '7.4', REPARTIE, '1.25', '3.70 blancHp + 3.70 blancHc'],
    // 30 kWh at 7.4 kW takes 243.24… minutes: the flow ends inside a minute.
    ['longer than a day, full power', HC, '2025-11-03 20:00', '2025-11-05 08:00', '30', PLEINE, '7.14', '14.80 hp + 15.20 hc'],
    // 1200 minutes peak, 960 off-peak: 16.666… and 13.333… kWh, shown adding up to 30.
    ['longer than a day, spread', HC, '2025-11-03 20:00', '2025-11-05 08:00', '30', REPARTIE, '7.26', '16.67 hp + 13.33 hc'],
    // Programmed: no off-peak minute in the session, so from the start.
    ['programmed with no off-peak minute', HC, '2025-11-03 12:00', '2025-11-03 14:00', '7.4', PROGRAMMEE, '2.00', '7.40 hp'],
    ['programmed, begun off-peak', HC, '2025-11-04 02:00', '2025-11-04 09:00', '37', PROGRAMMEE, '8.12', '7.40 hp + 29.60 hc'],
    // Programmed at 22:00 it would run past the 23:00 end: spread over the whole session.
    ['programmed, too short to deliver', HC, '2025-11-03 20:00', '2025-11-03 23:00', '14.8', PROGRAMMEE, '3.68', '9.87 hp + 4.93 hc'],
    ['full power, too short to deliver', HC, '2025-11-03 20:00', '2025-11-03 21:00', '14.8', PLEINE, '4.00', '14.80 hp'],
    // Under a minute, across 22:00: 30 s peak and 20 s off-peak (0.5 kWh would take 243 s at 7.4 kW).
    ['a session of zero minutes', HC, '2025-11-03 21:59:30', '2025-11-03 22:00:20', '0.5', PLEINE, '0.12', '0.30 hp + 0.20 hc'],
    ['a session of zero minutes off-peak', HC, '2025-11-03 22:00:00', '2025-11-03 22:00:50', '0.5', PLEINE, '0.10', '0.50 hc'],
    // No time at all: the minute it started in; 0.5 × 0.27 = 0.135, half away from zero.
    ['a session of no time', HC, '2025-11-03 21:59:30', '2025-11-03 21:59:30', '0.5', PLEINE, '0.14', '0.50 hp'],
    ['an end the station wrote before its start', HC, '2025-11-03 21:59:30', '2025-11-03 21:00:00', '0.5', REPARTIE, '0.14', '0.50 hp'],
    ['zero energy', HC, '2025-11-03 20:00', '2025-11-04 07:00', '0', PLEINE, '0.00', '0.00 hp + 0.00 hc'],
    // 0.005 + 0.005: each rounded alone they would show 0.02 for a 0.01 session.
    ['a hundredth split in two', HC, '2025-11-03 21:00', '2025-11-03 23:00', '0.01', REPARTIE, '0.00', '0.01 hp + 0.00 hc'],
    ['an energy of three decimals', HC, '2025-11-03 21:00', '2025-11-03 23:00', '12.345', REPARTIE, '2.94', '6.18 hp + 6.17 hc'],
  ])('%s', (_, t, debut, fin, energie, repartition, cout, classes) => {
    const s = session(debut, fin, energie)
    expect(montre(s, [t], repartition)).toEqual([cout, classes])
    // The classes' shares of the cost add up to it.
    const r = coutSession(s, [t], repartition)
    expect(r.classes.reduce((somme, c) => somme + c.centimes, 0n)).toBe(r.centimes)
  })

  it('shares the rounded cost out between the classes, not each class rounded alone', () => {
    // 0.8 × 0.27 = 0.216 and 0.8 × 0.2068 = 0.16544: alone they round to 0.22 + 0.17 = 0.39, while the
    // session costs 0.38144, so 0.38.
    const r = coutSession(session('2025-11-03 21:00', '2025-11-03 23:00', '1.6'), [HC], REPARTIE)
    expect([r.centimes, r.classes.map((c) => [c.cle, c.centimes])]).toEqual([
      38n,
      [
        ['hp', 22n],
        ['hc', 16n],
      ],
    ])
  })

  it('gives the exact energies, not the shown ones, to the cost', () => {
    const r = coutSession(session('2025-11-03 20:00', '2025-11-05 08:00', '30'), [HC], REPARTIE)
    // 30 × 1200 / 2160 = 50/3 kWh
    expect(r.classes.map((c) => [c.exacte.p, c.exacte.q])).toEqual([
      [50n, 3n],
      [40n, 3n],
    ])
    expect(r.classes.map((c) => c.prix)).toEqual([HC.prix.hp, HC.prix.hc])
  })
})

describe('a session whose start the station could not date', () => {
  const base = tarif({ depuis: '2025-01-01', option: 'base', prix: { base: '0.2516' } })

  it.each([
    ['off-peak option: the peak price', [HC], '2025-11-20 10:00', '2.70', '10.00 hp'],
    ['Tempo, filed on a red day', [TEMPO], '2025-12-20 10:00', '7.06', '10.00 rougeHp'],
    // Filed on the 1st of its month, blue; its first hours belong to a blue 31 December.
    ['Tempo, filed on a blue day', [TEMPO], '2026-01-20 10:00', '1.61', '10.00 bleuHp'],
    ['Base', [base], '2025-11-20 10:00', '2.52', '10.00 base'],
  ])('%s', (_, tarifs, fin, cout, classes) => {
    const s = session('2000-01-01 00:03', fin, '10', { instable: true })
    expect(montre(s, tarifs, PLEINE)).toEqual([cout, classes])
    expect(coutSession(s, tarifs, PLEINE).prixMaximal).toBe(true)
  })

  it('costs a red day at its own highest price when its night began on a red day', () => {
    const rouges = tarif({
      depuis: '1 septembre 2025',
      option: 'tempo',
      prix: { ...PRIX_TEMPO, bleuHp: '0.1000' },
      rouges: '2025-12-31',
    })
    // 1 January's first six hours are red off-peak (0.1575), above its blue peak (0.1000).
    const s = session('2000-01-01 00:03', '2026-01-05 10:00', '10', { instable: true })
    expect(montre(s, [rouges], PLEINE)).toEqual(['1.58', '10.00 rougeHc'])
  })
})

describe('a stamp that dates nothing', () => {
  // The station's own entries, through the page's model: the clock reset during the session (an end in
  // 2000 after a start in 2025), or a day the month does not have. Each is costed whole at the highest
  // price of its filing day, as the ⚠️ rows are, whatever the split.
  const entree = (debut, fin) => ({ index: 1, debut, fin, energie: 10 })
  const blancs = tarif({
    depuis: '1 septembre 2025',
    option: 'tempo',
    prix: PRIX_TEMPO,
    blancs: '30/11/2025',
    rouges: '01/12/2025',
  })
  // prettier-ignore
  it.each([
    ['an end in 2000 after a start in November', [HC], '2025-11-20 21:30:00', '2000-01-01 00:10:00', '2025-11-20', '2.70', '10.00 hp'],
    ['an end on 31 November, filed on the 30th', [HC], '2025-11-30 21:30:00', '2025-11-31 01:00:00', '2025-11-30', '2.70', '10.00 hp'],
    // Filed on the white 30 November: its peak, above the blue night that opens the day.
    ['the same under Tempo', [blancs], '2025-11-30 21:30:00', '2025-11-31 01:00:00', '2025-11-30', '1.87', '10.00 blancHp'],
    ['a start on 31 November, its end on a red 1 December', [blancs], '2025-11-31 23:00:00', '2025-12-01 01:00:00', '2025-12-01', '7.06', '10.00 rougeHp'],
  ])('%s', (_, tarifs, debut, fin, jour, cout, classes) => {
    const [s] = modeleSessions([entree(debut, fin)], new Date(Date.UTC(2026, 0, 1)))
    expect(s.jourClasse).toBe(jour)
    for (const repartition of [PLEINE, PROGRAMMEE, REPARTIE]) {
      expect(montre(s, tarifs, repartition)).toEqual([cout, classes])
      expect(coutSession(s, tarifs, repartition).prixMaximal).toBe(true)
    }
  })
})

describe('costs once, sums on a switch', () => {
  const BASE = tarif({ depuis: '1 février 2025', option: 'base', prix: { base: '0.2016' } })
  const HC_15 = tarif({
    depuis: '15 février 2025',
    option: 'heures-creuses',
    prix: { hp: '0.2700', hc: '0.2068' },
    plages: '22:00-06:00',
  })
  // A change of tariff on 15 February: each session at the tariff of its filing day.
  const sessions = [
    session('2025-01-20 20:00', '2025-01-20 23:00', '10', { cle: 0 }), // before any tariff
    session('2025-02-14 20:00', '2025-02-14 23:00', '22.2', { cle: 1 }), // Base
    session('2025-02-14 22:00', '2025-02-15 01:00', '22.2', { cle: 2 }), // filed on the 15th
    session('2025-02-15 20:00', '2025-02-15 23:00', '22.2', { cle: 3 }),
    session('2000-01-01 00:00', '2025-03-10 08:00', '10', { cle: 4, instable: true }),
    session('2025-03-03 20:00', '2025-03-04 07:00', '22.2', { cle: 5 }),
    session('2025-03-05 20:00', '2025-03-06 07:00', '22.2', { cle: 6 }),
  ]
  const couts = coutsDesSessions(sessions, { tarifs: [BASE, HC_15], prix: 0.5 }, REPARTIE)

  it('costs each session at the tariff in force on its filing day', () => {
    expect(couts.map((c) => c.centimes && texteCentimes(c.centimes))).toEqual([
      null,
      '4.48', // 22.2 × 0.2016 = 4.47552
      '4.59',
      '5.53', // 120 min peak, 60 off-peak: 14.8 × 0.27 + 7.4 × 0.2068
      '2.70',
      '4.97',
      '4.97',
    ])
  })

  it('adds the rounded costs and the shown energies and costs per class, per month and in all', () => {
    const t = totaux(sessions, couts)
    const vue = (x) => [
      x.sessions,
      x.sansPrix,
      x.prixMaximal,
      texteCentimes(x.centimes),
      x.classes.map((c) => `${c.energieTexte} ${c.cle} ${c.coutTexte}`).join(' + '),
    ]
    expect(t.mois.map((m) => [m.mois, ...vue(m)])).toEqual([
      ['2025-01', 1, 1, 0, '0.00', ''],
      ['2025-02', 3, 0, 0, '14.60', '22.20 base 4.48 + 14.80 hp 4.00 + 29.60 hc 6.12'],
      // The rows show 6.05 + 6.05 + 10.00 HP and 16.15 × 2 HC: the exact sums would round to
      // 22.11 and 32.29, which the printed rows do not add up to.
      ['2025-03', 3, 0, 1, '12.64', '22.10 hp 5.96 + 32.30 hc 6.68'],
    ])
    // Each class's cost is the sum of the months' (4.00 + 5.96, 6.12 + 6.68), and the classes add up
    // to the total: 4.48 + 9.96 + 12.80 = 27.24.
    expect(vue(t.total)).toEqual([
      7,
      1,
      1,
      '27.24',
      '22.20 base 4.48 + 36.90 hp 9.96 + 61.90 hc 12.80',
    ])
  })

  it('lists the tariffs used with their sessions', () => {
    const t = totaux(sessions, couts)
    expect(t.tarifsUtilises.map((u) => [u.tarif.depuis, u.sessions, u.lignes])).toEqual([
      ['2025-02-01', 1, ['À partir du 1 février 2025 : Base — 0.2016 €/kWh']],
      [
        '2025-02-15',
        5,
        [
          'À partir du 15 février 2025 : Heures creuses — HP 0.2700 €/kWh, HC 0.2068 €/kWh ; heures creuses 22:00–06:00',
        ],
      ],
    ])
  })

  it('counts only the sessions it is given (a period, left-out sessions removed)', () => {
    const t = totaux([sessions[3], sessions[5]], couts)
    expect([t.total.sessions, texteCentimes(t.total.centimes)]).toEqual([2, '10.50'])
    expect(totaux([], couts).total).toMatchObject({ sessions: 0, centimes: 0n, classes: [] })
  })

  it('lists the white and red days the energy was costed on', () => {
    const tempo = [
      session('2026-01-12 21:00', '2026-01-12 23:00', '7.4', { cle: 0 }), // white
      session('2026-01-14 21:00', '2026-01-15 01:00', '14.8', { cle: 1 }), // red
      session('2026-01-15 10:00', '2026-01-15 11:00', '7.4', { cle: 2 }), // blue
    ]
    const couts = coutsDesSessions(tempo, { tarifs: [TEMPO] }, PLEINE)
    const t = totaux(tempo, couts)
    expect(t.tarifsUtilises.map((u) => [u.blancs, u.rouges, u.lignes])).toEqual([
      [
        ['2026-01-12'],
        ['2026-01-14'],
        [
          'À partir du 1 septembre 2025 : Tempo — Bleu HP 0.1612 €/kWh, Bleu HC 0.1325 €/kWh, Blanc HP 0.1871 €/kWh, Blanc HC 0.1499 €/kWh, Rouge HP 0.7060 €/kWh, Rouge HC 0.1575 €/kWh ; heures creuses 22:00–06:00, jour Tempo de 06:00 à 06:00',
          'Jours blancs : 12 janvier 2026',
          'Jours rouges : 14 janvier 2026',
        ],
      ],
    ])
    // The CSV's columns and each row's colour.
    expect(clesUtilisees(tempo, couts)).toEqual(['bleuHp', 'blancHp', 'rougeHp', 'rougeHc'])
    expect(couts.map(texteCouleurs)).toEqual(['blanc', 'rouge', 'bleu'])
  })

  it('names both colours of a session across a Tempo day boundary', () => {
    const s = session('2026-01-14 05:00', '2026-01-14 07:00', '7.4')
    expect(texteCouleurs(coutSession(s, [TEMPO], REPARTIE))).toBe('bleu, rouge')
    expect(texteCouleurs(coutSession(s, [HC], REPARTIE))).toBe('')
  })

  it('costs with the price field as Base when no tariff is dated', () => {
    const s = [session('2025-03-03 20:00', '2025-03-03 23:00', '16.34')]
    // 16.34 × 0.25 = 4.085, which a binary product would show as 4.08
    const [c] = coutsDesSessions(s, { tarifs: [], prix: 0.25 })
    expect([texteCentimes(c.centimes), c.classes.map((x) => x.cle)]).toEqual(['4.09', ['base']])
    expect(coutsDesSessions(s, { tarifs: [], prix: 0 })[0].centimes).toBeNull()
  })
})

describe('the split as the user states it', () => {
  it.each([
    ['7,4', '7.4'],
    [' 11 ', '11'],
    ['3.70', '3.70'],
  ])('reads the power %j', (texte, lu) => {
    const { ok: puissance } = lirePuissance(texte)
    expect(texteArrondi(puissance, puissance.e)).toBe(lu)
  })

  it.each([[''], ['0'], ['0,0'], ['-7.4'], ['7.4 kW'], ['1e1'], ['7,4 €'], ['7.4€']])(
    'refuses the power %j',
    (t) => {
      expect(lirePuissance(t)).toEqual({
        erreur: `Puissance illisible : « ${t.trim()} ». Écrivez une puissance en kW au-dessus de 0, par exemple 7,4.`,
      })
    },
  )

  it('says the split in one sentence, with its power', () => {
    expect(phraseRepartition({ mode: 'pleine-puissance', puissance: { n: 110n, e: 1 } })).toBe(
      "Répartition supposée de l'énergie : la borne n'enregistrant que le début, la fin et l'énergie des sessions, chaque session est comptée à pleine puissance (11.0 kW) dès le branchement jusqu'à ce que son énergie soit délivrée, ou répartie uniformément sur toute sa durée si elle est trop courte pour cela.",
    )
    expect(phraseRepartition(PROGRAMMEE)).toContain('(7.4 kW) à partir de sa première minute')
    expect(phraseRepartition(REPARTIE)).toContain('répartie uniformément du branchement à la fin')
  })
})

describe('exact stamps', () => {
  // 7.4 kWh from 21:00:59 to 23:00:00 under HP/HC 22:00–06:00. From 21:00:00 it would be 7.40 kWh HP
  // at full power; from 21:00:59, the hour at 7.4 kW ends at 22:00:59: 3541 s peak, 59 s off-peak.
  it.each([
    ['full power, from its exact second', '21:00:59', PLEINE, '1.99', '7.28 hp + 0.12 hc'],
    ['full power, a whole minute as before', '21:00:00', PLEINE, '2.00', '7.40 hp'],
    // 3541 of 7141 s peak, 3600 off-peak.
    ['spread, from its exact second', '21:00:59', REPARTIE, '1.76', '3.67 hp + 3.73 hc'],
    ['spread, a whole minute as before', '21:00:00', REPARTIE, '1.76', '3.70 hp + 3.70 hc'],
    // The hour from 22:00:00 fits before 23:00:00 exactly.
    ['programmed, from its exact second', '21:00:59', PROGRAMMEE, '1.53', '7.40 hc'],
    ['programmed, a whole minute as before', '21:00:00', PROGRAMMEE, '1.53', '7.40 hc'],
  ])('%s', (_, heure, repartition, cout, classes) => {
    const s = session(`2025-11-03 ${heure}`, '2025-11-03 23:00:00', '7.4')
    expect(montre(s, [HC], repartition)).toEqual([cout, classes])
  })

  // prettier-ignore
  it.each([
    // The flow's last second falls inside a minute of another class.
    ['an end at its exact second', HC, '2025-11-03 20:00:00', '2025-11-03 22:00:30', '14.8', REPARTIE, '3.99', '14.74 hp + 0.06 hc'],
    ['a start and an end inside the same minute', HC, '2025-11-03 21:59:10', '2025-11-03 21:59:50', '0.2', REPARTIE, '0.05', '0.20 hp'],
    // Begun off-peak: from its own second, 1755 s off-peak up to 06:00, 1845 s peak after.
    ['programmed, begun off-peak at an odd second', HC, '2025-11-04 05:30:45', '2025-11-04 08:00:00', '7.4', PROGRAMMEE, '1.77', '3.79 hp + 3.61 hc'],
    // A second the station wrote as 61 is one minute and one second: 06:00:01 on a red day.
    ['a second past 59', TEMPO, '2026-01-14 05:59:61', '2026-01-14 07:00:01', '7.4', REPARTIE, '5.22', '7.40 rougeHp'],
  ])('%s', (_, t, debut, fin, energie, repartition, cout, classes) => {
    expect(montre(session(debut, fin, energie), [t], repartition)).toEqual([cout, classes])
  })

  describe('agrees with an independent second-by-second reference', () => {
    // A fixed pseudo-random sequence, so every run checks the same sessions.
    let graine = 20251103
    const hasard = (n) => {
      graine = (graine * 1103515245 + 12345) % 2 ** 31
      return Math.floor((graine / 2 ** 31) * n)
    }
    const deux = (n) => String(n).padStart(2, '0')
    const texte = (ms, seconde) => {
      const d = new Date(ms)
      return `${d.getUTCFullYear()}-${deux(d.getUTCMonth() + 1)}-${deux(d.getUTCDate())} ${deux(d.getUTCHours())}:${deux(d.getUTCMinutes())}:${deux(seconde ?? d.getUTCSeconds())}`
    }
    const DEPUIS = Date.UTC(2025, 9, 1)
    // Evenings into nights, short ones across a class change, and ones over a day or two; any second,
    // now and then one the station wrote past 59.
    const entrees = Array.from({ length: 2000 }, (_, index) => {
      const debut = DEPUIS + hasard(200) * 86400000 + hasard(86400) * 1000
      const sorte = hasard(10)
      const duree =
        sorte < 3 ? hasard(180) : sorte < 8 ? hasard(8 * 3600) : 8 * 3600 + hasard(40 * 3600)
      const fin = debut + duree * 1000
      const energie = (hasard(4000) / 100).toFixed(hasard(5) === 0 ? 3 : 2)
      const debutTexte =
        hasard(50) === 0 && new Date(debut).getUTCSeconds() < 6
          ? texte(debut - 60000, 60 + new Date(debut).getUTCSeconds())
          : texte(debut)
      return { index, debut: debutTexte, fin: texte(fin), energie: Number(energie) }
    })
    const sessions = modeleSessions(entrees, new Date(Date.UTC(2026, 5, 1)))
    const blancs = Array.from({ length: 40 }, () =>
      texte(DEPUIS + hasard(200) * 86400000).slice(0, 10),
    )
    const rouges = Array.from({ length: 20 }, () =>
      texte(DEPUIS + hasard(200) * 86400000).slice(0, 10),
    ).filter((j) => !blancs.includes(j))
    const OPTIONS = [
      ['Base', tarif({ depuis: '1 septembre 2025', option: 'base', prix: { base: '0.2516' } })],
      ['Heures creuses', HC_ETE],
      [
        'Tempo',
        tarif({
          depuis: '1 septembre 2025',
          option: 'tempo',
          prix: PRIX_TEMPO,
          blancs: [...new Set(blancs)].join('\n'),
          rouges: [...new Set(rouges)].join('\n'),
        }),
      ],
    ]
    const MODES = [
      PLEINE,
      PROGRAMMEE,
      REPARTIE,
      { mode: 'pleine-puissance', puissance: { n: 22n, e: 0 } },
      { mode: 'programmee', puissance: { n: 37n, e: 1 } },
    ]

    it('generates sessions of odd seconds, all dated', () => {
      expect(sessions.every((s) => typeof s.minutes === 'number')).toBe(true)
      expect(sessions.filter((s) => s.debut.seconde % 60 !== 0).length).toBeGreaterThan(1900)
      expect(sessions.filter((s) => s.debut.seconde > 59).length).toBeGreaterThan(0)
    })

    it.each(
      OPTIONS.flatMap(([nom, t]) =>
        MODES.map((r) => [nom, r.mode, `${texteArrondi(r.puissance, r.puissance.e)} kW`, t, r]),
      ),
    )(
      '%s, %s at %s',
      (_, __, ___, t, repartition) => {
        // Each session's exact energy per class ("cle p/q", sorted) and Tempo days; the first few
        // that differ are shown.
        const ecarts = []
        for (const s of sessions) {
          const r = coutSession(s, [t], repartition)
          const reference = flotReference(s, t, repartition)
          const vu = [
            r.classes.map((c) => `${c.cle} ${c.exacte.p}/${c.exacte.q}`).sort(),
            r.joursTempo.map((j) => `${j.jour} ${j.couleur}`).sort(),
          ]
          const attendu = [
            [...reference.energies].map(([cle, f]) => `${cle} ${f.p}/${f.q}`).sort(),
            [...reference.jours].sort(),
          ]
          if (JSON.stringify(vu) !== JSON.stringify(attendu)) {
            ecarts.push({ debut: s.debutTexte, fin: s.finTexte, vu, attendu })
          }
        }
        expect(ecarts.slice(0, 3)).toEqual([])
      },
      // Thousands of sessions counted minute by minute: a slow machine needs more than the default.
      60000,
    )

    // Sessions of four days to a few weeks, whose whole days the page counts instead of walking them:
    // across a new year, the leap day, the summer range's first and last days and Tempo's coloured days;
    // energies large enough for the flow at 7.4 kW to last days too.
    const longues = modeleSessions(
      [
        ['2025-12-27 19:13:07', '2026-01-16 07:41:59', 180.25],
        ['2028-02-20 21:00:30', '2028-03-03 06:10:00', 955.5],
        ['2026-03-25 12:00:01', '2026-04-08 12:00:00', 12.5],
        ['2026-10-24 23:59:59', '2026-11-06 00:00:01', 2200],
        ['2026-01-09 06:00:00', '2026-01-13 05:59:59', 640],
        ['2025-11-30 05:59:00', '2025-12-04 06:01:00', 9.99],
      ].map(([debut, fin, energie], index) => ({ index, debut, fin, energie })),
      new Date(Date.UTC(2029, 0, 1)),
    )
    const premierDernier = (jours) => {
      const tries = [...jours].map((j) => j.slice(0, 10)).sort()
      return [tries[0], tries.at(-1)]
    }
    it.each(
      [...OPTIONS, ['Heures creuses sans saison', HC]].flatMap(([nom, t]) =>
        MODES.slice(0, 3).map((r) => [nom, r.mode, t, r]),
      ),
    )('a session of days to weeks, %s, %s', (_, __, t, repartition) => {
      for (const s of longues) {
        const r = coutSession(s, [t], repartition)
        const reference = flotReference(s, t, repartition)
        expect(
          r.classes.map((c) => `${c.cle} ${c.exacte.p}/${c.exacte.q}`).sort(),
          s.debutTexte,
        ).toEqual([...reference.energies].map(([cle, f]) => `${cle} ${f.p}/${f.q}`).sort())
        // Its white and red days all listed; its blue ones only on its first and last Tempo days.
        const [premier, dernier] = premierDernier(reference.jours)
        expect(r.joursTempo.map((j) => `${j.jour} ${j.couleur}`).sort(), s.debutTexte).toEqual(
          [...reference.jours]
            .filter((j) => !j.endsWith('bleu') || j.startsWith(premier) || j.startsWith(dernier))
            .sort(),
        )
      }
    })
  })
})
