// Received reports checked against themselves: reports the application makes are "Conforme" whatever
// their period and tariff; each way a person alters one (a figure changed on the paper, a row removed from
// the data, the tariff changed in the data without the costs, a CSV edited) is found, with the figure of
// each side; a PDF without data, or of an unknown version, cannot be checked and says why.
import { describe, expect, it } from 'vitest'
import { texteEcart } from '../src/controle/ecarts.js'
import { verifierRecu } from '../src/controle/verification.js'
import {
  HEURES_CREUSES,
  REGLAGES_VIDES,
  avecDonnees,
  avecPapier,
  rapportRecu,
} from './support/recus.js'

const ENTREES = [
  [1, '2025-11-03 20:00:00', '2025-11-04 07:00:00', 22.2],
  // The station's clock was reset: the start is not dated, the end is.
  [2, '2000-01-01 00:03:00', '2025-11-06 10:00:00', 10],
  [3, '2025-11-08 12:00:00', '2025-11-08 14:00:00', 7.4],
  [4, '2025-11-10 23:00:00', '2025-11-11 01:00:00', 14.8],
  [5, '2025-12-02 18:00:00', '2025-12-02 21:00:00', 12.05],
  [6, '2025-12-20 22:30:00', '2025-12-21 03:00:00', 16.34],
]
const JEANNE = {
  ...REGLAGES_VIDES,
  conducteur: 'Jeanne Martin',
  vehicule: 'AB-123-CD',
  destinataire: 'Société Exemple',
  tarifs: [HEURES_CREUSES],
}
const NOVEMBRE = { modeFiltre: 'mois', moisSelectionne: '2025-11' }
const ANNEE = { modeFiltre: 'annee', annee: '2025' }

// The report used to alter: November under off-peak hours, one session left out, rows on three lines.
const base = () =>
  rapportRecu({ entrees: ENTREES, reglages: JEANNE, filtre: NOVEMBRE, exclues: [3] })
const annee = () => rapportRecu({ entrees: ENTREES, reglages: JEANNE, filtre: ANNEE })

describe('a report the application made', () => {
  it.each([
    [
      'a month at the price field',
      { reglages: REGLAGES_VIDES, filtre: NOVEMBRE, prix: { n: 25n, e: 2 } },
    ],
    ['a month with no price', { reglages: REGLAGES_VIDES, filtre: NOVEMBRE }],
    [
      'a month under off-peak hours, a session left out',
      { reglages: JEANNE, filtre: NOVEMBRE, exclues: [3] },
    ],
    [
      'the whole history',
      { reglages: JEANNE, filtre: { modeFiltre: 'tout', moisSelectionne: '' } },
    ],
    ['a year, its compact table', { reglages: JEANNE, filtre: ANNEE }],
    [
      'a year at the price field',
      { reglages: REGLAGES_VIDES, filtre: ANNEE, prix: { n: 2516n, e: 4 } },
    ],
    [
      'a range of days',
      { reglages: JEANNE, filtre: { modeFiltre: 'periode', du: '2025-11-05', au: '2025-12-15' } },
    ],
  ])('is "Conforme": %s', (_, parametres) => {
    const { recu } = rapportRecu({ entrees: ENTREES, ...parametres })
    const fiche = verifierRecu(recu)
    expect(fiche.ecarts.map(texteEcart)).toEqual([])
    expect(fiche.verdict).toBe('conforme')
    expect(fiche.lu.sessions.length).toBeGreaterThan(0)
  })

  it('is "Conforme" over several pages, its rows and the totals on different pages', () => {
    const { recu, donnees, sessions } = annee()
    expect(verifierRecu(recu).verdict).toBe('conforme')
    const enPetitesPages = { ...recu, pages: recu.pages.join('\n').match(/(?:.*\n){1,7}/g) }
    expect(enPetitesPages.pages.length).toBeGreaterThan(4)
    expect(verifierRecu(enPetitesPages).ecarts).toEqual([])
    expect(donnees.sessions.length).toBe(sessions.length)
  })
})

describe('a Tempo report an earlier version printed', () => {
  // Plugged in for five days over a white and a red day, its energy spread over them.
  const TEMPO = {
    depuis: '2025-01-01',
    option: 'tempo',
    prix: {
      bleuHp: '0.1612',
      bleuHc: '0.1325',
      blancHp: '0.1871',
      blancHc: '0.1499',
      rougeHp: '0.7060',
      rougeHc: '0.1575',
    },
    blancs: ['2026-01-07'],
    rouges: ['2026-01-08'],
  }
  const rapport = () =>
    rapportRecu({
      entrees: [[0, '2026-01-05 18:00:00', '2026-01-10 08:00:00', 40]],
      reglages: {
        ...REGLAGES_VIDES,
        tarifs: [TEMPO],
        repartition: { mode: 'repartie', puissance: '7.4' },
      },
      filtre: { modeFiltre: 'mois', moisSelectionne: '2026-01' },
    })
  const jours = (...liste) => liste.map(([jour, couleur]) => ({ jour: `2026-01-${jour}`, couleur }))
  const B = 'bleu'

  // prettier-ignore
  it.each([
    // the session's Tempo days in the data → differences
    ['as this version lists them: its ends, its white and red days', null, []],
    ['as an earlier version listed them: every day', jours(['05', B], ['06', B], ['07', 'blanc'], ['08', 'rouge'], ['09', B], ['10', B]), []],
    ['every day, but a blue one said white', jours(['05', B], ['06', 'blanc'], ['07', 'blanc'], ['08', 'rouge'], ['09', B], ['10', B]), ['jours Tempo']],
    ['every day but one', jours(['05', B], ['07', 'blanc'], ['08', 'rouge'], ['09', B], ['10', B]), ['jours Tempo']],
    ['every day and one more', jours(['05', B], ['06', B], ['07', 'blanc'], ['08', 'rouge'], ['09', B], ['10', B], ['11', B]), ['jours Tempo']],
  ])('%s', (_, listes, grandeurs) => {
    const { recu, donnees } = rapport()
    expect(donnees.sessions[0].joursTempo).toEqual(jours(['05', B], ['07', 'blanc'], ['08', 'rouge'], ['10', B]))
    if (listes) donnees.sessions[0].joursTempo = listes
    const fiche = verifierRecu(avecDonnees(recu, donnees))
    expect(fiche.ecarts.map((e) => e.grandeur)).toEqual(grandeurs)
    expect(fiche.verdict).toBe(grandeurs.length ? 'non-conforme' : 'conforme')
  })
})

const S1 = 'Session du 3 novembre 2025 à 20:00'
const S4 = 'Session du 10 novembre 2025 à 23:00'

describe('a report altered after printing', () => {
  it("a figure changed on the paper: that figure, the paper's and the data's", () => {
    const { recu } = base()
    const fiche = verifierRecu(avecPapier(recu, '5.53 €', '9.53 €'))
    expect(fiche.verdict).toBe('non-conforme')
    expect(fiche.ecarts).toEqual([
      {
        controle: 'papier',
        lieu: S1,
        grandeur: 'coût',
        trouve: '9.53 €',
        donnees: '5.53 €',
        phrase: '',
      },
    ])
    expect(texteEcart(fiche.ecarts[0])).toBe(
      `${S1}, coût : 9.53 € sur le papier, 5.53 € dans les données.`,
    )
  })

  it.each([
    ["a row's energy", base, '+14.8 kWh', '+18.4 kWh', [S4, 'énergie', '18.4 kWh', '14.8 kWh']],
    [
      "a row's energy in a class",
      base,
      'HC 7.40 kWh',
      'HC 9.40 kWh',
      [S1, 'énergie HC', '9.40 kWh', '7.40 kWh'],
    ],
    [
      'the total cost',
      base,
      '11.29 €',
      '15.29 €',
      ['Total du rapport', 'coût', '15.29 €', '11.29 €'],
    ],
    [
      'the driver',
      base,
      'Conducteur : Jeanne Martin',
      'Conducteur : Jean Martin',
      ['En-tête du rapport', 'Conducteur', 'Jean Martin', 'Jeanne Martin'],
    ],
    [
      "a cost in the year's table",
      annee,
      '   3.25',
      '   8.25',
      ['Session du 2 décembre 2025 à 18:00', 'coût', '8.25 €', '3.25 €'],
    ],
    [
      "a month's subtotal",
      annee,
      '28.39        12.05',
      '28.93        12.05',
      ['Mois de décembre 2025', 'énergie', '28.93 kWh', '28.39 kWh'],
    ],
    [
      'a class in the monthly detail',
      annee,
      'HC : 16.34 kWh, 3.38 €',
      'HC : 16.34 kWh, 3.83 €',
      ['Mois de décembre 2025', 'coût HC', '3.83 €', '3.38 €'],
    ],
    [
      'a class in the totals',
      annee,
      '38.54        7.97',
      '38.54        7.79',
      ['Énergie et coût par classe', 'coût HC', '7.79 €', '7.97 €'],
    ],
  ])('%s changed on the paper is found, and nothing else', (_, fabrique, avant, apres, attendu) => {
    const { recu } = fabrique()
    const [lieu, grandeur, trouve, donnees] = attendu
    expect(verifierRecu(avecPapier(recu, avant, apres)).ecarts).toEqual([
      { controle: 'papier', lieu, grandeur, trouve, donnees, phrase: '' },
    ])
  })

  it('a row cut out of the paper, or a row added to it', () => {
    const { recu } = annee()
    const ligne = recu.pages
      .join('\n')
      .split('\n')
      .find((l) => l.includes('18:00 — 21:00'))
    const sans = verifierRecu({
      ...recu,
      pages: recu.pages.map((p) => p.replace(`${ligne}\n`, '')),
    })
    expect(sans.ecarts).toContainEqual(
      expect.objectContaining({
        controle: 'papier',
        lieu: 'Session du 2 décembre 2025 à 18:00',
        grandeur: 'ligne',
        trouve: 'manque',
        donnees: 'figure',
      }),
    )
    const ajoutee = ligne.replace('2 décembre', '3 décembre')
    const avec = verifierRecu({
      ...recu,
      pages: recu.pages.map((p) => p.replace(ligne, `${ligne}\n${ajoutee}`)),
    })
    expect(avec.ecarts.map((e) => [e.lieu, e.trouve, e.donnees])).toContainEqual([
      'Ligne « 3 décembre 18:00 — 21:00 » du papier',
      'figure',
      'manque',
    ])
  })

  it('a row removed from the data: the totals, the paper and the CSV all tell', () => {
    const { recu, donnees } = base()
    donnees.sessions = donnees.sessions.filter((s) => s.index !== 4)
    const fiche = verifierRecu(avecDonnees(recu, donnees))
    expect(fiche.verdict).toBe('non-conforme')
    const vus = fiche.ecarts.map((e) => [e.controle, e.lieu, e.grandeur, e.trouve, e.donnees])
    expect(vus).toContainEqual(['calcul', 'Total du rapport', 'sessions', '2', '3'])
    expect(vus).toContainEqual(['calcul', 'Total du rapport', 'coût', '8.23 €', '11.29 €'])
    expect(vus).toContainEqual([
      'papier',
      'Ligne « 10 Novembre 23:00 — 01:00 » du papier',
      'ligne',
      'figure',
      'manque',
    ])
    expect(vus).toContainEqual([
      'csv',
      'Ligne n° 4 (10/11/2025 23:00) du CSV',
      'ligne',
      'figure',
      'manque',
    ])
  })

  it('the tariff changed in the data without the costs: every row it costs, and the totals', () => {
    const { recu, donnees } = base()
    donnees.reglages.tarifs[0].prix.hp = '0.3000'
    const fiche = verifierRecu(avecDonnees(recu, donnees))
    const calcul = fiche.ecarts.filter((e) => e.controle === 'calcul')
    expect(calcul).toContainEqual(
      expect.objectContaining({ lieu: S1, grandeur: 'coût', trouve: '5.97 €', donnees: '5.53 €' }),
    )
    expect(calcul).toContainEqual(
      expect.objectContaining({
        lieu: S1,
        grandeur: 'coût HP',
        trouve: '4.44 €',
        donnees: '4.00 €',
      }),
    )
    expect(calcul).toContainEqual(
      expect.objectContaining({ lieu: 'Total du rapport', grandeur: 'coût' }),
    )
    // The paper and the CSV were made from the same data: only the recomputation differs.
    expect(fiche.ecarts.filter((e) => e.controle !== 'calcul')).toEqual([])
  })

  it.each([
    ['a cost in the CSV', '5,53', '5,35', [S1, 'coût', '5.35 €', '5.53 €']],
    ['an energy in the CSV', ';22,2;', ';2,22;', [S1, 'énergie', '2.22 kWh', '22.2 kWh']],
    [
      'a session left out made counted',
      ';oui;borne',
      ';non;borne',
      ['Session du 8 novembre 2025 à 12:00', 'exclue du rapport', 'non', 'oui'],
    ],
  ])('%s is found', (_, avant, apres, [lieu, grandeur, trouve, donnees]) => {
    const { recu } = base()
    expect(recu.sessionsCsv.includes(avant)).toBe(true)
    const fiche = verifierRecu({ ...recu, sessionsCsv: recu.sessionsCsv.replace(avant, apres) })
    expect(fiche.ecarts).toEqual([{ controle: 'csv', lieu, grandeur, trouve, donnees, phrase: '' }])
  })

  it("a session moved out of the report's period in the data", () => {
    const { recu, donnees } = base()
    const s = donnees.sessions.find((x) => x.index === 4)
    Object.assign(s, {
      debut: { texte: '2025-10-10 23:00:00', date: '2025-10-10T23:00:00' },
      fin: { texte: '2025-10-11 01:00:00', date: '2025-10-11T01:00:00' },
    })
    const fiche = verifierRecu(avecDonnees(recu, donnees))
    expect(fiche.ecarts.map(texteEcart)).toContain(
      'Session du 10 octobre 2025 à 23:00 : hors de la période du rapport (novembre 2025), elle ne peut pas y être comptée.',
    )
  })
})

describe('a file made up to cost the checks', () => {
  // A year of a charge a day (365 rows), its paper given 20,000 rows more and a line of a million blanks.
  const deux = (n) => String(n).padStart(2, '0')
  const jours = Array.from({ length: 365 }, (_, i) => {
    const d = new Date(Date.UTC(2025, 0, 1 + i))
    return `2025-${deux(d.getUTCMonth() + 1)}-${deux(d.getUTCDate())}`
  })
  const entrees = jours.map((j, i) => [i, `${j} 18:00:00`, `${j} 20:00:00`, 10])

  it("is read within bounds: each line up to a page's width, rows matched in order past a bound", () => {
    const { recu } = rapportRecu({ entrees, reglages: JEANNE, filtre: ANNEE })
    const inventees = Array.from(
      { length: 20000 },
      (_, i) => `${1 + (i % 28)} mars   18:00 — 20:00   2h 0m   10.00   10.00   —   2.70`,
    )
    const pages = recu.pages.map((p, i) =>
      i === 0
        ? p.replace(
            'Sessions de charge',
            ['Sessions de charge', `x${' '.repeat(1e6)}y`, ...inventees].join('\n'),
          )
        : p,
    )
    const fiche = verifierRecu({ ...recu, pages })
    expect(fiche.verdict).toBe('non-conforme')
    expect(
      fiche.ecarts.filter((e) => e.grandeur === 'ligne' && e.trouve === 'figure').length,
    ).toBeGreaterThanOrEqual(20000 - 365)
  })
})

describe('a file that cannot be checked', () => {
  const { recu, donnees } = base()
  it.each([
    [
      'the window could not read it',
      { ...recu, rapport: null, erreur: "Fichier illisible : ce fichier n'est pas un PDF." },
      "Fichier illisible : ce fichier n'est pas un PDF.",
    ],
    [
      'a PDF with no data',
      { ...recu, rapport: null, sessionsCsv: null },
      /ne porte pas les données d'un rapport/,
    ],
    [
      'data that is not JSON',
      { ...recu, rapport: '{ "format": ' },
      'ses données (rapport.json) ne sont pas un texte JSON lisible.',
    ],
    [
      "another program's JSON",
      { ...recu, rapport: '{"format":"autre"}' },
      /ne sont pas celles d'un rapport/,
    ],
    [
      'an unknown version',
      avecDonnees(recu, { ...donnees, version: 3 }),
      'ses données sont à la version 3 du format, que cette application ne connaît pas (elle lit les versions 1 et 2).',
    ],
    [
      'a figure of the wrong kind',
      avecDonnees(recu, { ...donnees, totaux: { ...donnees.totaux, cout: 11.29 } }),
      'ses données sont endommagées (totaux illisibles).',
    ],
    [
      'settings that do not read',
      avecDonnees(recu, {
        ...donnees,
        reglages: { ...donnees.reglages, tarifs: [{ depuis: 'hier' }] },
      }),
      /^ses réglages sont illisibles/,
    ],
    [
      'pages whose text could not be read',
      { ...recu, pages: null },
      "le texte de ses pages n'a pas pu être lu.",
    ],
  ])('"Non vérifiable": %s', (_, fichier, raison) => {
    const fiche = verifierRecu(fichier)
    expect(fiche.verdict).toBe('non-verifiable')
    expect(fiche.raison).toMatch(raison)
    expect(fiche.ecarts).toEqual([])
  })

  it('keeps the data of a report whose pages could not be read, for the statement', () => {
    expect(verifierRecu({ ...recu, pages: null }).lu.sessions.length).toBe(3)
  })

  it('says so when the PDF has its data but lost its CSV', () => {
    const fiche = verifierRecu({ ...recu, sessionsCsv: null })
    expect(fiche.verdict).toBe('non-conforme')
    expect(fiche.ecarts.map(texteEcart)).toEqual([
      "Le PDF ne porte pas son fichier sessions.csv, que l'Éditeur de rapport joint à tout rapport enregistré avec ses données.",
    ])
  })
})
