// Sessions of another vehicle left out of the report: they stay on screen and count in nothing (totals,
// subtotals, chart, costs, CSV costs, the paper's count), and the paper names them. Also what keeps the
// print and the export from making a report that says what it is not.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'

const fichiers = []
vi.mock('../src/pont/telechargement.js', async (original) => ({
  ...(await original()),
  telecharger: (contenu, nom) => fichiers.push({ contenu, nom }),
}))
// The window's commands never answer, except the one that attaches the report's files to its PDF.
const jointures = []
vi.mock('../src/pont/bridge.js', () => ({
  invoke: (nom, args) => {
    if (nom !== 'plugin:rapport|joindre') return new Promise(() => {})
    jointures.push(args)
    return Promise.resolve(null)
  },
}))

const { changerDHistorique, etat } = await import('../src/etat.js')
const {
  barres,
  coutTotal,
  refus,
  sessions,
  sessionsAffichees,
  sessionsExclues,
  sessionsRapport,
  sommes,
  sousTotaux,
  tarifsUtilises,
  texteCoutLigne,
  totalKwh,
} = await import('../src/bilan/etatDerive.js')
const { basculerExclusion, exporterCsv, imprimerRapport } =
  await import('../src/tableau/actionsTableau.js')
const { ligneExclues, plusieursAnnees, texteKwh } = await import('../src/bilan/rapport.js')
const { texteCentimes } = await import('../src/commun/argent.js')

const HISTOIRE = {
  entrees: [
    { index: 0, debut: '2025-01-10 08:00:00', fin: '2025-01-10 10:00:00', energie: 16.34 },
    { index: 1, debut: '2025-01-20 18:00:00', fin: '2025-01-20 20:00:00', energie: 12.3 },
    { index: 2, debut: '2025-02-05 08:00:00', fin: '2025-02-05 09:00:00', energie: 10.0 },
    { index: 3, debut: '2000-01-01 00:03:00', fin: '2025-02-07 10:00:00', energie: 2.5 },
    { index: 4, debut: '2025-02-20 21:00:00', fin: '2025-02-20 23:00:00', energie: 5.0 },
  ],
}

const ANNEE = { modeFiltre: 'annee', anneeSelectionnee: '2025' }
const FEVRIER = { modeFiltre: 'mois', moisSelectionne: '2025-02' }
const TOUT = { modeFiltre: 'tout' }

function montrer(filtre, exclues) {
  Object.assign(etat, filtre)
  for (const cle of exclues) basculerExclusion(sessions.value[cle])
}

beforeEach(async () => {
  Object.assign(etat, {
    historiqueActuel: HISTOIRE,
    borneConnectee: { id: 'A', nom: 'Garage' },
    saisiePrix: '0,25',
    modeFiltre: 'mois',
    moisSelectionne: '',
    periodeDu: '',
    periodeAu: '',
  })
  Object.assign(etat.reglages, {
    kmDebut: '',
    kmFin: '',
    tarifsSaisis: [],
    repartitionMode: 'pleine-puissance',
  })
  etat.exclues = new Set()
  fichiers.length = 0
  jointures.length = 0
  await nextTick()
})

describe('left-out sessions count nowhere', () => {
  it.each([
    // filter, left out → rows on screen, counted, kWh, cost, subtotals, chart bars, paper line
    [
      ANNEE,
      [],
      [5, 5, '46.14', '11.55'],
      [
        ['2025-01', 2, '28.64', '7.17'],
        ['2025-02', 3, '17.50', '4.38'],
      ],
      ['28.6', '17.5'],
      '',
    ],
    [
      ANNEE,
      [1, 3],
      [5, 3, '31.34', '7.84'],
      [
        ['2025-01', 1, '16.34', '4.09'],
        ['2025-02', 2, '15.00', '3.75'],
      ],
      ['16.3', '15.0'],
      '2 sessions exclues du rapport (non comptées) : 20 janvier (18:00 — 20:00), février (Terminé à 10:00).',
    ],
    // A month wholly left out: no subtotal line for it, no bar, a zero total.
    [
      ANNEE,
      [0, 1],
      [5, 3, '17.50', '4.38'],
      [['2025-02', 3, '17.50', '4.38']],
      ['0.0', '17.5'],
      '2 sessions exclues du rapport (non comptées) : 10 janvier (08:00 — 10:00), 20 janvier (18:00 — 20:00).',
    ],
    [
      FEVRIER,
      [2, 3, 4],
      [3, 0, '0.00', '0.00'],
      [],
      ['28.6', '0.0'],
      '3 sessions exclues du rapport (non comptées) : 5 février (08:00 — 09:00), février (Terminé à 10:00), 20 février (21:00 — 23:00).',
    ],
    // A session left out in another month is not named under this one.
    [FEVRIER, [0], [3, 3, '17.50', '4.38'], [], ['12.3', '17.5'], ''],
    [
      TOUT,
      [4],
      [5, 4, '41.14', '10.30'],
      [],
      ['28.6', '12.5'],
      '1 session exclue du rapport (non comptée) : 20 février (21:00 — 23:00).',
    ],
  ])('%j leaving out %j', (filtre, exclues, totaux, mois, chart, ligne) => {
    montrer(filtre, exclues)
    expect([
      sessionsAffichees.value.length,
      sessionsRapport.value.length,
      texteKwh(totalKwh.value),
      texteCentimes(coutTotal.value),
    ]).toEqual(totaux)
    // The single price is in the paper's header: no tariff is listed as used.
    expect(tarifsUtilises.value).toEqual([])
    expect(sousTotaux.value.map((l) => [l.mois, l.sessions, l.kwhTexte, l.coutTexte])).toEqual(mois)
    const bars = Object.fromEntries(barres.value.map((b) => [b.mois, b.valeur]))
    expect([bars['2025-01'], bars['2025-02']]).toEqual(chart)
    expect(ligneExclues(sessionsExclues.value, plusieursAnnees(sessionsAffichees.value))).toBe(
      ligne,
    )
    // The rows still show their own cost on screen; the CSV keeps the row, marked, without it.
    expect(sessionsAffichees.value.every((s) => texteCoutLigne(s) !== '')).toBe(true)
    exporterCsv()
    const lignes = fichiers[0].contenu.slice(1).split('\r\n').slice(1, -1)
    for (const [i, session] of sessionsAffichees.value.entries()) {
      const [cout, , exclue] = lignes[i].split(';').slice(-4, -1)
      const dehors = exclues.includes(session.cle)
      expect([cout === '', exclue]).toEqual([dehors, dehors ? 'oui' : 'non'])
    }
  })

  it('turns a session back in, and forgets every choice when another history arrives', async () => {
    montrer(ANNEE, [1, 3])
    basculerExclusion(sessionsAffichees.value[1])
    expect([...etat.exclues]).toEqual([3])
    changerDHistorique({ entrees: HISTOIRE.entrees.slice(0, 4) })
    await nextTick()
    expect(etat.exclues.size).toBe(0)
    expect(sessionsRapport.value).toHaveLength(4)
  })

  it('forgets them when the session is left', async () => {
    montrer(ANNEE, [0])
    changerDHistorique(null)
    await nextTick()
    expect(etat.exclues.size).toBe(0)
  })
})

describe('what keeps the report from being made', () => {
  const INCOMPLETE = 'Choisissez la date de début et la date de fin de la période.'
  const INVERSEE =
    'Période impossible : la date de fin précède la date de début. Choisissez une fin le même jour que le début ou après.'
  const KM = "Le kilométrage de fin est inférieur au kilométrage de début : corrigez l'un des deux."

  beforeEach(() => {
    vi.stubGlobal('document', { title: 'Zelvo Zoza rapport' })
    vi.stubGlobal('window', { print: vi.fn() })
  })
  afterEach(() => vi.unstubAllGlobals())

  it.each([
    // period (du, au), odometer (start, end) → print refused with, CSV refused with
    [['2025-02-01', ''], ['', ''], INCOMPLETE, INCOMPLETE],
    [['', '2025-02-01'], ['', ''], INCOMPLETE, INCOMPLETE],
    [['2025-02-10', '2025-02-01'], ['', ''], INVERSEE, INVERSEE],
    [['2025-02-01', '2025-02-28'], ['12850', '12000'], KM, KM],
    [['2025-02-01', '2025-02-28'], ['12000', '12850'], '', ''],
  ])(
    'the period %j with the odometer %j: print %j, CSV %j',
    async (periode, km, impression, csv) => {
      Object.assign(etat, { modeFiltre: 'periode', periodeDu: periode[0], periodeAu: periode[1] })
      Object.assign(etat.reglages, { kmDebut: km[0], kmFin: km[1] })
      await nextTick()
      await imprimerRapport()
      expect([window.print.mock.calls.length, refus.value]).toEqual([
        impression ? 0 : 1,
        impression,
      ])
      exporterCsv()
      expect([fichiers.length, refus.value]).toEqual([csv ? 0 : 1, csv])
      if (!csv) expect(fichiers[0].nom).toBe('sessions-Garage-2025-02-01_2025-02-28.csv')
    },
  )

  const tarif = (id, depuis, option, prix, plages = '') => ({
    id,
    depuis,
    option,
    prix,
    plages,
    blancs: '',
    rouges: '',
    fournisseur: '',
  })
  const BASE = tarif(1, '1 janvier 2025', 'base', { base: '0,20' })
  const HC = (hp, plages = '22:00-06:00') =>
    tarif(2, '1 février 2025', 'heures-creuses', { hp, hc: '0.2068' }, plages)
  // prettier-ignore
  it.each([
    // the panel's tariffs and power → print and CSV refused with ('' : made)
    [[BASE, HC('0,27 € HT')], '7.4', 'Tarif 2 : Prix HP illisible : « 0,27 € HT », « HT » non compris. Écrivez un nombre sans signe, par exemple 0,2516 ou 0,2516 €/kWh.'],
    [[BASE, HC('')], '7.4', 'Tarif 2 : Prix HP manquant.'],
    [[BASE, HC('0,27', '22:00-25:00')], '7.4', "Tarif 2 : Plage 1 illisible : « 22:00-25:00 » : « 25:00 » n'est pas une heure. Écrivez par exemple « 22:00-06:00 », « HC (1H30-8H00;12H30-14H00) » ou « 11:30-16:45 du 1 avril au 31 octobre »."],
    [[BASE, { ...HC('0,27'), depuis: '1 janvier 2025' }], '7.4', 'Tarif 2 : un autre tarif commence déjà le 1 janvier 2025.'],
    [[BASE, HC('0')], '7,4 kW', 'Tarif 2 : Prix HP nul : « 0 ». Un tarif a un prix au-dessus de 0. (et 1 autre erreur dans « Réglages du rapport »)'],
    [[BASE, HC('0,27 €')], '0', 'Puissance illisible : « 0 ». Écrivez une puissance en kW au-dessus de 0, par exemple 7,4.'],
    [[BASE, HC('0,27 €')], '7.4', ''],
  ])('the tariffs %j at %j kW: print and CSV refused with %j', async (tarifs, puissance, raison) => {
    Object.assign(etat, FEVRIER)
    Object.assign(etat.reglages, { tarifsSaisis: tarifs, puissanceTexte: puissance })
    await nextTick()
    try {
      await imprimerRapport()
      expect([window.print.mock.calls.length, jointures.length, refus.value]).toEqual(
        raison ? [0, 0, raison] : [1, 1, ''],
      )
      exporterCsv()
      expect([fichiers.length, refus.value]).toEqual([raison ? 0 : 1, raison])
    } finally {
      etat.reglages.puissanceTexte = '7.4'
    }
  })

  it('takes the reason away once the period is another', async () => {
    Object.assign(etat, { modeFiltre: 'periode', periodeDu: '2025-02-01', periodeAu: '' })
    await nextTick()
    exporterCsv()
    expect(refus.value).toBe(INCOMPLETE)
    etat.periodeAu = '2025-02-03'
    await nextTick()
    etat.periodeAu = ''
    await nextTick()
    expect(refus.value).toBe('')
  })
})

describe('a printed report carries its data', () => {
  beforeEach(() => {
    vi.stubGlobal('document', { title: 'Zelvo Zoza rapport' })
    vi.stubGlobal('window', { print: vi.fn() })
  })
  afterEach(() => vi.unstubAllGlobals())

  const HC = {
    id: 1,
    depuis: '1 janvier 2025',
    option: 'heures-creuses',
    prix: { hp: '0,2700', hc: '0.2068' },
    plages: '22:00-06:00\n11:30-16:45',
    blancs: '',
    rouges: '',
  }
  it.each([
    // filter, typed tariffs, split, left out, CSV's extra columns
    [ANNEE, [], 'pleine-puissance', [], []],
    // Every counted kWh flows before 22:00 at full power: only the peak class is used.
    [ANNEE, [HC], 'pleine-puissance', [1], ['Énergie HP (kWh)']],
    [FEVRIER, [HC], 'repartie', [], ['Énergie HP (kWh)', 'Énergie HC (kWh)']],
    [ANNEE, [HC], 'repartie', [4], ['Énergie HP (kWh)']],
  ])('%j under %j, split %s, leaving out %j', async (filtre, tarifs, mode, exclues, colonnes) => {
    etat.reglages.tarifsSaisis = tarifs.map((t) => ({ ...t, prix: { ...t.prix } }))
    etat.reglages.repartitionMode = mode
    montrer(filtre, exclues)
    await nextTick()
    await imprimerRapport()
    exporterCsv()
    expect(window.print).toHaveBeenCalledTimes(1)
    const [{ titre, fichiers: joints }] = jointures
    // The PDF's own title names the report; the print job's, offered as a file name, is the short one.
    expect(titre).toBe(
      document.title.replace(/^Rapport - (.*) - (.*)$/, 'Rapport de charge — $1 — $2'),
    )
    expect(joints.map((f) => [f.nom, f.type])).toEqual([
      ['sessions.csv', 'text/csv'],
      ['rapport.json', 'application/json'],
    ])
    // Byte for byte what "Exporter CSV" saves.
    expect(joints[0].texte).toBe(fichiers[0].contenu)
    const entete = joints[0].texte.slice(1).split('\r\n')[0].split(';')
    expect(entete.filter((c) => c.startsWith('Énergie ') && c !== 'Énergie (kWh)')).toEqual(
      colonnes,
    )
    // The data's totals are the paper's.
    const donnees = JSON.parse(joints[1].texte)
    const classes = (cs) => Object.fromEntries(cs.map((c) => [c.cle, c.energieTexte]))
    expect([donnees.totaux.cout, donnees.totaux.energie, donnees.totaux.energieParClasse]).toEqual([
      texteCentimes(coutTotal.value),
      texteKwh(totalKwh.value),
      classes(sommes.value.total.classes),
    ])
    expect((donnees.totaux.parMois ?? []).map((m) => [m.mois, m.cout])).toEqual(
      sousTotaux.value.map((l) => [l.mois, l.coutTexte]),
    )
  })
})
