// The report's data carried by a report saved as PDF: the paper's figures as exact texts, sums a
// receiver can check against the sessions, and the settings read back from it.
import { readFileSync } from 'node:fs'
import { describe, expect, it } from 'vitest'
import { decimal, somme, texteArrondi } from '../src/commun/argent.js'
import {
  donneesRapport,
  lireReglagesDuRapport,
  texteRapportJson,
} from '../src/formats/donneesRapport.js'
import { lireReglagesObjet, texteFichierReglages } from '../src/formats/reglages.js'
import { modele } from './support/modele.js'
import { modeleSessions, secondeLimite } from '../src/sessions/sessions.js'
import { entreesFusionnees } from '../src/sessions/fusion.js'
import { faitsMemoire, plusAncienneSession } from '../src/sessions/memoire.js'
import { PRIX_TEMPO } from './support/prixTempo.js'
import { TAILLE_MAX_RAPPORT } from '../src/formats/limites.js'

const lire = (objet) => {
  const lu = lireReglagesObjet(objet)
  if (lu.erreur) throw new Error(lu.erreur)
  return lu.ok
}

const REGLAGES = lire({
  conducteur: 'Jeanne Martin',
  vehicule: 'AB-123-CD',
  destinataire: 'Société « Exemple » & fils',
  kilometrageDebut: 12000,
  kilometrageFin: 12850,
  tarifs: [
    { depuis: '2025-02-01', option: 'base', prix: { base: '0.2016' } },
    {
      depuis: '2025-11-01',
      option: 'heures-creuses',
      prix: { hp: '0.2700', hc: '0.2068' },
      plages: [{ debut: '22:00', fin: '06:00' }],
    },
    {
      depuis: '2026-01-01',
      option: 'tempo',
      prix: PRIX_TEMPO,
      blancs: ['2026-01-12'],
      rouges: ['2026-01-14'],
    },
  ],
  repartition: { mode: 'pleine-puissance', puissance: '7.4' },
})

const BORNE = { nom: 'Garage', adresse: 'C4:5B:BE:12:34:56', firmware: 'V1.2.7' }
const EDITION = new Date(2026, 1, 2, 9, 30)

// The station's entries: [index, start, end, energy].
const NOVEMBRE = modele([
  [10, '2025-11-03 20:00:00', '2025-11-04 07:00:00', 22.2],
  // The station's clock was reset: the start is not dated, the end is.
  [11, '2000-01-01 00:03:00', '2025-11-06 10:00:00', 10],
  [12, '2025-11-08 12:00:00', '2025-11-08 14:00:00', 7.4],
  [13, '2025-11-10 23:00:00', '2025-11-11 01:00:00', 14.8],
  // An end the station wrote before the start: no time, costed in the class of its first minute.
  [14, '2025-11-20 10:00:00', '2025-11-20 09:55:00', 0.5],
])

const ANNEE = modele([
  // Before the first tariff: no price in force.
  [1, '2025-01-10 10:00:00', '2025-01-10 11:00:00', 16.34],
  [2, '2025-03-05 21:04:00', '2025-03-05 23:04:00', 12.345],
  // Both stamps in 2000: filed under the month of the entry before it.
  [3, '2000-01-01 00:00:00', '2000-01-01 01:00:00', 10],
  [4, '2025-11-03 20:00:00', '2025-11-04 07:00:00', 22.2],
  [5, '2025-11-08 12:00:00', '2025-11-08 14:00:00', 7.4],
])

const TEMPO = modele([[20, '2026-01-14 21:00:00', '2026-01-15 01:00:00', 14.8]])

const cleDIndex = (sessions, index) => sessions.find((s) => s.index === index).cle

const RAPPORTS = {
  mois: {
    borne: BORNE,
    filtre: { modeFiltre: 'mois', moisSelectionne: '2025-11' },
    edition: EDITION,
    reglages: REGLAGES,
    prix: 0.25,
    sessions: NOVEMBRE,
    ecartees: new Set([cleDIndex(NOVEMBRE, 12)]),
  },
  annee: {
    borne: BORNE,
    filtre: { modeFiltre: 'annee', annee: '2025' },
    edition: EDITION,
    reglages: REGLAGES,
    sessions: ANNEE,
    ecartees: [cleDIndex(ANNEE, 5)],
  },
  periode: {
    borne: BORNE,
    filtre: { modeFiltre: 'periode', du: '2026-01-14', au: '2026-01-15' },
    edition: EDITION,
    reglages: REGLAGES,
    sessions: TEMPO,
  },
}

/** A session as one row: what the paper shows of it. */
const ligne = (s) => [
  s.index,
  s.debut.texte,
  s.debut.date,
  s.fin.date,
  s.minutes,
  s.energie,
  s.energieParClasse,
  s.joursTempo,
  s.cout,
  s.dateEstimee,
  s.prixMaximal,
]

describe('a report as data', () => {
  it('gives a month report: the station, period, settings, counted sessions, left-out ones and totals', () => {
    const d = JSON.parse(texteRapportJson(RAPPORTS.mois))
    expect(d.format).toBe('zelvo-zoza-rapport')
    expect(d.version).toBe(2)
    expect(d.borne).toEqual(BORNE)
    expect(d.periode).toEqual({ type: 'mois', nom: 'novembre 2025', mois: '2025-11' })
    expect(d.edition).toBe('2026-02-02')
    // With dated tariffs, the price field costs nothing.
    expect(d.prixKwh).toBeNull()
    // prettier-ignore
    expect(d.sessions.map(ligne)).toEqual([
      // 14.8 kWh at full power from 20:00, then 7.4 off-peak from 22:00: 5.53 €.
      [10, '2025-11-03 20:00:00', '2025-11-03T20:00:00', '2025-11-04T07:00:00', 660, '22.2', { hp: '14.80', hc: '7.40' }, [], '5.53', false, false],
      // ⚠️: its start is not dated; costed whole at the highest price of its filing day.
      [11, '2000-01-01 00:03:00', null, '2025-11-06T10:00:00', null, '10.0', { hp: '10.00' }, [], '2.70', true, true],
      [13, '2025-11-10 23:00:00', '2025-11-10T23:00:00', '2025-11-11T01:00:00', 120, '14.8', { hc: '14.80' }, [], '3.06', false, false],
      // 0.5 × 0.27 = 0.135; its duration shows as 0 min.
      [14, '2025-11-20 10:00:00', '2025-11-20T10:00:00', '2025-11-20T09:55:00', 0, '0.5', { hp: '0.50' }, [], '0.14', false, false],
    ])
    expect(d.sessions.map((s) => [s.mois, s.jourClasse])).toEqual([
      ['2025-11', '2025-11-04'],
      ['2025-11', '2025-11-01'],
      ['2025-11', '2025-11-11'],
      ['2025-11', '2025-11-20'],
    ])
    // Each session's place among the report's sessions, counted and left out together.
    expect(d.sessions.map((s) => [s.index, s.rang, s.source])).toEqual([
      [10, 0, null],
      [11, 1, null],
      [13, 3, null],
      [14, 4, null],
    ])
    // With its energy, so that it comes back (left out) when this report is added to a later one.
    expect(d.sessionsEcartees).toEqual([
      {
        index: 12,
        rang: 2,
        source: null,
        debut: { texte: '2025-11-08 12:00:00', date: '2025-11-08T12:00:00' },
        fin: { texte: '2025-11-08 14:00:00', date: '2025-11-08T14:00:00' },
        mois: '2025-11',
        jourClasse: '2025-11-08',
        dateEstimee: false,
        minutes: 120,
        energie: '7.4',
      },
    ])
    // Made without the station's memory known, the report says nothing of it.
    expect(d.memoire).toEqual({
      plusAncienneSession: null,
      totalBorne: null,
      bornePleine: false,
      periodeAvantPlusAncienne: false,
    })
    // The paper's rule: the total is the sum of the sessions' rounded costs; a month has no subtotals.
    expect(d.totaux).toEqual({
      sessions: 4,
      energie: '47.50',
      energieParClasse: { hp: '25.30', hc: '22.20' },
      coutParClasse: { hp: '6.84', hc: '4.59' },
      cout: '11.43',
      sansPrix: 0,
      prixMaximal: 1,
    })
  })

  it('gives a year report its subtotals per month, a session with no price in force, a ⚠️ row', () => {
    const d = donneesRapport(RAPPORTS.annee)
    expect(d.periode).toEqual({ type: 'annee', nom: 'Année 2025', annee: '2025' })
    // prettier-ignore
    expect(d.sessions.map(ligne)).toEqual([
      // Filed before the first tariff (1 February 2025): no cost.
      [1, '2025-01-10 10:00:00', '2025-01-10T10:00:00', '2025-01-10T11:00:00', 60, '16.34', {}, [], null, false, false],
      // 12.345 × 0.2016 = 2.488752
      [2, '2025-03-05 21:04:00', '2025-03-05T21:04:00', '2025-03-05T23:04:00', 120, '12.345', { base: '12.35' }, [], '2.49', false, false],
      // ⚠️ with both stamps in 2000: neither is dated; costed at the price of 1 March: 2.016.
      [3, '2000-01-01 00:00:00', null, null, 60, '10.0', { base: '10.00' }, [], '2.02', true, true],
      [4, '2025-11-03 20:00:00', '2025-11-03T20:00:00', '2025-11-04T07:00:00', 660, '22.2', { hp: '14.80', hc: '7.40' }, [], '5.53', false, false],
    ])
    expect(d.sessionsEcartees.map((s) => s.index)).toEqual([5])
    const { parMois, ...total } = d.totaux
    expect(total).toEqual({
      sessions: 4,
      energie: '60.89', // 60.885
      energieParClasse: { base: '22.35', hp: '14.80', hc: '7.40' },
      // 4.51 + 4.00 + 1.53 = 10.04
      coutParClasse: { base: '4.51', hp: '4.00', hc: '1.53' },
      cout: '10.04',
      sansPrix: 1,
      prixMaximal: 1,
    })
    // prettier-ignore
    expect(parMois.map((m) => [m.mois, m.nom, m.sessions, m.energie, m.energieParClasse, m.cout, m.sansPrix, m.prixMaximal])).toEqual([
      ['2025-01', 'janvier 2025', 1, '16.34', {}, '0.00', 1, 0],
      ['2025-03', 'mars 2025', 2, '22.35', { base: '22.35' }, '4.51', 0, 1],
      ['2025-11', 'novembre 2025', 1, '22.20', { hp: '14.80', hc: '7.40' }, '5.53', 0, 0],
    ])
  })

  it('gives a range of days with Tempo its colours', () => {
    const d = donneesRapport(RAPPORTS.periode)
    expect(d.periode).toEqual({
      type: 'periode',
      nom: 'Du 14 janvier 2026 au 15 janvier 2026',
      du: '2026-01-14',
      au: '2026-01-15',
    })
    // 21:00 on a red day at 7.4 kW: one hour of red peak, one of red off-peak.
    expect(d.sessions.map(ligne)).toEqual([
      [
        20,
        '2026-01-14 21:00:00',
        '2026-01-14T21:00:00',
        '2026-01-15T01:00:00',
        240,
        '14.8',
        { rougeHp: '7.40', rougeHc: '7.40' },
        [{ jour: '2026-01-14', couleur: 'rouge' }],
        '6.39',
        false,
        false,
      ],
    ])
    expect(d.totaux.parMois.map((m) => [m.mois, m.cout])).toEqual([['2026-01', '6.39']])
  })

  it('costs at the price field when no dated tariff is set, each session rounded once', () => {
    const sessions = modele([
      [1, '2025-03-01 10:00:00', '2025-03-01 12:00:00', 16.34],
      [2, '2025-03-02 10:00:00', '2025-03-02 10:10:00', 0.1],
    ])
    const rapport = (prix) =>
      donneesRapport({
        borne: BORNE,
        filtre: { modeFiltre: 'tout' },
        edition: EDITION,
        reglages: { ...REGLAGES, tarifs: [] },
        prix,
        sessions,
      })
    const a = rapport(0.25)
    expect(a.periode).toEqual({ type: 'tout', nom: 'Historique complet' })
    expect(a.prixKwh).toBe('0.25')
    // 16.34 × 0.25 = 4.085 exactly (4.0849… in binary) and 0.1 × 0.25 = 0.025: 4.09 and 0.03, whose
    // sum 4.12 is printed, not the 4.11 of the total energy at the price.
    expect(a.sessions.map((s) => s.cout)).toEqual(['4.09', '0.03'])
    expect(a.totaux).toMatchObject({ energie: '16.44', cout: '4.12' })
    // No price at all: no cost anywhere, nor a class.
    const b = rapport(0)
    expect(b.prixKwh).toBeNull()
    expect(b.sessions.map((s) => [s.cout, s.energieParClasse])).toEqual([
      [null, {}],
      [null, {}],
    ])
    expect(b.totaux).toEqual({
      sessions: 2,
      energie: '16.44',
      energieParClasse: {},
      coutParClasse: {},
      cout: null,
      sansPrix: 2,
      prixMaximal: 0,
    })
  })

  it.each([
    [
      { modeFiltre: 'mois', moisSelectionne: '2025-03' },
      { type: 'mois', nom: 'mars 2025', mois: '2025-03' },
    ],
    [
      { modeFiltre: 'annee', annee: '2026' },
      { type: 'annee', nom: 'Année 2026', annee: '2026' },
    ],
    [
      { modeFiltre: 'periode', du: '2025-03-01', au: '2025-04-15' },
      {
        type: 'periode',
        nom: 'Du 1 mars 2025 au 15 avril 2025',
        du: '2025-03-01',
        au: '2025-04-15',
      },
    ],
    [{ modeFiltre: 'tout' }, { type: 'tout', nom: 'Historique complet' }],
    // Printed with no period chosen: no key is made up.
    [
      { modeFiltre: 'mois', moisSelectionne: '' },
      { type: 'mois', nom: '', mois: null },
    ],
    [
      { modeFiltre: 'periode', du: '2025-04-15', au: '2025-03-01' },
      { type: 'periode', nom: '', du: null, au: null },
    ],
  ])('names the period %o as the paper does', (filtre, periode) => {
    const d = donneesRapport({ ...RAPPORTS.mois, filtre, sessions: [], ecartees: [] })
    expect(d.periode).toEqual(periode)
    expect(d.totaux.parMois === undefined).toBe(!['annee', 'periode'].includes(filtre.modeFiltre))
  })

  it("dates a second past 59 as the station's clock counts it, and a day its month lacks not at all", () => {
    const sessions = modele([
      [1, '2025-02-31 10:00:00', '2025-12-31 23:59:65', 1.5],
      [2, '2025-12-30 22:00:00', '2025-11-31 23:00:00', 1.5],
    ])
    const d = donneesRapport({ ...RAPPORTS.mois, filtre: { modeFiltre: 'tout' }, sessions })
    expect(d.sessions.map((s) => [s.debut, s.fin, s.jourClasse, s.minutes, s.prixMaximal])).toEqual(
      [
        [
          // 31 February is written as it came, never as 3 March.
          { texte: '2025-02-31 10:00:00', date: null },
          { texte: '2025-12-31 23:59:65', date: '2026-01-01T00:00:05' },
          '2025-12-31',
          null,
          true,
        ],
        [
          { texte: '2025-12-30 22:00:00', date: '2025-12-30T22:00:00' },
          { texte: '2025-11-31 23:00:00', date: null },
          '2025-11-30',
          null,
          true,
        ],
      ],
    )
  })

  it('keeps outside texts as texts', () => {
    const borne = { nom: '<b>"Garage"</b>\n', adresse: undefined, firmware: null }
    const texte = texteRapportJson({ ...RAPPORTS.mois, borne })
    expect(JSON.parse(texte).borne).toEqual({ nom: '<b>"Garage"</b>\n', adresse: '', firmware: '' })
  })
})

/** Cents of a cost text "4.09"; it must have exactly two decimals. */
function centimes(texte) {
  expect(texte).toMatch(/^\d+\.\d{2}$/)
  return BigInt(texte.replace('.', ''))
}

const somme2 = (textes) => texteArrondi(somme(textes.map(decimal)), 2)

/** What a receiver can check of a sum with the sessions it covers alone. */
function verifierSomme(total, sessions) {
  expect(total.sessions).toBe(sessions.length)
  expect(total.sansPrix).toBe(sessions.filter((s) => s.cout === null).length)
  expect(total.prixMaximal).toBe(sessions.filter((s) => s.prixMaximal).length)
  expect(total.energie).toBe(somme2(sessions.map((s) => s.energie)))
  if (total.cout !== null) {
    const couts = sessions.filter((s) => s.cout !== null).map((s) => centimes(s.cout))
    expect(centimes(total.cout)).toBe(couts.reduce((a, b) => a + b, 0n))
  }
  // The classes share out the costed energy, shown to the hundredth.
  const costees = sessions.filter((s) => s.cout !== null).map((s) => s.energie)
  expect(somme2(Object.values(total.energieParClasse))).toBe(
    costees.length ? somme2(costees) : '0.00',
  )
}

describe('the data a receiver checks', () => {
  it.each(Object.keys(RAPPORTS))('%s report: the totals are the sums of its sessions', (cle) => {
    const texte = texteRapportJson(RAPPORTS[cle])
    // Amounts are decimal texts: no number with a fraction anywhere.
    const d = JSON.parse(texte, (k, v) => {
      if (typeof v === 'number') expect(Number.isInteger(v), k).toBe(true)
      return v
    })
    for (const s of d.sessions) {
      if (s.cout !== null) centimes(s.cout)
      expect(somme2(Object.values(s.energieParClasse))).toBe(
        s.cout === null ? '0.00' : somme2([s.energie]),
      )
    }
    verifierSomme(d.totaux, d.sessions)
    if (d.totaux.parMois) {
      const mois = [...new Set(d.sessions.map((s) => s.mois))].sort()
      expect(d.totaux.parMois.map((m) => m.mois)).toEqual(mois)
      for (const m of d.totaux.parMois) {
        verifierSomme(
          m,
          d.sessions.filter((s) => s.mois === m.mois),
        )
      }
      const couts = d.totaux.parMois.map((m) => centimes(m.cout))
      expect(centimes(d.totaux.cout)).toBe(couts.reduce((a, b) => a + b, 0n))
    }
  })
})

describe('the documented format', () => {
  it('shows in its example what a year report of these sessions makes, and it opens as settings', () => {
    const doc = readFileSync(new URL('../../docs/rapport-json.md', import.meta.url), 'utf8')
    const exemple = JSON.parse(/```json\n([\s\S]*?)```/.exec(doc)[1])
    const reglages = lire(exemple.reglages)
    // The station's three sessions, and one it has forgotten, taken from an earlier report.
    const station = [
      [10, '2025-11-03 20:00:00', '2025-11-04 07:00:00', 22.2],
      [11, '2000-01-01 00:03:00', '2025-11-06 10:00:00', 10],
      [12, '2025-11-08 12:00:00', '2025-11-08 14:00:00', 7.4],
    ].map(([index, debut, fin, energie]) => ({ index, debut, fin, energie }))
    const precedent = {
      id: 1,
      fichier: 'Rapport - Garage - 1 novembre 2025.pdf',
      edition: '2025-11-01',
      sessions: [
        {
          index: 250,
          debut: '2025-11-01 08:00:00',
          fin: '2025-11-01 10:00:00',
          energie: '14.8',
          mois: '2025-11',
        },
      ],
    }
    const maintenant = new Date(2025, 11, 2)
    const sessions = modeleSessions(
      entreesFusionnees(station, [precedent], secondeLimite(maintenant)),
      maintenant,
    )
    const d = donneesRapport({
      borne: exemple.borne,
      filtre: { modeFiltre: 'annee', annee: '2025' },
      edition: new Date(2025, 11, 2),
      reglages,
      sessions,
      ecartees: [cleDIndex(sessions, 12)],
      memoire: faitsMemoire(plusAncienneSession(sessions), 3, {
        modeFiltre: 'annee',
        annee: '2025',
      }),
    })
    if (process.env.ECRIRE_EXEMPLE) console.log(JSON.stringify(d, null, 2))
    expect(d).toEqual(exemple)
    expect(lireReglagesDuRapport(JSON.stringify(exemple))).toEqual({ ok: reglages })
  })
})

const LIMITE = TAILLE_MAX_RAPPORT
const R = (raison) => `Réglages refusés : ${raison}`
const PAS_RAPPORT = R(
  "le fichier rapport.json joint au PDF n'est pas celui d'un rapport de l'Éditeur de rapport.",
)
const TROP_GRAND = R(
  `le fichier rapport.json joint au PDF dépasse ${LIMITE / 1024 / 1024} Mio, alors que les données d’un rapport ne font que quelques centaines de kilo-octets.`,
)

/** The month report's text with one change made by `modifier`. */
function rapportAvec(modifier) {
  const d = JSON.parse(texteRapportJson(RAPPORTS.mois))
  modifier(d, d.reglages)
  return JSON.stringify(d)
}

describe('a past report opened as settings', () => {
  it('gives back the settings it was made with, from its text or its bytes', () => {
    const texte = texteRapportJson(RAPPORTS.annee)
    // The settings file's own part, key for key.
    expect(JSON.parse(texte).reglages).toEqual(JSON.parse(texteFichierReglages(REGLAGES)).reglages)
    expect(lireReglagesDuRapport(texte)).toEqual({ ok: REGLAGES })
    expect(lireReglagesDuRapport(new TextEncoder().encode(texte))).toEqual({ ok: REGLAGES })
  })

  it('gives back the settings of a report of the first version, made before its sessions had a source', () => {
    const premiere = rapportAvec((d) => {
      d.version = 1
      delete d.memoire
      for (const s of [...d.sessions, ...d.sessionsEcartees]) {
        delete s.rang
        delete s.source
      }
      for (const s of d.sessionsEcartees) {
        for (const cle of ['jourClasse', 'minutes', 'energie']) delete s[cle]
      }
    })
    expect(lireReglagesDuRapport(premiere)).toEqual({ ok: REGLAGES })
  })

  // prettier-ignore
  it.each([
    ['not JSON', 'N°;Date de début', R("le fichier n'est pas du JSON lisible.")],
    ['an empty file', '', R("le fichier n'est pas du JSON lisible.")],
    ['bytes that are not UTF-8', new Uint8Array([0x7b, 0xff, 0x7d]), R("le fichier n'est pas un texte UTF-8.")],
    ['a settings file', texteFichierReglages(REGLAGES), PAS_RAPPORT],
    ['a JSON list', '[]', PAS_RAPPORT],
    ['no format', rapportAvec((d) => delete d.format), PAS_RAPPORT],
    ['no version', rapportAvec((d) => delete d.version), R('la version du format manque ou est illisible.')],
    ['a version as text', rapportAvec((d) => (d.version = '1')), R('la version du format manque ou est illisible.')],
    ['a later version', rapportAvec((d) => (d.version = 3)), R('le fichier est à la version 3 du format, or cette application lit la version 2.')],
    ['more text than the bound', rapportAvec((d) => (d.borne.nom = 'x'.repeat(LIMITE))), TROP_GRAND],
    ['more UTF-8 bytes than the bound in fewer characters', rapportAvec((d) => (d.borne.nom = 'é'.repeat(LIMITE / 2))), TROP_GRAND],
    ['more bytes than the bound', new Uint8Array(LIMITE + 1), TROP_GRAND],
    ['no settings', rapportAvec((d) => delete d.reglages), R('rapport.json : « reglages » manque.')],
    ['settings that are no object', rapportAvec((d) => (d.reglages = [])), R('réglages : un objet { … } est attendu.')],
    ['an unknown setting', rapportAvec((d, r) => (r.prixKwh = '0.25')), R('réglages : clé inconnue « prixKwh ».')],
    ['a price with a comma', rapportAvec((d, r) => (r.tarifs[1].prix.hc = '0,2068')), R('tarif 2, prix HC : « 0,2068 » n\'est pas un prix ; écrivez un décimal sans signe avec un point, par exemple "0.2516".')],
    ['a day not of the calendar', rapportAvec((d, r) => (r.tarifs[2].rouges = ['2026-02-30'])), R("tarif 3, jours rouges : « 2026-02-30 » n'est pas une date AAAA-MM-JJ du calendrier.")],
  ])('refuses %s', (_, contenu, erreur) => {
    expect(lireReglagesDuRapport(contenu)).toEqual({ erreur })
  })
})
