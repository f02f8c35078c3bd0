// The statement of received reports: three drivers over three months, one session claimed in two reports
// (counted once) and two reports of one station whose periods overlap; reports left out of the totals unless
// the user counts them; a tariff that differs within a driver's month; a report with no driver under its
// station; and its CSV for payroll, whose every total is the sum of the rows above it.
import { describe, expect, it } from 'vitest'
import { verifierRecu } from '../src/controle/verification.js'
import { donneesReleve, periodeReleve, texteReleveCsv } from '../src/formats/releve.js'
import { libelleGroupe, releve } from '../src/releve/releve.js'
import { HEURES_CREUSES, REGLAGES_VIDES, avecPapier, rapportRecu } from './support/recus.js'

const deux = (n) => String(n).padStart(2, '0')
const mois = (m) => ({ modeFiltre: 'mois', moisSelectionne: `2026-${deux(m)}` })
const BASE = { depuis: '2025-01-01', option: 'base', prix: { base: '0.2500' } }

/** A charge on each given day of 2026, 18:00 to 21:00, of `kwh` kWh. */
const charges = (jours, kwh) =>
  jours.map(([m, j], i) => [
    i,
    `2026-${deux(m)}-${deux(j)} 18:00:00`,
    `2026-${deux(m)}-${deux(j)} 21:00:00`,
    kwh,
  ])

const CONDUCTEURS = [
  {
    nom: 'Jeanne Martin',
    vehicule: 'AB-123-CD',
    borne: { nom: 'Garage', adresse: 'C4:5B:BE:12:34:56', firmware: '' },
    kwh: 10,
  },
  {
    nom: 'Paul Durand',
    vehicule: 'EF-456-GH',
    borne: { nom: 'Allée', adresse: 'C4:5B:BE:00:00:02', firmware: '' },
    kwh: 12.34,
  },
  {
    nom: 'Lucie Bernard',
    vehicule: 'IJ-789-KL',
    borne: { nom: 'Maison', adresse: 'C4:5B:BE:00:00:03', firmware: '' },
    kwh: 7.5,
  },
]
// Each driver charges on the 5th, 15th and 27th of January, February and March.
const JOURS = [1, 2, 3].flatMap((m) => [5, 15, 27].map((j) => [m, j]))

function rapportDe(c, filtre, nom, { tarif = BASE, alterer } = {}) {
  const { recu } = rapportRecu({
    nom,
    borne: c.borne,
    entrees: charges(JOURS, c.kwh),
    reglages: {
      ...REGLAGES_VIDES,
      conducteur: c.nom,
      vehicule: c.vehicule,
      destinataire: 'Société Exemple',
      tarifs: [tarif],
    },
    filtre,
  })
  return verifierRecu(alterer ? alterer(recu) : recu)
}

// Nine month reports, and Paul's range from 15 February to 31 March, which claims his 15 and 27 February
// sessions a second time and overlaps his February report.
const fiches = () => [
  ...CONDUCTEURS.flatMap((c) => [1, 2, 3].map((m) => rapportDe(c, mois(m), `${c.nom} ${m}.pdf`))),
  rapportDe(
    CONDUCTEURS[1],
    { modeFiltre: 'periode', du: '2026-02-15', au: '2026-03-31' },
    'Paul complément.pdf',
  ),
]

const centimes = (euros) => BigInt(Math.round(euros * 100))

describe('a statement of three drivers over three months', () => {
  const r = releve(fiches())

  it('groups by driver and vehicle, month by month, with the reports each month comes from', () => {
    expect(r.groupes.map(libelleGroupe)).toEqual([
      'Jeanne Martin · AB-123-CD · Société Exemple',
      'Lucie Bernard · IJ-789-KL · Société Exemple',
      'Paul Durand · EF-456-GH · Société Exemple',
    ])
    const paul = r.groupes[2]
    expect(paul.mois.map((m) => [m.mois, m.sessions, m.centiemes, m.centimes, m.rapports])).toEqual(
      [
        ['2026-01', 3, 3702n, 927n, [4]],
        // The February sessions of the range were counted in the February report.
        ['2026-02', 3, 3702n, 927n, [5]],
        ['2026-03', 3, 3702n, 927n, [6]],
      ],
    )
    // 12.34 kWh × 0.25 € = 3.085 €, rounded once to 3.09 € a session.
    expect(paul.total).toEqual({ sessions: 9, centiemes: 11106n, centimes: 2781n, sansPrix: 0 })
    expect(periodeReleve(r)).toBe('de janvier 2026 à mars 2026')
  })

  it('every total is the sum of the figures above it', () => {
    for (const g of r.groupes) {
      for (const cle of ['sessions', 'centiemes', 'centimes']) {
        const somme = g.mois.reduce((s, m) => s + m[cle], cle === 'sessions' ? 0 : 0n)
        expect(g.total[cle]).toBe(somme)
      }
    }
    const somme = (cle, zero) => r.groupes.reduce((s, g) => s + g.total[cle], zero)
    expect(r.total).toEqual({
      sessions: somme('sessions', 0),
      centiemes: somme('centiemes', 0n),
      centimes: somme('centimes', 0n),
      sansPrix: 0,
    })
    // 9 sessions each of 10, 12.34 and 7.5 kWh; 2.50, 3.09 and 1.88 € each.
    expect(r.total).toEqual({
      sessions: 27,
      centiemes: 26856n,
      centimes: 9n * (centimes(2.5) + centimes(3.09) + centimes(1.88)),
      sansPrix: 0,
    })
  })

  it('flags the session claimed twice (counted once) and the overlap, and the reports involved', () => {
    expect([...r.alertes].sort()).toEqual(
      [
        '[5] « Paul Durand 2.pdf » et [10] « Paul complément.pdf » déclarent 2 mêmes sessions (même borne, même début) : comptées une fois, dans [5] « Paul Durand 2.pdf ».',
        '[5] « Paul Durand 2.pdf » et [10] « Paul complément.pdf », de la même borne Allée, couvrent tous deux la période du 15 février 2026 au 28 février 2026.',
        '[6] « Paul Durand 3.pdf » et [10] « Paul complément.pdf » déclarent 3 mêmes sessions (même borne, même début) : comptées une fois, dans [6] « Paul Durand 3.pdf ».',
        '[6] « Paul Durand 3.pdf » et [10] « Paul complément.pdf », de la même borne Allée, couvrent tous deux la période du 1 mars 2026 au 31 mars 2026.',
      ].sort(),
    )
    expect(r.rapports[9].alertes.length).toBe(4)
    expect(r.rapports[0].alertes).toEqual([])
  })

  it('writes the payroll CSV: one row per driver and month, decimal commas, the reports named', () => {
    const lignes = texteReleveCsv(r).split('\r\n')
    expect(lignes[0]).toBe(
      '\uFEFFConducteur;Véhicule;Destinataire;Borne;Mois;Sessions;Énergie (kWh);Coût (€);Sessions sans prix;Rapports',
    )
    expect(lignes.slice(7, 10)).toEqual([
      'Paul Durand;EF-456-GH;Société Exemple;;01/2026;3;37,02;9,27;0;Paul Durand 1.pdf',
      'Paul Durand;EF-456-GH;Société Exemple;;02/2026;3;37,02;9,27;0;Paul Durand 2.pdf',
      'Paul Durand;EF-456-GH;Société Exemple;;03/2026;3;37,02;9,27;0;Paul Durand 3.pdf',
    ])
    expect(lignes.length).toBe(11)
    const json = donneesReleve(r, new Date(2026, 3, 2))
    expect(json.total).toEqual({ sessions: 27, energie: '268.56', cout: '67.23', sansPrix: 0 })
    expect(json.rapports[9]).toMatchObject({
      numero: 10,
      fichier: 'Paul complément.pdf',
      verdict: 'conforme',
      compte: true,
    })
  })
})

describe('reports left out, tariffs, and reports with no driver', () => {
  const jeanne = CONDUCTEURS[0]
  const altere = rapportDe(jeanne, mois(2), 'Jeanne février modifié.pdf', {
    alterer: (recu) => avecPapier(recu, '2.50 €', '9.50 €'),
  })
  const sansDonnees = {
    ...verifierRecu({
      nom: 'scan.pdf',
      taille: 10,
      empreinte: 'ab',
      rapport: null,
      pages: [''],
      erreur: null,
    }),
  }

  it.each([
    ['left out by default', [], 3000n, 'non compté dans les totaux'],
    ['counted when the user asks', [false, true], 6000n, 'compté dans les totaux à votre demande'],
  ])('a "Non conforme" report is shown and %s', (_, inclus, centiemes, phrase) => {
    const r = releve(
      [rapportDe(jeanne, mois(1), 'Jeanne janvier.pdf'), altere, sansDonnees],
      inclus,
    )
    expect(r.total.centiemes).toBe(centiemes)
    expect(r.alertes.find((a) => a.includes('modifié'))).toContain(phrase)
    expect(r.alertes).toContain(
      "[3] « scan.pdf » : Non vérifiable (ce PDF ne porte pas les données d'un rapport (rapport.json) : il n'a pas été enregistré par l'Éditeur de rapport, ou elles en ont été retirées), non compté dans les totaux.",
    )
    expect(r.rapports.map((x) => x.compte)).toEqual([true, inclus[1] === true, false])
  })

  it.each([
    [
      'two reports, two tariffs: both flagged',
      [BASE, { ...BASE, prix: { base: '0.3000' } }],
      [1, 2],
    ],
    ['the one of three that differs', [BASE, BASE, HEURES_CREUSES], [3]],
    ['the same tariff from another day: none', [BASE, { ...BASE, depuis: '2025-06-01' }], []],
  ])("a tariff that differs within a driver's month: %s", (_, tarifs, signales) => {
    // The same driver at three stations of his in January.
    const bornes = ['01', '02', '03'].map((n) => ({
      ...jeanne,
      borne: { nom: `Borne ${n}`, adresse: `00:00:00:00:00:${n}`, firmware: '' },
    }))
    const r = releve(
      tarifs.map((tarif, i) => rapportDe(bornes[i], mois(1), `j${i + 1}.pdf`, { tarif })),
    )
    const vus = r.rapports
      .filter((x) => x.alertes.some((a) => a.includes('tarif différent')))
      .map((x) => x.numero)
    expect(vus).toEqual(signales)
    if (signales.length) {
      expect(r.alertes).toContain(
        `[${signales[0]}] « j${signales[0]}.pdf » : tarif différent de celui des autres rapports de Jeanne Martin · AB-123-CD · Société Exemple pour janvier 2026.`,
      )
    }
  })

  it('the same sessions printed twice at two tariffs: counted once, both reports flagged', () => {
    const r = releve([
      rapportDe(jeanne, mois(1), 'janvier.pdf'),
      rapportDe(jeanne, mois(1), 'janvier HC.pdf', { tarif: HEURES_CREUSES }),
    ])
    expect(r.total.sessions).toBe(3)
    expect(
      r.rapports.map((x) => x.alertes.filter((a) => a.includes('tarif différent')).length),
    ).toEqual([1, 1])
  })

  // prettier-ignore
  it.each([
    // the first report's entries, the second's (by their place below) → sessions counted, flagged twice
    ['the same wrong-clock record in two reports: once, flagged', [0], [0, 1], 2, 1],
    ['a wrong-clock record twice in one report: both, the other report\'s copy once', [0, 0], [0], 2, 1],
    ['a wrong-clock start with another end: two sessions', [0], [1], 2, 0],
    // A start the station's seven-bit year put in 2127 dates nothing either.
    ['a start in 2127 with two ends: two sessions', [2], [3], 2, 0],
    ['the same record at a start in 2127 in two reports: once', [2], [2], 1, 1],
  ])('a session whose start dates nothing: %s', (_, a, b, sessions, doublons) => {
    const records = [
      ['2000-01-01 00:03:00', '2026-01-06 10:00:00', 5],
      ['2000-01-01 00:03:00', '2026-01-07 10:00:00', 6],
      ['2127-03-01 10:00:00', '2026-01-06 10:00:00', 5],
      ['2127-03-01 10:00:00', '2026-01-07 10:00:00', 6],
    ]
    const reglagesJ = { ...REGLAGES_VIDES, conducteur: 'A', tarifs: [BASE] }
    const fiche = (nom, rangs) =>
      verifierRecu(
        rapportRecu({
          nom,
          entrees: rangs.map((k, i) => [i, ...records[k]]),
          reglages: reglagesJ,
          filtre: mois(1),
        }).recu,
      )
    const r = releve([fiche('a.pdf', a), fiche('b.pdf', b)], [], new Date(2026, 3, 15))
    expect(r.total.sessions).toBe(sessions)
    expect(r.alertes.filter((t) => t.includes('déclarent'))).toEqual(
      doublons
        ? ['[1] « a.pdf » et [2] « b.pdf » déclarent une même session (même borne, même début) : comptée une fois, dans [1] « a.pdf ».']
        : [],
    )
  })

  it('a report that names no driver nor vehicle goes under its station', () => {
    const { recu } = rapportRecu({
      nom: 'ancien.pdf',
      entrees: charges([[1, 5]], 4),
      reglages: { ...REGLAGES_VIDES, tarifs: [BASE] },
      filtre: mois(1),
    })
    const r = releve([verifierRecu(recu)])
    expect(r.groupes.map(libelleGroupe)).toEqual(['Borne Garage'])
    expect(texteReleveCsv(r).split('\r\n')[1]).toBe(';;;Garage;01/2026;1;4,00;1,00;0;ancien.pdf')
  })

  it("a driver's name that a spreadsheet would run as a formula is written as the text it is", () => {
    const { recu } = rapportRecu({
      nom: 'formule.pdf',
      entrees: charges([[1, 5]], 4),
      reglages: {
        ...REGLAGES_VIDES,
        conducteur: '=HYPERLINK("http://x";"y")',
        vehicule: '+33',
        tarifs: [BASE],
      },
      filtre: mois(1),
    })
    const ligne = texteReleveCsv(releve([verifierRecu(recu)])).split('\r\n')[1]
    expect(ligne).toBe(
      '"\'=HYPERLINK(""http://x"";""y"")";\'+33;;;01/2026;1;4,00;1,00;0;formule.pdf',
    )
  })

  it('a session with no price counts its energy, costs nothing, and is counted as such', () => {
    const { recu } = rapportRecu({
      nom: 'sans prix.pdf',
      entrees: charges([[1, 5]], 4),
      reglages: { ...REGLAGES_VIDES, conducteur: 'A' },
      filtre: mois(1),
    })
    const r = releve([verifierRecu(recu)])
    expect(r.total).toEqual({ sessions: 1, centiemes: 400n, centimes: 0n, sansPrix: 1 })
  })
})
