// The page's file readers against generated and damaged files (fast-check, a fixed seed so that a
// failure comes back the same), seeded with files this application writes: settings files, a report's
// data read as settings and as an earlier report, and Tempo calendars (RTE's text, a CSV, RTE's ZIP).
// Whatever a file holds, each reader answers { ok } or { erreur } with a French text, never throws and
// never meets a fault of its own (it would log one); the bytes it inflates are counted, never timed, and
// stay within the calendar's bound; and a batch of earlier reports reads every file on its own.
//
// A short run here; a longer one on demand: FUZZ_RUNS=20000 npx vitest run tests/lecteursAuHasard.test.js
// (FUZZ_SEED=n for another sequence).
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import fc from 'fast-check'

// The bytes the ZIP reader inflates, counted as fflate's inflater hands them over.
let inflates = 0
vi.mock('fflate', async (original) => {
  const module = await original()
  class Inflate extends module.Inflate {
    constructor(ondata) {
      super((morceau, fin) => {
        inflates += morceau.length
        ondata(morceau, fin)
      })
    }
  }
  return { ...module, Inflate }
})
// The window's open dialog answers what the test puts here.
let fichiersChoisis = null
vi.mock('../src/pont/bridge.js', () => ({
  invoke: (nom) =>
    nom === 'plugin:rapports|ouvrir' ? Promise.resolve(fichiersChoisis) : new Promise(() => {}),
  texteErreur: (e) => String(e),
  suivreAvancee: () => () => {},
}))

const { strToU8, zipSync } = await import('fflate')
const { texteFichierReglages, reglagesVides } = await import('../src/formats/reglages.js')
const { lireFichierReglages } = await import('../src/formats/fichierReglages.js')
const { lireReglagesDuRapport } = await import('../src/formats/donneesRapport.js')
const { lireRapportPrecedent } = await import('../src/formats/rapportsPrecedents.js')
const { lireCalendrierTempo } = await import('../src/formats/calendrierTempo.js')
const { reglagesDuPanneau } = await import('../src/formats/saisiesTarifs.js')
const { lireTarifs } = await import('../src/tarifs/lectureTarifs.js')
const { TAILLE_MAX_CALENDRIER } = await import('../src/formats/limites.js')
const { ADRESSE, historiqueBorne, rapportMensuel } = await import('./support/annee.js')
const { PRIX_TEMPO } = await import('./support/prixTempo.js')
const { changerDHistorique, changerDeBorne, etat } = await import('../src/etat.js')
const { ajouterRapports } = await import('../src/reglages/actionsRapports.js')

const RUNS = Number(process.env.FUZZ_RUNS) || 300
const GRAINE = Number(process.env.FUZZ_SEED) || 20260104
const PARAMETRES = { numRuns: RUNS, seed: GRAINE, endOnFailure: true }
const LONG = Math.max(30000, RUNS * 20)

// ----- The application's own files -----

const latin1 = (t) => Uint8Array.from(t, (c) => c.charCodeAt(0) & 0xff)

/** Settings as the panel saves them: every option, a season, Tempo days, a supplier. */
function fichierReglages() {
  const { tarifs } = lireTarifs([
    { depuis: '1 janvier 2025', option: 'base', prix: { base: '0.2516' } },
    {
      depuis: '1 mars 2025',
      option: 'heures-creuses',
      prix: { hp: '0.27', hc: '0.2068' },
      plages: '23:30-06:30\n11:30-16:45 du 1 avril au 31 octobre',
      fournisseur: 'EDF — Tarif Bleu',
    },
    {
      depuis: '1 septembre 2025',
      option: 'tempo',
      prix: PRIX_TEMPO,
      blancs: '12/01/2026\n13/01/2026',
      rouges: '14/01/2026',
    },
  ])
  const r = reglagesVides()
  return texteFichierReglages(
    reglagesDuPanneau(
      {
        ...r,
        conducteur: 'Émilie',
        vehicule: 'Zoé',
        destinataire: 'Société',
        kmDebut: '100',
        kmFin: '900',
      },
      { ok: { debut: 100, fin: 900 } },
      tarifs,
      { mode: 'programmee', puissance: { n: 74n, e: 1 } },
    ),
  )
}

const RAPPORT = rapportMensuel('2025-02', { ecartes: ['2025-02-14'] })
// Another station's: a reader quotes its name in the refusal.
const AUTRE_BORNE = rapportMensuel('2025-03', { adresse: '0A:1B:2C:3D:4E:60', nom: 'ZARO' })
const JOURS_RTE = ['Date\tType de jour TEMPO']
for (let i = 0; i < 40; i++) {
  const d = new Date(Date.UTC(2025, 8, 1 + i))
  JOURS_RTE.push(`${d.toISOString().slice(0, 10)}\t${['BLEU', 'BLANC', 'ROUGE'][i % 3]}`)
}
const TEXTE_RTE = `${JOURS_RTE.join('\n')}\nRTE ne pourra être tenu responsable de l'usage des données.\t\n`
const CALENDRIERS = [
  latin1(TEXTE_RTE),
  strToU8('date;couleur\n2025-01-14;BLANC\n15/01/2025;ROUGE\n2025-01-16;bleu\n'),
  zipSync({ 'eCO2mix_RTE_tempo_2025-2026.xls': latin1(TEXTE_RTE) }),
  zipSync({ 'tempo.xls': latin1(TEXTE_RTE) }, { level: 0 }),
]

// ----- Damage -----

// Where a change goes: any place of the file as likely as another (fast-check otherwise favours small
// numbers, the first places).
const ou = fc.noBias(fc.nat())

// Values of every kind, some of them traps for a reader that takes a kind for granted.
const AUTRES = [
  { toString: 1 },
  { valueOf: 1 },
  JSON.parse('{"__proto__": 1}'),
  [],
  [{ toString: 1 }],
  {},
  null,
  true,
  0,
  -1,
  1e308,
  -0,
  1.5,
  '',
  '0',
  ' ',
  'x'.repeat(300),
  '2127-12-31 00:00:00',
  '2025-02-31 23:59:65',
  'invalide([00, 3C])',
  '1e3',
  '__proto__',
]
const valeurAutre = fc.oneof(
  { arbitrary: fc.constantFrom(...AUTRES), weight: 3 },
  { arbitrary: fc.jsonValue({ maxDepth: 2 }), weight: 2 },
  { arbitrary: fc.string({ unit: 'binary', maxLength: 40 }), weight: 1 },
)

/** Every place of a JSON value that holds a value, by depth: [[parent, key], …] for each depth. */
function places(v, parProfondeur = [], profondeur = 0) {
  if (v !== null && typeof v === 'object') {
    for (const k of Object.keys(v)) {
      ;(parProfondeur[profondeur] ??= []).push([v, k])
      places(v[k], parProfondeur, profondeur + 1)
    }
  }
  return parProfondeur
}

/** A place drawn by `n`: a depth first, then a place at that depth, so that shallow keys (a station's
 * name, a version) are met as often as the many fields of the sessions. */
function place(parProfondeur, n) {
  const niveau = parProfondeur[n % parProfondeur.length]
  return niveau[Math.floor(n / parProfondeur.length) % niveau.length]
}

// What a text of the file may be replaced by: values a reader cannot take as a text.
const PIEGES = [
  { toString: 1 },
  [{ toString: 1 }],
  { toString: 1, valueOf: 1 },
  [],
  {},
  null,
  0,
  true,
]

// One change to a JSON file's tree; the place is drawn among those it has.
const changementJson = fc.oneof(
  fc.record({ sorte: fc.constant('valeur'), ou, valeur: valeurAutre }),
  {
    arbitrary: fc.record({
      sorte: fc.constant('texte'),
      ou,
      valeur: fc.constantFrom(...PIEGES),
    }),
    weight: 2,
  },
  fc.record({ sorte: fc.constant('retirer'), ou }),
  fc.record({ sorte: fc.constant('copier'), ou, vers: ou }),
  fc.record({ sorte: fc.constant('liste'), ou, n: fc.integer({ min: 0, max: 300 }) }),
)

function changerJson(texte, changements) {
  const racine = { r: JSON.parse(texte) }
  for (const c of changements) {
    const p = places(racine)
    if (p.length === 0) break
    if (c.sorte === 'texte') {
      const textes = p
        .map((niveau) => niveau.filter(([parent, cle]) => typeof parent[cle] === 'string'))
        .filter((niveau) => niveau.length > 0)
      if (textes.length > 0) {
        const [parent, cle] = place(textes, c.ou)
        parent[cle] = structuredClone(c.valeur)
      }
      continue
    }
    const [parent, cle] = place(p, c.ou)
    if (c.sorte === 'valeur') parent[cle] = structuredClone(c.valeur)
    else if (c.sorte === 'retirer') {
      if (Array.isArray(parent)) parent.splice(Number(cle), 1)
      else delete parent[cle]
    } else if (c.sorte === 'copier') {
      const [autre, k] = place(p, c.vers)
      parent[cle] = structuredClone(autre[k])
    } else {
      // A list made long of copies of what the place holds, some 200 kB at most: inputs stay small.
      const taille = JSON.stringify(parent[cle] ?? null).length
      const n = Math.min(c.n, Math.floor(200000 / taille))
      parent[cle] = Array.from({ length: n }, () => structuredClone(parent[cle]))
    }
  }
  return JSON.stringify(racine.r ?? null, null, changements.length % 3)
}

// One change to a file's bytes.
const changementOctets = fc.oneof(
  fc.record({
    sorte: fc.constant('octet'),
    ou,
    valeur: fc.integer({ min: 0, max: 255 }),
  }),
  fc.record({ sorte: fc.constant('couper'), ou }),
  fc.record({ sorte: fc.constant('retirer'), ou, n: fc.integer({ min: 1, max: 64 }) }),
  fc.record({
    sorte: fc.constant('inserer'),
    ou,
    octets: fc.uint8Array({ maxLength: 64 }),
  }),
  fc.record({
    sorte: fc.constant('repeter'),
    ou,
    n: fc.integer({ min: 1, max: 64 }),
    fois: fc.integer({ min: 2, max: 200 }),
  }),
)

function changerOctets(octets, changements) {
  let o = octets
  for (const c of changements) {
    const i = o.length === 0 ? 0 : c.ou % o.length
    if (c.sorte === 'octet' && o.length > 0) {
      o = o.slice()
      o[i] = c.valeur
    } else if (c.sorte === 'couper') o = o.slice(0, i)
    else if (c.sorte === 'retirer')
      o = new Uint8Array([...o.subarray(0, i), ...o.subarray(i + c.n)])
    else if (c.sorte === 'inserer')
      o = new Uint8Array([...o.subarray(0, i), ...c.octets, ...o.subarray(i)])
    else if (c.sorte === 'repeter') {
      const morceau = o.subarray(i, i + c.n)
      const fois = Array.from({ length: c.fois }, () => [...morceau]).flat()
      o = new Uint8Array([...o.subarray(0, i), ...fois, ...o.subarray(i)])
    }
  }
  return o
}

/** A file: a seed, damaged in its tree (JSON seeds) and its bytes, or a small file of random bytes. */
const fichierJson = (graines) =>
  fc.oneof(
    {
      arbitrary: fc
        .tuple(
          fc.constantFrom(...graines),
          fc.array(changementJson, { minLength: 1, maxLength: 4 }),
        )
        .map(([g, c]) => changerJson(g, c)),
      weight: 4,
    },
    fc
      .tuple(
        fc.constantFrom(...graines),
        fc.array(changementOctets, { minLength: 1, maxLength: 3 }),
      )
      .map(([g, c]) => new TextDecoder().decode(changerOctets(strToU8(g), c))),
    fc.string({ unit: 'grapheme', maxLength: 200 }),
  )
const fichierOctets = (graines) =>
  fc.oneof(
    fc
      .tuple(
        fc.constantFrom(...graines),
        fc.array(changementOctets, { minLength: 1, maxLength: 4 }),
      )
      .map(([g, c]) => changerOctets(g, c)),
    fc.uint8Array({ maxLength: 400 }),
  )

// ----- What every answer must be -----

let fautes
beforeEach(() => {
  fautes = []
  vi.spyOn(console, 'error').mockImplementation((...args) =>
    fautes.push(args.map(String).join(' ')),
  )
})
afterEach(() => vi.restoreAllMocks())

// Words a French refusal never holds: what a fault of the reader's own would leak.
const FUITES = /undefined|\[object|NaN|Error|Cannot|is not|function|Unexpected token/

function repondBien(lu) {
  expect(Object.keys(lu).sort()).toSatisfy(
    (cles) => cles.length === 1 && ['erreur', 'ok'].includes(cles[0]),
  )
  if ('erreur' in lu) {
    expect(typeof lu.erreur).toBe('string')
    expect(lu.erreur.length).toBeGreaterThan(0)
    expect(lu.erreur).not.toMatch(FUITES)
  }
  expect(fautes).toEqual([])
}

describe('every reader answers every file', () => {
  const REGLAGES = [fichierReglages(), texteFichierReglages(reglagesVides())]

  it(
    'the settings file',
    () => {
      fc.assert(
        fc.property(fichierJson(REGLAGES), (texte) => {
          repondBien(lireFichierReglages(texte))
          repondBien(lireFichierReglages(strToU8(texte)))
        }),
        PARAMETRES,
      )
    },
    LONG,
  )

  it(
    "a report's data read for its settings",
    () => {
      fc.assert(
        fc.property(fichierJson([RAPPORT]), (texte) => repondBien(lireReglagesDuRapport(texte))),
        PARAMETRES,
      )
    },
    LONG,
  )

  it(
    'an earlier report read for its sessions',
    () => {
      fc.assert(
        fc.property(fichierJson([RAPPORT]), (texte) => {
          const lu = lireRapportPrecedent(texte, ADRESSE)
          repondBien(lu)
          if (lu.ok) {
            for (const s of lu.ok.sessions) {
              expect([typeof s.debut, typeof s.fin, typeof s.energie, typeof s.mois]).toEqual([
                'string',
                'string',
                'string',
                'string',
              ])
            }
          }
        }),
        PARAMETRES,
      )
    },
    LONG,
  )

  it(
    'a Tempo calendar: its text, a CSV, its ZIP, inflating no more than its bound',
    () => {
      fc.assert(
        fc.property(fichierOctets(CALENDRIERS), (octets) => {
          inflates = 0
          const lu = lireCalendrierTempo(octets)
          repondBien(lu)
          // One step of the inflater past the bound at most.
          expect(inflates).toBeLessThanOrEqual(TAILLE_MAX_CALENDRIER + 2 * 1024 * 1024)
          if (lu.ok) expect(lu.ok.jours.length).toBeGreaterThan(0)
        }),
        PARAMETRES,
      )
    },
    LONG,
  )
})

describe('a batch of earlier reports', () => {
  beforeEach(() => {
    changerDHistorique(historiqueBorne())
    changerDeBorne({ id: ADRESSE, nom: 'Garage' })
    Object.assign(etat, { lectureHistoriqueEnCours: false, messageErreur: '' })
  })

  it(
    'reads each file on its own: a sound one is taken whatever the damaged ones beside it hold',
    async () => {
      const SAIN = { nom: 'janvier.pdf', texte: rapportMensuel('2025-01') }
      await fc.assert(
        fc.asyncProperty(
          fc.array(fichierJson([RAPPORT, AUTRE_BORNE]), { minLength: 1, maxLength: 5 }),
          fc.nat(5),
          async (textes, place) => {
            changerDeBorne({ id: ADRESSE, nom: 'Garage' })
            const abimes = textes.map((texte, i) => ({ nom: `abîmé ${i}.json`, texte }))
            fichiersChoisis = [...abimes.slice(0, place), SAIN, ...abimes.slice(place)]
            await ajouterRapports()
            expect(etat.rapportsAjoutes.map((r) => r.fichier)).toContain('janvier.pdf')
            // One line for the reports taken, one for each refused: no file goes without a word.
            const refus = etat.messageRapports.filter((m) => m.startsWith('Rapport « '))
            const pris = etat.rapportsAjoutes.length
            expect(refus.length + pris).toBe(fichiersChoisis.length)
            expect(fautes).toEqual([])
          },
        ),
        { ...PARAMETRES, numRuns: Math.max(20, Math.floor(RUNS / 5)) },
      )
    },
    LONG,
  )
})
