// The settings file's reader against random mutations of valid files (fast-check, a fixed seed so that
// a failure comes back the same): a value of another kind anywhere, a key dropped, written twice or
// renamed, years out of the century, prices of 0, a file cut short or a character changed. Whatever the
// file holds, the reader answers, never throws; and a file it accepts saves and reads back to the same
// settings, which the panel also reads back to the same tariffs.
import { describe, expect, it } from 'vitest'
import fc from 'fast-check'
import { texteFichierReglages } from '../src/formats/reglages.js'
import { lireFichierReglages } from '../src/formats/fichierReglages.js'
import { panneauDeReglages } from '../src/formats/saisiesTarifs.js'
import { lireTarifs } from '../src/tarifs/lectureTarifs.js'
import { lirePuissance } from '../src/tarifs/repartition.js'
import { lireKilometrage } from '../src/bilan/rapport.js'
import { cleDeJour, jourDeCle } from '../src/commun/calendrier.js'
import { TEXTES } from '../src/textes.js'

const GRAINE = 20260114
const deux = (n) => String(n).padStart(2, '0')

// A valid file, as the format describes it: every part drawn at random within its rules.
const PREMIER_JOUR = jourDeCle('2000-01-01')
const DERNIER_JOUR = jourDeCle('2099-12-31')
const jour = fc.integer({ min: PREMIER_JOUR, max: DERNIER_JOUR }).map(cleDeJour)
const prix = fc
  .tuple(fc.nat(3), fc.nat(99999), fc.integer({ min: 0, max: 5 }))
  .filter(([e, f]) => e + f > 0)
  .map(([e, f, n]) => (n === 0 ? String(e || 1) : `${e}.${String(f).padStart(5, '0').slice(0, n)}`))
  .filter((p) => /[1-9]/.test(p))
const heure = fc
  .integer({ min: 0, max: 1439 })
  .map((m) => `${deux(Math.floor(m / 60))}:${deux(m % 60)}`)
const moisJour = fc
  .integer({ min: 0, max: 365 })
  .map((i) => cleDeJour(jourDeCle('2024-01-01') + i).slice(5))
const plage = fc
  .record({
    debut: heure,
    fin: fc.oneof(heure, fc.constant('24:00')),
    saison: fc.option(fc.tuple(moisJour, moisJour)),
  })
  .filter((p) => p.debut !== p.fin && !(p.debut === '00:00' && p.fin === '00:00'))
  .map(({ debut, fin, saison }) =>
    saison ? { debut, fin, du: saison[0], au: saison[1] } : { debut, fin },
  )
const ligne = fc.string({ unit: 'grapheme', maxLength: 12 })
const fournisseur = ligne
  .map((t) => t.trim())
  // eslint-disable-next-line no-control-regex -- what a supplier's line may not hold
  .filter((t) => t.length > 0 && !/[\u0000-\u001f\u007f]/.test(t))
const tarif = fc
  .record({
    option: fc.constantFrom('base', 'heures-creuses', 'tempo'),
    prix: fc.array(prix, { minLength: 6, maxLength: 6 }),
    plages: fc.array(plage, { minLength: 1, maxLength: 4 }),
    jours: fc.uniqueArray(jour, { maxLength: 12 }),
    fournisseur: fc.option(fournisseur),
  })
  .map(({ option, prix: p, plages, jours, fournisseur: f }) => {
    const t = { option }
    if (option === 'base') t.prix = { base: p[0] }
    if (option === 'heures-creuses') {
      t.prix = { hp: p[0], hc: p[1] }
      t.plages = plages
    }
    if (option === 'tempo') {
      const [bleuHp, bleuHc, blancHp, blancHc, rougeHp, rougeHc] = p
      t.prix = { bleuHp, bleuHc, blancHp, blancHc, rougeHp, rougeHc }
      t.blancs = jours.filter((_, i) => i % 2 === 0)
      t.rouges = jours.filter((_, i) => i % 2 === 1)
    }
    if (f) t.fournisseur = f
    return t
  })
const kilometrage = fc.option(fc.integer({ min: 0, max: 9_999_999 }), { nil: null })
const fichierValide = fc
  .record({
    conducteur: ligne,
    vehicule: ligne,
    destinataire: ligne,
    km: fc.tuple(kilometrage, kilometrage),
    tarifs: fc.uniqueArray(fc.tuple(jour, tarif), { maxLength: 4, selector: ([d]) => d }),
    mode: fc.constantFrom('pleine-puissance', 'programmee', 'repartie'),
    puissance: prix,
  })
  .map((r) => {
    const [a, b] = r.km
    const [debut, fin] = a !== null && b !== null && b < a ? [b, a] : [a, b]
    return {
      format: 'zelvo-zoza-reglages',
      version: 1,
      reglages: {
        conducteur: r.conducteur,
        vehicule: r.vehicule,
        destinataire: r.destinataire,
        kilometrageDebut: debut,
        kilometrageFin: fin,
        tarifs: r.tarifs.map(([depuis, t]) => ({ depuis, ...t })),
        repartition: { mode: r.mode, puissance: r.puissance },
      },
    }
  })

// A JSON value as a tree whose objects are lists of [key, value] pairs, so that a key may be written
// twice, and written back as text.
const enArbre = (v) =>
  Array.isArray(v)
    ? { liste: v.map(enArbre) }
    : v !== null && typeof v === 'object'
      ? { paires: Object.entries(v).map(([k, x]) => [k, enArbre(x)]) }
      : { valeur: v }
const enTexte = (a) =>
  a.liste
    ? `[${a.liste.map(enTexte).join(',')}]`
    : a.paires
      ? `{${a.paires.map(([k, x]) => `${JSON.stringify(k)}:${enTexte(x)}`).join(',')}}`
      : JSON.stringify(a.valeur)

/** Every place of the tree that holds a value: { parent, i } (the i-th pair or element of parent). */
function places(arbre, liste = []) {
  for (const [i, enfant] of (arbre.paires?.map(([, x]) => x) ?? arbre.liste ?? []).entries()) {
    liste.push({ parent: arbre, i })
    places(enfant, liste)
  }
  return liste
}
const enfant = ({ parent, i }) => (parent.paires ? parent.paires[i][1] : parent.liste[i])
function remplacer({ parent, i }, valeur) {
  if (parent.paires) parent.paires[i][1] = valeur
  else parent.liste[i] = valeur
}

const AUTRES_VALEURS = [
  { toString: 1 },
  { valueOf: 1 },
  [],
  [1, 2],
  {},
  null,
  0,
  -1,
  1.5,
  1e308,
  true,
  '',
  '0',
  '0.0',
  '0,25',
  '-0.2',
  '1e2',
  '24:00',
  '00:00',
  '02-30',
  '0999-01-01',
  'heures-creuses',
  'tempo',
]
const PIEGES = [{ toString: 1 }, { valueOf: 1 }, { toString: 1, valueOf: 1 }, [], {}, null, 0, true]
const CLES = [
  'option',
  'prix',
  'Option',
  'prix ',
  '__proto__',
  'constructor',
  'toString',
  'fournisseur',
  'x',
  'du',
  'au',
]
const ANNEES = ['0999', '1999', '2100', '9999', '0000', '2000', '2099', '2026']
const ZEROS = ['0', '0.0', '00', '0.00000', '-0', '0.00001']

// One change to a file; each draws what it needs.
const mutation = fc.oneof(
  fc.record({
    sorte: fc.constant('valeur'),
    ou: fc.nat(),
    valeur: fc.oneof(
      { arbitrary: fc.constantFrom(...AUTRES_VALEURS), weight: 3 },
      { arbitrary: fc.jsonValue({ maxDepth: 1 }), weight: 1 },
    ),
  }),
  // A text of the file (an option, a price, a day, a mode…) given as a value of another kind, such as
  // an object that cannot be turned into a text.
  {
    arbitrary: fc.record({
      sorte: fc.constant('texte'),
      ou: fc.nat(),
      valeur: fc.constantFrom(...PIEGES),
    }),
    weight: 3,
  },
  fc.record({ sorte: fc.constant('retirer'), ou: fc.nat() }),
  fc.record({
    sorte: fc.constant('doubler'),
    ou: fc.nat(),
    meme: fc.boolean(),
    valeur: fc.jsonValue({ maxDepth: 1 }),
  }),
  fc.record({
    sorte: fc.constant('renommer'),
    ou: fc.nat(),
    cle: fc.oneof(fc.constantFrom(...CLES), fc.string({ maxLength: 6 })),
  }),
  fc.record({ sorte: fc.constant('annee'), ou: fc.nat(), annee: fc.constantFrom(...ANNEES) }),
  fc.record({ sorte: fc.constant('zero'), ou: fc.nat(), zero: fc.constantFrom(...ZEROS) }),
)
const fin = fc.oneof(
  fc.constant(null),
  fc.record({ sorte: fc.constant('couper'), ou: fc.nat() }),
  fc.record({
    sorte: fc.constant('caractere'),
    ou: fc.nat(),
    caractere: fc.string({ unit: 'binary', minLength: 1, maxLength: 1 }),
  }),
)

function muter(fichier, mutations, derniere) {
  const arbre = enArbre(fichier)
  for (const m of mutations) {
    const toutes = places(arbre)
    const p = toutes[m.ou % toutes.length]
    if (m.sorte === 'valeur') remplacer(p, enArbre(m.valeur))
    if (m.sorte === 'retirer') (p.parent.paires ?? p.parent.liste).splice(p.i, 1)
    if (m.sorte === 'doubler' && p.parent.paires) {
      const [cle, x] = p.parent.paires[p.i]
      p.parent.paires.splice(p.i + 1, 0, [cle, m.meme ? x : enArbre(m.valeur)])
    }
    if (m.sorte === 'renommer' && p.parent.paires) p.parent.paires[p.i][0] = m.cle
    if (m.sorte === 'texte') {
      const textes = toutes.filter((q) => typeof enfant(q).valeur === 'string')
      const q = textes[m.ou % textes.length]
      if (q) remplacer(q, enArbre(m.valeur))
    }
    if (m.sorte === 'annee') {
      const dates = toutes.filter((q) => /^\d{4}-\d{2}-\d{2}$/.test(enfant(q).valeur))
      const q = dates[m.ou % dates.length]
      if (q) remplacer(q, { valeur: m.annee + enfant(q).valeur.slice(4) })
    }
    if (m.sorte === 'zero') {
      const decimaux = toutes.filter((q) => /^\d+(\.\d+)?$/.test(enfant(q).valeur))
      const q = decimaux[m.ou % decimaux.length]
      if (q) remplacer(q, { valeur: m.zero })
    }
  }
  let texte = enTexte(arbre)
  if (derniere?.sorte === 'couper') texte = texte.slice(0, derniere.ou % (texte.length + 1))
  if (derniere?.sorte === 'caractere') {
    const i = derniere.ou % texte.length
    texte = texte.slice(0, i) + derniere.caractere + texte.slice(i + 1)
  }
  return texte
}

/** What a file the reader accepted must satisfy: saved again, it reads the same, and so does the panel. */
function verifierAcceptes(reglages) {
  expect(lireFichierReglages(texteFichierReglages(reglages))).toEqual({ ok: reglages })
  const panneau = panneauDeReglages(reglages)
  expect(lireTarifs(panneau.tarifsSaisis)).toEqual({ tarifs: reglages.tarifs, erreurs: [] })
  expect(lirePuissance(panneau.puissanceTexte)).toEqual({ ok: reglages.repartition.puissance })
  expect(lireKilometrage(panneau)).toEqual({
    debut: reglages.kilometrageDebut,
    fin: reglages.kilometrageFin,
    erreur: '',
  })
}

describe('the settings file against random files', () => {
  it('accepts every valid file, which reads back the same, in the file and in the panel', () => {
    fc.assert(
      fc.property(fichierValide, (fichier) => {
        const lu = lireFichierReglages(JSON.stringify(fichier, null, 2))
        expect(lu.erreur).toBeUndefined()
        verifierAcceptes(lu.ok)
      }),
      { seed: GRAINE, numRuns: 300 },
    )
  }, 60_000)

  it('refuses a valid file with any one of its keys written twice, naming the key', () => {
    fc.assert(
      fc.property(fichierValide, fc.nat(), (fichier, ou) => {
        const texte = muter(fichier, [{ sorte: 'doubler', ou, meme: true }], null)
        // Only an object's key can be written twice; a list's element left the file as it was.
        const double = texte !== JSON.stringify(fichier)
        const lu = lireFichierReglages(texte)
        if (double)
          expect(lu.erreur).toMatch(/^Réglages refusés : .* : clé « .+ » écrite deux fois\.$/)
        else expect(lu.erreur).toBeUndefined()
      }),
      { seed: GRAINE, numRuns: 300 },
    )
  }, 60_000)

  it('answers every mutation of a valid file without throwing; what it accepts reads back the same', () => {
    const interne = TEXTES.reglagesRefuses(TEXTES.reglagesIllisibles)
    let acceptes = 0
    fc.assert(
      fc.property(
        fichierValide,
        fc.array(mutation, { minLength: 1, maxLength: 3 }),
        fin,
        (fichier, mutations, derniere) => {
          const texte = muter(fichier, mutations, derniere)
          let lu
          expect(() => (lu = lireFichierReglages(texte))).not.toThrow()
          expect(Object.keys(lu)).toHaveLength(1)
          if (lu.erreur !== undefined) {
            // A refusal says why; never the reader's own fault.
            expect(lu.erreur).toMatch(/^Réglages refusés : .+/)
            expect(lu.erreur).not.toBe(interne)
            return
          }
          acceptes++
          verifierAcceptes(lu.ok)
        },
      ),
      { seed: GRAINE, numRuns: 1000 },
    )
    // Some mutations leave a valid file (a text changed, a tariff dropped): those were checked too.
    expect(acceptes).toBeGreaterThan(0)
  }, 60_000)
})
