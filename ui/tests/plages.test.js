// Off-peak ranges as the network operator states them and the user types them.
import { describe, expect, it } from 'vitest'
import { dansSaison, lecturePlage, lirePlages, textePlage } from '../src/tarifs/plages.js'

const h = (heures, minutes = 0) => heures * 60 + minutes

const EXEMPLE =
  'Écrivez par exemple « 22:00-06:00 », « HC (1H30-8H00;12H30-14H00) » ou « 11:30-16:45 du 1 avril au 31 octobre ».'

describe('one range', () => {
  const plage = (debut, fin, saison, ecrit) => ({ debut, fin, saison, ecrit })
  // Every form a range is written in on bills, by the network operator and by hand, and the refused
  // ones beside them: what could not be read is named.
  // prettier-ignore
  it.each([
    // typed → the range and how the editor writes it back, or why not
    ['22:00-06:00', plage(h(22), h(6), null, '22:00–06:00')],
    ['23h30–6h30', plage(h(23, 30), h(6, 30), null, '23:30–06:30')],
    ['22h-6h', plage(h(22), h(6), null, '22:00–06:00')],
    ['22H00-6H00', plage(h(22), h(6), null, '22:00–06:00')],
    ['1H30-8H00', plage(h(1, 30), h(8), null, '01:30–08:00')],
    ['1h10 à 7h40', plage(h(1, 10), h(7, 40), null, '01:10–07:40')],
    ['de 22h à 6h', plage(h(22), h(6), null, '22:00–06:00')],
    ['de 22 h 00 à 6 h 00', plage(h(22), h(6), null, '22:00–06:00')],
    ['De 22H a 6H', plage(h(22), h(6), null, '22:00–06:00')],
    ['22.00-06.00', plage(h(22), h(6), null, '22:00–06:00')],
    ['12.30 - 14.00', plage(h(12, 30), h(14), null, '12:30–14:00')],
    ['1:30 — 7:30', plage(h(1, 30), h(7, 30), null, '01:30–07:30')],
    ['20:00-00:00', plage(h(20), h(24), null, '20:00–24:00')],
    ['20:00-24:00', plage(h(20), h(24), null, '20:00–24:00')],
    ['00:00-24:00', plage(0, h(24), null, '00:00–24:00')],
    ['11:30–16:45 du 1 avril au 31 octobre', plage(h(11, 30), h(16, 45), { du: '04-01', au: '10-31' }, '11:30–16:45 du 1er avril au 31 octobre')],
    ['02:00-05:00 du 1er novembre au 31/03', plage(h(2), h(5), { du: '11-01', au: '03-31' }, '02:00–05:00 du 1er novembre au 31 mars')],
    ['2h-5h du 1ᵉʳ nov au 31 déc', plage(h(2), h(5), { du: '11-01', au: '12-31' }, '02:00–05:00 du 1er novembre au 31 décembre')],
    ['2h-5h du 3 fev au 14 sept.', plage(h(2), h(5), { du: '02-03', au: '09-14' }, '02:00–05:00 du 3 février au 14 septembre')],
    // Refused, with what could not be read.
    ['22:00', "l'heure de fin manque"],
    ['25:00-06:00', "« 25:00 » n'est pas une heure"],
    ['22:60-06:00', "« 22:60 » n'est pas une heure"],
    ['22:00-25:00', "« 25:00 » n'est pas une heure"],
    ['24:30-06:00', "« 24:30 » n'est pas une heure"],
    ['24:00-06:00', 'une plage ne commence pas à 24:00'],
    ['06:00-06:00', "elle finit à l'heure où elle commence"],
    ['00:00-00:00', "elle finit à l'heure où elle commence"],
    ['22:00 06:00', '« 06:00 » non compris'],
    ['22h-6h HC', '« HC » non compris'],
    ['22:00-06:00 en été', '« en été » non compris'],
    ['22:00-06:00 du 1 avril', '« du 1 avril » non compris'],
    ['22:00-06:00 du 31 avril au 31 octobre', "« 31 avril » : ce jour n'existe pas au calendrier"],
    ['22:00-06:00 du 1 avril au 31 octobr', '« 31 octobr » : mois « octobr » inconnu'],
    ['HP 22h-6h', "ce n'est pas une plage d'heures"],
    ['nuit', "ce n'est pas une plage d'heures"],
  ])('%j', (texte, attendu) => {
    if (typeof attendu === 'string') {
      expect(lecturePlage(texte)).toEqual({ erreur: attendu })
      return
    }
    const { ecrit, ...lue } = attendu
    expect(lecturePlage(texte)).toEqual({ ok: lue })
    expect(textePlage(lue)).toBe(ecrit)
    // What the editor writes back reads as the same range.
    expect(lecturePlage(ecrit)).toEqual({ ok: lue })
  })
})

describe('a typed list of ranges', () => {
  // prettier-ignore
  it.each([
    // pasted → the ranges as the editor writes them back, or the refusals
    ['23:30-06:30 ; 11:30-16:45 du 1 avril au 31 octobre\n\n  02:00-03:00  ', ['23:30–06:30', '11:30–16:45 du 1er avril au 31 octobre', '02:00–03:00']],
    // As a bill or the network operator writes them: a label, brackets, several on one line.
    ['HC (22H00-6H00)', ['22:00–06:00']],
    ['HC (1H30-8H00;12H30-14H00)', ['01:30–08:00', '12:30–14:00']],
    ['hc(1H30-8H00 ; 12H30-14H00)', ['01:30–08:00', '12:30–14:00']],
    ['Heures creuses : 23h30-7h30', ['23:30–07:30']],
    ['HC : de 22h à 6h', ['22:00–06:00']],
    ['1h10 à 7h40 ; 12h40 à 14h10', ['01:10–07:40', '12:40–14:10']],
    ['1h10 à 7h40, 12h40 à 14h10', ['01:10–07:40', '12:40–14:10']],
    ['de 1h10 à 7h40 et de 12h40 à 14h10', ['01:10–07:40', '12:40–14:10']],
    ['22.00-06.00', ['22:00–06:00']],
    ['22h-6h\r\n12h-14h', ['22:00–06:00', '12:00–14:00']],
    ['', []],
    // Refused: each item named by its number and text, with what could not be read.
    ['22:00-06:00\n25:00-06:00; 12h-12h', [
      `Plage 2 illisible : « 25:00-06:00 » : « 25:00 » n'est pas une heure. ${EXEMPLE}`,
      `Plage 3 illisible : « 12h-12h » : elle finit à l'heure où elle commence. ${EXEMPLE}`,
    ]],
    ['HP (22H00-6H00)', [`Plage 1 illisible : « HP (22H00-6H00) » : ce n'est pas une plage d'heures. ${EXEMPLE}`]],
    ['HC (22H00-6H00', [`Plage 1 illisible : « (22H00-6H00 » : ce n'est pas une plage d'heures. ${EXEMPLE}`]],
    ['22h-6h / 12h-14h', [`Plage 1 illisible : « 22h-6h / 12h-14h » : « / 12h-14h » non compris. ${EXEMPLE}`]],
    ['22h-6h ou 12h-14h', [`Plage 1 illisible : « 22h-6h ou 12h-14h » : « ou 12h-14h » non compris. ${EXEMPLE}`]],
    // At most twelve ranges.
    [Array.from({ length: 13 }, (_, i) => `${i}h-${i}h30`).join(' ; '), ["13 plages d'heures creuses : un tarif en compte au plus 12."]],
  ])('%j', (texte, attendu) => {
    const { plages, erreurs } = lirePlages(texte)
    const lues = attendu.every((a) => !a.includes('Plage') && !a.includes('plages'))
    if (lues) {
      expect(erreurs).toEqual([])
      expect(plages.map(textePlage)).toEqual(attendu)
    } else {
      expect(erreurs).toEqual(attendu)
    }
  })

  it('keeps the ranges it reads beside those it cannot', () => {
    expect(lirePlages('22:00-06:00\n25:00-06:00').plages).toEqual([
      { debut: h(22), fin: h(6), saison: null },
    ])
    expect(
      lirePlages(Array.from({ length: 12 }, (_, i) => `${i}h-${i}h30`).join(';')).erreurs,
    ).toEqual([])
  })
})

describe('a season', () => {
  const ete = lecturePlage('11:30-16:45 du 1 avril au 31 octobre').ok
  const hiver = lecturePlage('02:00-05:00 du 1 novembre au 31 mars').ok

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
    [lecturePlage('22:00-06:00').ok, '07-14', true],
  ])('%j on %s: %s', (plage, jour, dedans) => {
    expect(dansSaison(plage, jour)).toBe(dedans)
  })
})
