// The CSV file: byte-order mark, separator, decimal commas, quoting, formula injection, columns, name.
import { describe, expect, it } from 'vitest'
import { modeleSessions } from '../src/sessions/sessions.js'
import { champ, texteCsv } from '../src/formats/csv.js'
import { lirePrix } from '../src/tarifs/tarifs.js'
import { nomFichierCsv, partieDeNom } from '../src/pont/telechargement.js'
import { couts, prixDates } from './support/prixDates.js'

const MAINTENANT = new Date(Date.UTC(2026, 0, 31, 12, 0, 0))
const entree = (index, debut, fin, energie) => ({ index, debut, fin, energie })

const SESSIONS = modeleSessions(
  [
    entree(1, '2025-03-05 14:30:00', '2025-03-05 16:45:30', 16.34),
    entree(2, '2000-01-01 00:03:00', '2025-03-06 10:00:00', 2.5),
    entree(3, '2025-03-07 10:00:00', 'invalide([00, 3C])', 7.096),
    entree(4, '=HYPERLINK("http://x";"y")', '2025-03-08 10:00:00', 1),
  ],
  MAINTENANT,
)

const lignes = (texte) => texte.slice(1).split('\r\n')

// The file as the page writes it for a price (as typed, or a dated list: [day, price] pairs) and
// left-out sessions.
const csv = (sessions, { prix = '', liste = [], exclues = [] } = {}) => {
  const tarification = { tarifs: prixDates(...liste), prix: lirePrix(prix) }
  return texteCsv(sessions, {
    couts: couts(sessions, tarification).lignes,
    chiffre: tarification.tarifs.length > 0 || Boolean(tarification.prix?.n),
    exclues: new Set(exclues),
  })
}

describe('the CSV file', () => {
  it('starts with the byte-order mark, one header row, CRLF line ends, no cost column without a price', () => {
    const texte = csv(SESSIONS)
    expect(texte.charCodeAt(0)).toBe(0xfeff)
    expect(new TextEncoder().encode(texte).slice(0, 3)).toEqual(new Uint8Array([0xef, 0xbb, 0xbf]))
    expect(texte.endsWith('\r\n')).toBe(true)
    expect(lignes(texte)).toEqual([
      'N°;Date de début;Heure de début;Date de fin;Heure de fin;Durée (min);Énergie (kWh);Date estimée;Exclue du rapport;Source',
      '1;05/03/2025;14:30;05/03/2025;16:45;135;16,34;non;non;borne',
      '2;01/01/2000;00:03;06/03/2025;10:00;;2,5;oui;non;borne',
      '3;07/03/2025;10:00;invalide([00, 3C]);;;7,096;non;non;borne',
      `4;"'=HYPERLINK(""http://x"";""y"")";;08/03/2025;10:00;;1;oui;non;borne`,
      '',
    ])
  })

  it('adds the cost after the energy when priced, exact to the cent, empty where no price is in force', () => {
    expect(lignes(csv(SESSIONS.slice(0, 2), { prix: '0.25' })).slice(0, 3)).toEqual([
      'N°;Date de début;Heure de début;Date de fin;Heure de fin;Durée (min);Énergie (kWh);Coût (€);Date estimée;Exclue du rapport;Source',
      '1;05/03/2025;14:30;05/03/2025;16:45;135;16,34;4,09;non;non;borne',
      '2;01/01/2000;00:03;06/03/2025;10:00;;2,5;0,63;oui;non;borne',
    ])
    const liste = [['2025-03-06', '0.30']]
    expect(lignes(csv(SESSIONS.slice(0, 2), { liste })).slice(1, 3)).toEqual([
      '1;05/03/2025;14:30;05/03/2025;16:45;135;16,34;;non;non;borne', // before the first date
      '2;01/01/2000;00:03;06/03/2025;10:00;;2,5;;oui;non;borne', // estimated: counted on 1 March
    ])
  })

  it.each([
    // price, left out → the two rows
    [
      '0.25',
      [1],
      [
        '1;05/03/2025;14:30;05/03/2025;16:45;135;16,34;4,09;non;non;borne',
        '2;01/01/2000;00:03;06/03/2025;10:00;;2,5;;oui;oui;borne',
      ],
    ],
    [
      '0.25',
      [0, 1],
      [
        '1;05/03/2025;14:30;05/03/2025;16:45;135;16,34;;non;oui;borne',
        '2;01/01/2000;00:03;06/03/2025;10:00;;2,5;;oui;oui;borne',
      ],
    ],
    [
      '',
      [0],
      [
        '1;05/03/2025;14:30;05/03/2025;16:45;135;16,34;non;oui;borne',
        '2;01/01/2000;00:03;06/03/2025;10:00;;2,5;oui;non;borne',
      ],
    ],
  ])(
    'at %j with sessions %j left out: they keep their row, marked, with no cost',
    (prix, exclues, attendu) => {
      expect(lignes(csv(SESSIONS.slice(0, 2), { prix, exclues })).slice(1, 3)).toEqual(attendu)
    },
  )

  it('writes a stamp that dates nothing as the station wrote it, never as another day, with no duration', () => {
    const sessions = modeleSessions(
      [
        entree(5, '2025-02-28 22:00:00', '2025-02-31 01:00:00', 7.4),
        entree(6, '2025-04-30 21:00:00', '2000-01-01 00:10:00', 7.4),
      ],
      MAINTENANT,
    )
    expect(lignes(csv(sessions, { prix: '0.25' })).slice(1, 3)).toEqual([
      '5;28/02/2025;22:00;31/02/2025;01:00;;7,4;1,85;non;non;borne',
      '6;30/04/2025;21:00;01/01/2000;00:10;;7,4;1,85;non;non;borne',
    ])
  })

  it('says where each row comes from: the station, or the earlier report it was taken from', () => {
    const source = { edition: '2025-12-02', fichier: '=Rapport; "janvier".pdf', id: 1 }
    const sessions = modeleSessions(
      [
        entree(7, '2025-03-05 14:30:00', '2025-03-05 16:45:30', 16.34),
        { ...entree(3, '2025-01-05 08:00:00', '2025-01-05 09:00:00', '7.4'), source },
      ],
      MAINTENANT,
    )
    // The report's session first (the oldest), its file's name as a quoted field.
    expect(lignes(csv(sessions)).slice(1, 3)).toEqual([
      `3;05/01/2025;08:00;05/01/2025;09:00;60;7,4;non;non;"rapport du 02/12/2025 (=Rapport; ""janvier"".pdf)"`,
      '7;05/03/2025;14:30;05/03/2025;16:45;135;16,34;non;non;borne',
    ])
  })

  it.each([
    ['=1+2', "'=1+2"],
    ['+33 6 12', "'+33 6 12"],
    ['-2', "'-2"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\tcmd', "'\tcmd"],
    ['\rcmd', `"'\rcmd"`],
    ['a;b', '"a;b"'],
    ['dit "oui"', '"dit ""oui"""'],
    ['deux\nlignes', '"deux\nlignes"'],
    ['a=b', 'a=b'],
    ['', ''],
    [null, ''],
    [12, '12'],
  ])('writes the field %j as %j', (valeur, attendu) => {
    expect(champ(valeur)).toBe(attendu)
  })
})

describe('the suggested file name', () => {
  it.each([
    ['Garage', '2025-03', 'sessions-Garage-2025-03.csv'],
    ['Zelvo DALVEK-01', '2025', 'sessions-Zelvo DALVEK-01-2025.csv'],
    ['../../etc/passwd', 'complet', 'sessions-_.._etc_passwd-complet.csv'],
    ['C:\\borne*?"<>|', '2025', 'sessions-C__borne______-2025.csv'],
    ['  .garage.  ', '2025', 'sessions-garage-2025.csv'],
    ['a\u202Evsc.exe', '2025', 'sessions-a_vsc.exe-2025.csv'],
    ['ligne\nsuivante\ttab', '2025', 'sessions-ligne suivante tab-2025.csv'],
    ['', '2025-03-01_2025-04-15', 'sessions-Borne-2025-03-01_2025-04-15.csv'],
    [null, 'complet', 'sessions-Borne-complet.csv'],
    ['...', '2025', 'sessions-Borne-2025.csv'],
  ])('%j, %s → %s', (nom, periode, attendu) => {
    expect(nomFichierCsv(nom, periode)).toBe(attendu)
  })

  it('keeps a long name to 60 characters', () => {
    expect([...partieDeNom('é'.repeat(100))]).toHaveLength(60)
  })
})
