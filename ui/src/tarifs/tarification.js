// The French tariff options: which price class each minute of the station's wall clock falls in under a
// dated tariff, a day's highest price, and a tariff as the paper lists it.

import { decimal, texteArrondi } from '../commun/argent.js'
import { bissextile, cleDeJour, jourDeCle, labelJourComplet } from '../commun/calendrier.js'
import { dansSaison, textePlage } from './plages.js'
import { TEXTES } from '../textes.js'

// A dated tariff is a frozen plain object: `depuis`, the first day it applies (a day key), its prices as
// exact decimals (argent.js) by price class, and maybe its supplier and offer as the bill names them
// (`fournisseur`):
//   { depuis, option: 'base', prix: { base } }
//   { depuis, option: 'heures-creuses', prix: { hp, hc }, plages: [range of plages.js, …] }
//   { depuis, option: 'tempo', prix: { bleuHp, bleuHc, blancHp, blancHc, rougeHp, rougeHc },
//     blancs: ['YYYY-MM-DD', …], rouges: [… ] }        // sorted; every other day is blue
export const OPTIONS = Object.freeze(['base', 'heures-creuses', 'tempo'])

/** Every price class, in the order the screen, the paper and the CSV list them. */
export const CLASSES = Object.freeze([
  { cle: 'base', classe: 'base' },
  { cle: 'hp', classe: 'hp' },
  { cle: 'hc', classe: 'hc' },
  { cle: 'bleuHp', classe: 'hp', couleur: 'bleu' },
  { cle: 'bleuHc', classe: 'hc', couleur: 'bleu' },
  { cle: 'blancHp', classe: 'hp', couleur: 'blanc' },
  { cle: 'blancHc', classe: 'hc', couleur: 'blanc' },
  { cle: 'rougeHp', classe: 'hp', couleur: 'rouge' },
  { cle: 'rougeHc', classe: 'hc', couleur: 'rouge' },
])
export const RANG_CLASSE = Object.freeze(Object.fromEntries(CLASSES.map((c, i) => [c.cle, i])))
const CLASSE = Object.fromEntries(CLASSES.map((c) => [c.cle, Object.freeze(c)]))

/** The price classes of an option, in order. */
export const CLASSES_OPTION = Object.freeze({
  base: ['base'],
  'heures-creuses': ['hp', 'hc'],
  tempo: ['bleuHp', 'bleuHc', 'blancHp', 'blancHc', 'rougeHp', 'rougeHc'],
})

/** { cle, classe, couleur? } of a class key. */
export function classe(cle) {
  return CLASSE[cle]
}

// Tempo's off-peak hours are 22:00–06:00, and a Tempo day runs from 06:00 to 06:00 the next morning:
// the night's hours take the colour of the day that began the evening before.
const JOUR = 1440
const TEMPO_DEBUT_JOUR = 6 * 60
const TEMPO_DEBUT_CREUSES = 22 * 60

// Tempo's coloured days as sets, made once per tariff (tariffs are never changed in place).
const couleursTempo = new WeakMap()

/** The colour of a Tempo day (its day key): 'bleu', 'blanc' or 'rouge'. */
export function couleurDuJour(tarif, cle) {
  let c = couleursTempo.get(tarif)
  if (!c) {
    c = { blancs: new Set(tarif.blancs), rouges: new Set(tarif.rouges) }
    couleursTempo.set(tarif, c)
  }
  return c.rouges.has(cle) ? 'rouge' : c.blancs.has(cle) ? 'blanc' : 'bleu'
}

/** The off-peak stretches of [a, b) (minutes of the wall clock), merged and in order. */
function creuses(plages, a, b) {
  const morceaux = []
  const saisonniere = plages.some((p) => p.saison)
  // A range that crosses midnight belongs to the day before: start one day early.
  for (let jour = Math.floor(a / JOUR) - 1; jour <= Math.floor((b - 1) / JOUR); jour++) {
    const moisJour = saisonniere ? cleDeJour(jour).slice(5) : null
    for (const p of plages) {
      if (moisJour && !dansSaison(p, moisJour)) continue
      const debut = Math.max(a, jour * JOUR + p.debut)
      const fin = Math.min(b, jour * JOUR + (p.fin > p.debut ? p.fin : p.fin + JOUR))
      if (debut < fin) morceaux.push([debut, fin])
    }
  }
  morceaux.sort((x, y) => x[0] - y[0])
  const fusion = []
  for (const [debut, fin] of morceaux) {
    const dernier = fusion.at(-1)
    if (dernier && debut <= dernier[1]) dernier[1] = Math.max(dernier[1], fin)
    else fusion.push([debut, fin])
  }
  return fusion
}

/**
 * The price classes of the minutes [a, b) of the wall clock (integers, a < b) under a tariff: the
 * stretches { debut, fin, cle } that follow each other from a to b, in order; a Tempo stretch also
 * gives its Tempo day (`jour`, the day key of the 06:00 it started at).
 */
export function segments(tarif, a, b) {
  if (tarif.option === 'heures-creuses') {
    const liste = []
    let t = a
    for (const [debut, fin] of creuses(tarif.plages, a, b)) {
      if (t < debut) liste.push({ debut: t, fin: debut, cle: 'hp' })
      liste.push({ debut, fin, cle: 'hc' })
      t = fin
    }
    if (t < b) liste.push({ debut: t, fin: b, cle: 'hp' })
    return liste
  }
  if (tarif.option === 'tempo') {
    const liste = []
    const premier = Math.floor((a - TEMPO_DEBUT_JOUR) / JOUR)
    const dernier = Math.floor((b - 1 - TEMPO_DEBUT_JOUR) / JOUR)
    for (let jour = premier; jour <= dernier; jour++) {
      const cle = cleDeJour(jour)
      const couleur = couleurDuJour(tarif, cle)
      const origine = jour * JOUR
      const morceaux = [
        [origine + TEMPO_DEBUT_JOUR, origine + TEMPO_DEBUT_CREUSES, 'Hp'],
        [origine + TEMPO_DEBUT_CREUSES, origine + JOUR + TEMPO_DEBUT_JOUR, 'Hc'],
      ]
      for (const [d, f, suffixe] of morceaux) {
        const debut = Math.max(a, d)
        const fin = Math.min(b, f)
        if (debut < fin) liste.push({ debut, fin, cle: couleur + suffixe, jour: cle })
      }
    }
    return liste
  }
  return [{ debut: a, fin: b, cle: 'base' }]
}

// Whole days of a tariff counted rather than walked, so that what a long stretch costs to split does not
// grow with its length: a tariff's days repeat (the off-peak ranges every day, by season over the year;
// Tempo's hours every day, its colours from its lists). Made once per tariff.
const comptes = new WeakMap()

/** The minute of the day a tariff's days begin at: a Tempo day at 06:00, any other at midnight. */
export function debutDesJours(tarif) {
  return tarif.option === 'tempo' ? TEMPO_DEBUT_JOUR : 0
}

/** Off-peak seconds of a calendar day (its number), a range that crosses midnight counted on both. */
function creusesDuJour(plages, jour) {
  return creuses(plages, jour * JOUR, (jour + 1) * JOUR).reduce((t, [a, b]) => t + (b - a) * 60, 0)
}

/**
 * The off-peak seconds of the days of a common year and of a leap year, summed from its 1 January: a
 * day's ranges depend only on its day of the year and the day before's, and 1 January's is always 31
 * December.
 */
function tablesCreuses(plages) {
  const table = (annee) => {
    const premier = jourDeCle(`${annee}-01-01`)
    const n = bissextile(annee) ? 366 : 365
    const cumul = new Float64Array(n + 1)
    for (let i = 0; i < n; i++) cumul[i + 1] = cumul[i] + creusesDuJour(plages, premier + i)
    return cumul
  }
  return { commune: table(2025), bissextile: table(2028) }
}

/** Day keys of `liste` (sorted) in [du, au): a slice found by halving. */
function joursEntre(liste, du, au) {
  const rang = (cle) => {
    let bas = 0
    let haut = liste.length
    while (bas < haut) {
      const milieu = (bas + haut) >> 1
      if (liste[milieu] < cle) bas = milieu + 1
      else haut = milieu
    }
    return bas
  }
  return liste.slice(rang(du), rang(au))
}

function compteDe(tarif) {
  let c = comptes.get(tarif)
  if (c) return c
  if (tarif.option === 'heures-creuses') {
    const saisonniere = tarif.plages.some((p) => p.saison)
    c = saisonniere ? tablesCreuses(tarif.plages) : { fixe: creusesDuJour(tarif.plages, 0) }
  } else if (tarif.option === 'tempo') {
    // A day in both lists is red, as couleurDuJour has it.
    const rouges = [...new Set(tarif.rouges)].sort()
    const rougesSet = new Set(rouges)
    c = { rouges, blancs: [...new Set(tarif.blancs)].filter((j) => !rougesSet.has(j)).sort() }
  } else {
    c = {}
  }
  comptes.set(tarif, c)
  return c
}

/**
 * The first calendar day from `jour` (a day number) that holds off-peak hours, looked for over a year at
 * most without walking the days' stretches; null when the tariff has none.
 */
export function premierJourCreux(tarif, jour) {
  if (tarif.option === 'tempo') return jour
  if (tarif.option !== 'heures-creuses') return null
  const c = compteDe(tarif)
  if (c.fixe !== undefined) return c.fixe > 0 ? jour : null
  for (let d = jour; d <= jour + 366; d++) {
    const annee = Number(cleDeJour(d).slice(0, 4))
    const table = bissextile(annee) ? c.bissextile : c.commune
    const i = d - jourDeCle(`${annee}-01-01`)
    if (table[i + 1] > table[i]) return d
  }
  return null
}

/**
 * The seconds each price class holds over a tariff's whole days [premier, dernier) (day numbers, each
 * day from debutDesJours), and for Tempo the white and red days among them: a list of { cle, secondes,
 * jours }. The work does not grow with the number of days beyond one step a year.
 */
export function classesDesJours(tarif, premier, dernier) {
  const n = dernier - premier
  const c = compteDe(tarif)
  if (tarif.option === 'heures-creuses') {
    let hc = 0
    if (c.fixe !== undefined) hc = c.fixe * n
    else {
      for (let jour = premier; jour < dernier;) {
        const annee = Number(cleDeJour(jour).slice(0, 4))
        const debut = jourDeCle(`${annee}-01-01`)
        const fin = Math.min(dernier, jourDeCle(`${annee + 1}-01-01`))
        const table = bissextile(annee) ? c.bissextile : c.commune
        hc += table[fin - debut] - table[jour - debut]
        jour = fin
      }
    }
    return [
      { cle: 'hp', secondes: n * 86400 - hc, jours: [] },
      { cle: 'hc', secondes: hc, jours: [] },
    ]
  }
  if (tarif.option === 'tempo') {
    const du = cleDeJour(premier)
    const au = cleDeJour(dernier)
    const rouges = joursEntre(c.rouges, du, au)
    const blancs = joursEntre(c.blancs, du, au)
    const bleus = n - rouges.length - blancs.length
    const hp = (TEMPO_DEBUT_CREUSES - TEMPO_DEBUT_JOUR) * 60
    const hc = JOUR * 60 - hp
    return [
      ['bleu', bleus, []],
      ['blanc', blancs.length, blancs],
      ['rouge', rouges.length, rouges],
    ].flatMap(([couleur, jours, liste]) => [
      { cle: `${couleur}Hp`, secondes: jours * hp, jours: liste },
      { cle: `${couleur}Hc`, secondes: jours * hc, jours: liste },
    ])
  }
  return [{ cle: 'base', secondes: n * 86400, jours: [] }]
}

/**
 * The highest price of a calendar day (its day key) under a tariff, and its class: { cle, prix, jour? }
 * (jour: the Tempo day it belongs to).
 * Under Tempo the day's first six hours belong to the day before, so its colour counts too.
 */
export function prixMaximalDuJour(tarif, cle) {
  const debut = jourDeCle(cle) * JOUR
  let meilleur = null
  for (const s of segments(tarif, debut, debut + JOUR)) {
    const prix = tarif.prix[s.cle]
    const plusCher =
      !meilleur ||
      compare(prix, meilleur.prix) > 0 ||
      (compare(prix, meilleur.prix) === 0 && RANG_CLASSE[s.cle] < RANG_CLASSE[meilleur.cle])
    if (plusCher) meilleur = { cle: s.cle, prix, jour: s.jour }
  }
  return meilleur
}

function compare(a, b) {
  const e = Math.max(a.e, b.e)
  const x = a.n * 10n ** BigInt(e - a.e)
  const y = b.n * 10n ** BigInt(e - b.e)
  return x > y ? 1 : x < y ? -1 : 0
}

/** The tariff frozen, as the list keeps it (its prices, ranges and days too). */
export function figer(tarif) {
  Object.freeze(tarif.prix)
  if (tarif.plages) {
    tarif.plages.forEach((p) => {
      if (p.saison) Object.freeze(p.saison)
      Object.freeze(p)
    })
    Object.freeze(tarif.plages)
  }
  if (tarif.blancs) Object.freeze(tarif.blancs)
  if (tarif.rouges) Object.freeze(tarif.rouges)
  return Object.freeze(tarif)
}

/** The most tariffs a list holds, the most white and red days a Tempo tariff lists, the longest supplier text. */
export const TARIFS_MAX = 100
export const JOURS_COLORES_MAX = 4000
export const FOURNISSEUR_MAX = 200

/**
 * The tariffs a report is costed with: the dated list when there is one, otherwise the price field's
 * price (a decimal or a number above 0) as a Base tariff that always applies; [] when there is no price at all.
 */
export function tarifsEffectifs(tarification) {
  if (tarification.tarifs?.length) return tarification.tarifs
  const p = tarification.prix
  // The price field's reading (an exact decimal) or a number.
  if (p && typeof p === 'object') return p.n > 0n ? [tarifDuPrix(p)] : []
  if (typeof p !== 'number' || !(p > 0)) return []
  const prix = decimal(p)
  return prix ? [tarifDuPrix(prix)] : []
}

// The Base tariff of the last price costed at, the same object for the same price: what its sessions
// cost is kept with it (repartition.js coutsDesSessions).
let dernierPrix = null
function tarifDuPrix(prix) {
  const base = dernierPrix?.prix.base
  if (base && base.n === prix.n && base.e === prix.e) return dernierPrix
  dernierPrix = figer({
    depuis: '0000-01-01',
    option: 'base',
    prix: { base: Object.freeze({ ...prix }) },
  })
  return dernierPrix
}

const nomOption = {
  base: TEXTES.optionBase,
  'heures-creuses': TEXTES.optionHeuresCreuses,
  tempo: TEXTES.optionTempo,
}

/** The option's name as the panel and the paper write it. */
export function texteOption(option) {
  return nomOption[option] ?? ''
}

/**
 * The lines the paper lists for a tariff used: its date, option, prices and off-peak hours, then
 * for Tempo the white and red days given (`jours`: { blancs, rouges }, the days the report used).
 */
export function lignesTarif(tarif, jours = {}) {
  const prixTexte = (cle) => texteArrondi(tarif.prix[cle], tarif.prix[cle].e)
  const prix =
    tarif.option === 'base'
      ? TEXTES.tarifPrixBase(prixTexte('base'))
      : CLASSES_OPTION[tarif.option]
          .map((cle) => TEXTES.tarifPrixClasse(TEXTES.nomsClasses[cle], prixTexte(cle)))
          .join(', ')
  let ligne = TEXTES.tarifLigne(labelJourComplet(tarif.depuis), texteOption(tarif.option), prix)
  if (tarif.option === 'heures-creuses') {
    ligne += TEXTES.tarifHeuresCreuses(tarif.plages.map(textePlage).join(', '))
  }
  if (tarif.option === 'tempo') ligne += TEXTES.tarifTempoHeures
  const lignes = [ligne]
  if (tarif.fournisseur) lignes.push(TEXTES.tarifFournisseur(tarif.fournisseur))
  for (const [liste, nom] of [
    [jours.blancs, TEXTES.joursBlancs],
    [jours.rouges, TEXTES.joursRouges],
  ]) {
    if (liste?.length) {
      lignes.push(TEXTES.tarifJoursUtilises(nom, liste.map(labelJourComplet).join(', ')))
    }
  }
  return lignes
}
