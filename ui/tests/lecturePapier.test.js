// The paper's figures read back from the text of its pages in the forms a PDF text library gives them
// (lines as Poppler's physical layout writes the application's printed pages).
import { describe, expect, it } from 'vitest'
import { lirePapier } from '../src/controle/lecturePapier.js'

const liste = (...lignes) =>
  lirePapier([['Sessions de charge', '', ...lignes, '', 'CONSOMMATION TOTALE'].join('\n')]).lignes

describe('the rows of a month or of the whole history', () => {
  it.each([
    [
      'a row on one line',
      ['20 Novembre 2025 08:00 — 09:10 1h 10m          +16.3 kWh     4.09 €'],
      [{ date: '20 Novembre 2025', heure: '08:00 — 09:10', energie: '16.3', cout: '4.09' }],
    ],
    [
      'a row with its classes: the times above its date, the classes below',
      [
        '                        20:00 — 07:00 11h 0m',
        '21 Novembre                                                 +22.2 kWh              5.53 €',
        '                        HP 14.80 kWh · HC 7.40 kWh',
      ],
      [
        {
          date: '21 Novembre',
          heure: '20:00 — 07:00',
          energie: '22.2',
          cout: '5.53',
          classes: [
            ['HP', '14.80'],
            ['HC', '7.40'],
          ],
        },
      ],
    ],
    [
      'a session the station could not date, the sign glued to its month, then its energy under its classes',
      [
        'Novembre        ⚠️      Terminé à 10:00 Durée inconnue',
        '                        Bleu HP 7.25 kWh · jour bleu',
        '                                                   +7.3 kWh              1.96 €',
      ],
      [
        {
          date: 'Novembre',
          heure: 'Terminé à 10:00',
          energie: '7.3',
          cout: '1.96',
          classes: [['Bleu HP', '7.25']],
        },
      ],
    ],
    [
      'two rows on either side of a page break, the number of the page between them',
      [
        '3 Mars 18:00 — 21:00 3h 0m      +12.1 kWh   3.01 €',
        '                         1 / 2',
        '\f4 Mars 18:00 — 21:00 3h 0m      +12.5 kWh   3.13 €',
      ],
      [
        { date: '3 Mars', heure: '18:00 — 21:00', energie: '12.1', cout: '3.01' },
        { date: '4 Mars', heure: '18:00 — 21:00', energie: '12.5', cout: '3.13' },
      ],
    ],
    [
      'a row of an earlier report, its mark on a line of its own; a row with no price',
      [
        '                        08:00 — 09:00 1h 0m',
        '2 Septembre                                    +5.0 kWh',
        "                        d'après le rapport du 8 novembre 2025",
        'Janvier ⚠️ Session #3 1h 1m +1.0 kWh',
      ],
      [
        { date: '2 Septembre', heure: '08:00 — 09:00', energie: '5.0' },
        { date: 'Janvier', heure: 'Session #3', energie: '1.0' },
      ],
    ],
  ])('%s', (_, lignes, attendu) => {
    expect(liste(...lignes)).toEqual(attendu)
  })

  it('stops at what the paper prints under the list: the left-out sessions name their times', () => {
    const lignes = liste(
      '5 Mars 14:30 — 16:45 2h 15m +3.0 kWh',
      '1 session exclue du rapport (non comptée) : 6 mars (14:30 — 16:45).',
    )
    expect(lignes.map((l) => l.heure)).toEqual(['14:30 — 16:45'])
  })
})

describe('the compact table of a year, the detail per month and the totals', () => {
  const pages = [
    [
      '                                               Rapport de charge',
      '                                      Édité le 4 janvier 2027 · 4 sessions',
      'Conducteur : Jeanne  Martin',
      'Véhicule (immatriculation) : AB-123-CD',
      'Sessions de charge',
      'Jour            Horaires         Durée            Énergie (kWh) HP (kWh) HC (kWh) Coût (€) Remarques',
      '20 novembre 08:00 — 09:10        1h 10m                      16.34         16.34             —        4.41',
      'novembre        Terminé à 10:00 Durée inconnue                7.25          7.25             —        1.96   ⚠️',
      'Total novembre 2025 · 2 sessions                           23.59           23.59             —      6.37',
      '2 décembre      18:00 — 21:00    3h 0m                       12.05         12.05             —        3.25  rapport du 01/12/2025',
      'Total décembre 2025 · 1 session                            12.05           12.05             —        3.25',
      '',
      'Détail par mois',
      ' Mois                       Sessions       Énergie (kWh)             Coût (€)       Énergie et coût par classe',
      ' Novembre 2025                         2             23.59             6.37                HP : 23.59 kWh, 6.37 €',
      ' Décembre 2025                         1             12.05               3.25                HP : 12.05 kWh, 3.25 €',
    ].join('\n'),
    [
      '       CONSOMMATION TOTALE                              COÛT TOTAL ESTIMÉ (prix datés)',
      '\f              35.64 kWh                                                9.62 €',
      '                                Énergie et coût par classe',
      '                                  Classe      Énergie (kWh)        Coût (€)',
      '                                  HP                     35.64          9.62',
      '                                  Total                 35.64          9.62',
    ].join('\n'),
  ]
  const lu = lirePapier(pages, { compact: true })

  it('reads the header: the count of sessions, the driver and vehicle', () => {
    expect(lu.nombreSessions).toBe(4)
    expect(Object.fromEntries(lu.identite)).toEqual({
      Conducteur: 'Jeanne Martin',
      'Véhicule (immatriculation)': 'AB-123-CD',
    })
  })

  it("reads each line, its figures in the columns' order, its marks apart", () => {
    expect(lu.compactes).toEqual([
      {
        jour: '20 novembre',
        heure: '08:00 — 09:10',
        chiffres: ['16.34', '16.34', '—', '4.41'],
        marques: '',
      },
      {
        jour: 'novembre',
        heure: 'Terminé à 10:00',
        chiffres: ['7.25', '7.25', '—', '1.96'],
        marques: '⚠',
      },
      {
        jour: '2 décembre',
        heure: '18:00 — 21:00',
        chiffres: ['12.05', '12.05', '—', '3.25'],
        marques: 'rapport du 01/12/2025',
      },
    ])
    expect(lu.sousTotaux.map((s) => [s.libelle, s.chiffres])).toEqual([
      ['Total novembre 2025 · 2 sessions', ['23.59', '23.59', '—', '6.37']],
      ['Total décembre 2025 · 1 session', ['12.05', '12.05', '—', '3.25']],
    ])
  })

  it('reads the detail per month, the totals card and the table of classes', () => {
    expect(lu.detail).toEqual([
      { mois: 'Novembre 2025', sessions: 2, energie: '23.59', cout: '6.37' },
      { mois: 'Décembre 2025', sessions: 1, energie: '12.05', cout: '3.25' },
    ])
    expect(lu.detailClasses).toEqual([
      ['HP', '23.59', '6.37'],
      ['HP', '12.05', '3.25'],
    ])
    expect(lu.total).toEqual({ energie: '35.64', cout: '9.62' })
    expect(lu.classes).toEqual([
      { classe: 'HP', energie: '35.64', cout: '9.62' },
      { classe: 'Total', energie: '35.64', cout: '9.62' },
    ])
  })
})
