// What a session cost: its energy split into price classes by a stated assumption on when it flowed (the
// station records only start, end and energy), each class costed exactly, the whole rounded once.

import { ZERO, plus, texteArrondi, texteCentimes } from '../commun/argent.js'
import {
  ZERO_F,
  arrondiF,
  arrondisDeSomme,
  deDecimal,
  foisF,
  fraction,
  plusF,
} from '../commun/fraction.js'
import { secondeAbsolue } from '../commun/horloge.js'
import {
  RANG_CLASSE,
  classe,
  classesDesJours,
  debutDesJours,
  lignesTarif,
  premierJourCreux,
  prixMaximalDuJour,
  segments,
  tarifsEffectifs,
} from './tarification.js'
import { lireNombre, tarifEnVigueur } from './tarifs.js'
import { contenuSession } from '../sessions/sessions.js'
import { ITEMS_PAR_ETAPE, aboutir } from '../commun/etapes.js'
import { TEXTES } from '../textes.js'

export const MODES = Object.freeze(['pleine-puissance', 'programmee', 'repartie'])

/** 7.4 kW: a home station's usual power on one phase. */
export const PUISSANCE_DEFAUT = Object.freeze({ n: 74n, e: 1 })

export const REPARTITION_DEFAUT = Object.freeze({
  mode: 'pleine-puissance',
  puissance: PUISSANCE_DEFAUT,
})

const NOM_MODE = {
  'pleine-puissance': TEXTES.repartitionPleinePuissance,
  programmee: TEXTES.repartitionProgrammee,
  repartie: TEXTES.repartitionRepartie,
}

/** The split's name, as the panel's choice shows it. */
export function nomRepartition(mode) {
  return NOM_MODE[mode] ?? ''
}

/** The sentence the paper says the split in. */
export function phraseRepartition(repartition) {
  const p = repartition.puissance
  return TEXTES.phraseRepartition[repartition.mode](texteArrondi(p, p.e))
}

/** A typed power in kW (a dot or a comma, above 0): { ok: power } or { erreur }. */
export function lirePuissance(texte) {
  // A number alone: the field is in kW, and a price's unit ("7,4 €") is a mistake, not a power.
  const puissance = lireNombre(texte)
  if (!puissance || puissance.n <= 0n) {
    return { erreur: TEXTES.puissanceIllisible(String(texte ?? '').trim()) }
  }
  return { ok: puissance }
}

// The split works on the tariff's stretches of the wall clock, never minute by minute, from the start's
// exact second to the end's; a class's energy is an exact fraction of the session's (fraction.js).
const MINUTE = 60
const JOUR = 86400
// Past this many seconds, the tariff's whole days in between are counted (classesDesJours), not walked:
// what a session costs to split never grows with the length its stamps claim.
const LONGUE = 3 * JOUR

/**
 * The stretches of the seconds [x, y) of the wall clock (integers, x < y): the tariff's stretches of the
 * minutes that hold them, each cut to [x, y) and counted in seconds.
 */
function troncons(tarif, x, y) {
  return segments(tarif, Math.floor(x / MINUTE), Math.ceil(y / MINUTE)).map((s) => ({
    ...s,
    debut: Math.max(s.debut * MINUTE, x),
    fin: Math.min(s.fin * MINUTE, y),
  }))
}

/** Adds `secondes` of class `cle` (and its Tempo days) to `parts`: Map cle → { secondes, jours }. */
function ajouterPart(parts, cle, secondes, jours) {
  if (secondes <= 0) return
  const part = parts.get(cle) ?? { secondes: 0, jours: new Set() }
  part.secondes += secondes
  for (const jour of jours) part.jours.add(jour)
  parts.set(cle, part)
}

/**
 * The seconds of [x, y) (integers, x < y) in each price class, and the Tempo days met: Map cle →
 * { secondes, jours }. A span of more than three days is its first and last days' stretches and the
 * whole days between them counted, whose Tempo days listed are the white and red ones.
 */
function secondesParClasse(tarif, x, y) {
  const parts = new Map()
  const parcourir = (a, b) => {
    for (const s of troncons(tarif, a, b))
      ajouterPart(parts, s.cle, s.fin - s.debut, s.jour ? [s.jour] : [])
  }
  if (y - x <= LONGUE) {
    parcourir(x, y)
    return parts
  }
  const origine = debutDesJours(tarif) * MINUTE
  const premier = Math.floor((x - origine) / JOUR) + 1
  const dernier = Math.floor((y - origine) / JOUR)
  parcourir(x, premier * JOUR + origine)
  for (const c of classesDesJours(tarif, premier, dernier))
    ajouterPart(parts, c.cle, c.secondes, c.jours)
  parcourir(dernier * JOUR + origine, y)
  return parts
}

/** Shares of the energy per class: Map cle → { poids (its fraction), jours }, from each class's `mesure`. */
function enParts(parts, mesure, total) {
  const resultat = new Map()
  for (const [cle, part] of parts) {
    resultat.set(cle, { poids: fraction(mesure(part), total), jours: part.jours })
  }
  return resultat
}

/**
 * The start of the first off-peak stretch in [x, y): in the day it starts, else in the first day after
 * it that has off-peak hours (premierJourCreux); null when there is none.
 */
function premiereCreuse(tarif, x, y) {
  const creuse = (a, b) =>
    a < b ? troncons(tarif, a, b).find((s) => classe(s.cle).classe === 'hc') : undefined
  const lendemain = Math.floor(x / JOUR) + 1
  const premier = creuse(x, Math.min(y, lendemain * JOUR))
  if (premier) return premier.debut
  const jour = premierJourCreux(tarif, lendemain)
  if (jour === null || jour * JOUR >= y) return null
  return creuse(jour * JOUR, Math.min(y, (jour + 1) * JOUR))?.debut ?? null
}

/** The split of an energy E that flowed from second x to second y of the wall clock. */
function repartir(tarif, x, y, E, repartition) {
  // No time at all (or an end the station wrote before its start): the minute it started in.
  if (y <= x) {
    const a = Math.floor(x / MINUTE)
    const [s] = segments(tarif, a, a + 1)
    return new Map([[s.cle, { poids: fraction(1n), jours: new Set(s.jour ? [s.jour] : []) }]])
  }
  const T = BigInt(y - x)
  const uniforme = () => enParts(secondesParClasse(tarif, x, y), (p) => BigInt(p.secondes), T)
  if (repartition.mode === 'repartie' || E.n <= 0n) return uniforme()
  // The time the energy takes at the stated power: D = 3600 × E / P seconds, as p / q.
  const P = repartition.puissance
  const D = fraction(3600n * E.n * 10n ** BigInt(P.e), P.n * 10n ** BigInt(E.e))
  let depart = x
  if (repartition.mode === 'programmee') depart = premiereCreuse(tarif, x, y) ?? x
  // Longer than the session allows: the stated power cannot have held, spread it evenly.
  if (D.p > BigInt(y - depart) * D.q) return uniforme()
  // The flow is [depart, depart + D): its whole seconds, then the part of a second it ends in, counted in
  // 1/q of a second.
  const entieres = depart + Number(D.p / D.q)
  const reste = D.p - BigInt(entieres - depart) * D.q
  const parts = entieres > depart ? secondesParClasse(tarif, depart, entieres) : new Map()
  const poids = new Map(
    [...parts].map(([cle, p]) => [cle, { ...p, poids: BigInt(p.secondes) * D.q }]),
  )
  if (reste > 0n) {
    const [s] = troncons(tarif, entieres, entieres + 1)
    const part = poids.get(s.cle) ?? { poids: 0n, jours: new Set() }
    part.poids += reste
    if (s.jour) part.jours.add(s.jour)
    poids.set(s.cle, part)
  }
  return enParts(poids, (p) => p.poids, D.p)
}

const SANS_PRIX = Object.freeze({
  tarif: null,
  centimes: null,
  classes: Object.freeze([]),
  prixMaximal: false,
  joursTempo: Object.freeze([]),
})

/**
 * One session's cost under the tariff in force on its filing day and a split ({ mode, puissance }), frozen:
 *   { tarif, centimes, classes: [{ cle, classe, couleur?, exacte, energie, energieTexte, prix, centimes }],
 *     prixMaximal, joursTempo: [{ jour, couleur }] }
 * `centimes` is rounded once; a class's shown `energie` (hundredths) and its `centimes` are shares that
 * add up to the session's. Before the first tariff: `tarif` and `centimes` null, no class. A session of
 * unknown start or duration is costed whole at its filing day's highest price (`prixMaximal`); one of no
 * time (or an end before its start) in the class of the minute it started in.
 */
export function coutSession(session, tarifs, repartition = REPARTITION_DEFAUT) {
  const tarif = tarifEnVigueur(tarifs, session.jourClasse)
  if (!tarif) return SANS_PRIX
  return coutAuTarif(tarif, partage(session, tarif, repartition))
}

const estPrixMaximal = (session) =>
  session.horlogeInstable || !session.debut || !session.fin || typeof session.minutes !== 'number'

/**
 * How a session's energy falls into the tariff's classes, whatever their prices (but for a session
 * costed at its day's highest price, which they choose): { prixMaximal, cles (in the list's order),
 * exactes (each class's exact energy), montres (its hundredths shown), joursTempo }.
 */
function partage(session, tarif, repartition) {
  const E = session.energie
  const prixMaximal = estPrixMaximal(session)
  let parts
  if (prixMaximal) {
    const max = prixMaximalDuJour(tarif, session.jourClasse)
    parts = new Map([
      [max.cle, { poids: fraction(1n), jours: new Set(max.jour ? [max.jour] : []) }],
    ])
  } else {
    const x = secondeAbsolue(session.debut)
    parts = repartir(tarif, x, secondeAbsolue(session.fin), E, repartition)
  }
  const cles = [...parts.keys()].sort((x, y) => RANG_CLASSE[x] - RANG_CLASSE[y])
  const Ef = deDecimal(E)
  const exactes = cles.map((cle) => foisF(Ef, parts.get(cle).poids))
  const jours = new Map()
  for (const cle of cles) {
    for (const jour of parts.get(cle).jours) jours.set(jour, classe(cle).couleur)
  }
  return {
    prixMaximal,
    cles,
    exactes,
    montres: arrondisDeSomme(exactes, 2),
    joursTempo: Object.freeze(
      [...jours.keys()].sort().map((jour) => Object.freeze({ jour, couleur: jours.get(jour) })),
    ),
  }
}

/** A session's cost from how its energy falls into the tariff's classes (partage). */
function coutAuTarif(tarif, { prixMaximal, cles, exactes, montres, joursTempo }) {
  const coutsExacts = cles.map((cle, i) => foisF(exactes[i], deDecimal(tarif.prix[cle])))
  const cout = coutsExacts.reduce(plusF, ZERO_F)
  // The session's rounded cost shared out to the cent between its classes, so that the classes' costs
  // add up to it (and a class's sum over sessions adds up with the others to the total).
  const centimesParClasse = arrondisDeSomme(coutsExacts, 2)
  const classes = cles.map((cle, i) => {
    const energie = { n: montres[i], e: 2 }
    return Object.freeze({
      ...classe(cle),
      exacte: exactes[i],
      energie,
      energieTexte: texteArrondi(energie, 2),
      prix: tarif.prix[cle],
      centimes: centimesParClasse[i],
    })
  })
  return Object.freeze({
    tarif,
    centimes: arrondiF(cout, 2),
    classes: Object.freeze(classes),
    prixMaximal,
    joursTempo,
  })
}

// What costing a list keeps, so that the list costed again (a report added or removed, a price typed)
// redoes only what changed: per tariff (kept while it is) and split, each session's cost by its content
// (sessions.js contenuSession); and per tariff's form (its classes and days, its date and prices aside)
// and split, for the last few of them, how each session's energy falls into its classes.
const coutsGardes = new WeakMap()
const partagesGardes = new Map()
const FORMES_GARDEES = 16

/** The key of a split: its mode and power. */
const cleRepartition = (r) => `${r.mode}\u0000${r.puissance?.n}\u0000${r.puissance?.e}`

// What a tariff is but for its date and prices: how it splits a session's energy into classes.
const formes = new WeakMap()
function formeTarif(tarif) {
  let forme = formes.get(tarif)
  if (forme === undefined) {
    forme = JSON.stringify([
      tarif.option,
      tarif.plages ?? null,
      tarif.blancs ?? null,
      tarif.rouges ?? null,
    ])
    formes.set(tarif, forme)
  }
  return forme
}

/**
 * Every session's cost, once per history and settings: an array indexed by the session's `cle`.
 * `tarification` is { tarifs, prix }: the dated tariffs, or the price field's price when the list is
 * empty (tarifsEffectifs). What was costed the same way before is taken again, not made.
 */
export function coutsDesSessions(sessions, tarification, repartition = REPARTITION_DEFAUT) {
  return aboutir(etapesCouts(sessions, tarification, repartition))
}

/** coutsDesSessions in steps (commun/etapes.js): the same costs, a few hundred sessions at a time. */
export function* etapesCouts(sessions, tarification, repartition = REPARTITION_DEFAUT) {
  const tarifs = tarifsEffectifs(tarification)
  const rep = cleRepartition(repartition)
  const couts = []
  const formesVues = new Map()
  let n = 0
  for (const s of sessions) {
    if (++n % ITEMS_PAR_ETAPE === 0) yield
    const tarif = tarifEnVigueur(tarifs, s.jourClasse)
    if (!tarif) {
      couts[s.cle] = SANS_PRIX
      continue
    }
    let parSplit = coutsGardes.get(tarif)
    if (!parSplit) coutsGardes.set(tarif, (parSplit = new Map()))
    let tenus = parSplit.get(rep)
    if (!tenus) parSplit.set(rep, (tenus = new WeakMap()))
    const contenu = contenuSession(s)
    let cout = tenus.get(contenu)
    if (!cout) {
      cout = coutAuTarif(tarif, partageGarde(s, tarif, repartition, rep, contenu, formesVues))
      tenus.set(contenu, cout)
    }
    couts[s.cle] = cout
  }
  // The forms this list used are the last ones used.
  for (const [cle, tenus] of formesVues) {
    partagesGardes.delete(cle)
    partagesGardes.set(cle, tenus)
  }
  while (partagesGardes.size > FORMES_GARDEES)
    partagesGardes.delete(partagesGardes.keys().next().value)
  return couts
}

/** partage, taken again when the same session was split under the same form and split before. */
function partageGarde(session, tarif, repartition, rep, contenu, formesVues) {
  // The class of the highest price of its day depends on the prices.
  if (estPrixMaximal(session)) return partage(session, tarif, repartition)
  const cle = `${formeTarif(tarif)}\u0000${rep}`
  let tenus = formesVues.get(cle)
  if (!tenus) {
    tenus = partagesGardes.get(cle) ?? new WeakMap()
    formesVues.set(cle, tenus)
    partagesGardes.set(cle, tenus)
  }
  let p = tenus.get(contenu)
  if (!p) tenus.set(contenu, (p = partage(session, tarif, repartition)))
  return p
}

/**
 * The rows' rounded costs as the list, the CSV and the month lines read them, from every session's cost
 * (coutsDesSessions): a Map from the `cle` of each session a tariff costs to its cost.
 */
export function coutsChiffres(sessions, couts) {
  const chiffres = new Map()
  for (const s of sessions) {
    const c = couts[s.cle]
    if (c && c.centimes !== null) chiffres.set(s.cle, c)
  }
  return chiffres
}

function nouveauTotal() {
  return { sessions: 0, sansPrix: 0, prixMaximal: 0, centimes: 0n, parClasse: new Map() }
}

function ajouter(total, cout) {
  total.sessions++
  if (!cout.tarif) {
    total.sansPrix++
    return
  }
  if (cout.prixMaximal) total.prixMaximal++
  total.centimes += cout.centimes
  // The rows' shown energies (hundredths) and the classes' shares of the rows' rounded costs, so a sum
  // is the sum of the figures printed above it, and the classes add up to the total.
  for (const c of cout.classes) {
    const somme = total.parClasse.get(c.cle) ?? { energie: 0n, centimes: 0n }
    somme.energie += c.energie.n
    somme.centimes += c.centimes
    total.parClasse.set(c.cle, somme)
  }
}

function finir(total) {
  const cles = [...total.parClasse.keys()].sort((x, y) => RANG_CLASSE[x] - RANG_CLASSE[y])
  return {
    sessions: total.sessions,
    sansPrix: total.sansPrix,
    prixMaximal: total.prixMaximal,
    centimes: total.centimes,
    classes: cles.map((cle) => {
      const { energie, centimes } = total.parClasse.get(cle)
      return {
        ...classe(cle),
        energie: { n: energie, e: 2 },
        energieTexte: texteArrondi({ n: energie, e: 2 }, 2),
        centimes,
        coutTexte: texteCentimes(centimes),
      }
    }),
  }
}

/**
 * The sums of the counted sessions from their costs (coutsDesSessions), per month and in all:
 * { sessions, sansPrix, prixMaximal, centimes, classes }, each the sum of the figures printed above it
 * (rounded costs, shown energies and shares per class); and the tariffs used, with their sessions,
 * exact energy (`kwh`), the white and red days costed and the paper's lines.
 */
export function totaux(sessions, couts) {
  const total = nouveauTotal()
  const parMois = new Map()
  const utilises = new Map()
  for (const s of sessions) {
    const cout = couts[s.cle]
    ajouter(total, cout)
    let mois = parMois.get(s.moisLogique)
    if (!mois) parMois.set(s.moisLogique, (mois = nouveauTotal()))
    ajouter(mois, cout)
    if (!cout.tarif) continue
    let u = utilises.get(cout.tarif)
    if (!u) {
      u = { sessions: 0, kwh: ZERO, blanc: new Set(), rouge: new Set() }
      utilises.set(cout.tarif, u)
    }
    u.sessions++
    u.kwh = plus(u.kwh, s.energie)
    for (const { jour, couleur } of cout.joursTempo) u[couleur]?.add(jour)
  }
  return {
    mois: [...parMois.keys()].sort().map((mois) => ({ mois, ...finir(parMois.get(mois)) })),
    total: finir(total),
    tarifsUtilises: [...utilises.entries()]
      .sort(([a], [b]) => (a.depuis < b.depuis ? -1 : 1))
      .map(([tarif, u]) => {
        const jours = { blancs: [...u.blanc].sort(), rouges: [...u.rouge].sort() }
        return {
          tarif,
          sessions: u.sessions,
          kwh: u.kwh,
          ...jours,
          lignes: lignesTarif(tarif, jours),
        }
      }),
  }
}

/** The price classes the given sessions' costs use, in the order the list, the paper and the CSV show them. */
export function clesUtilisees(sessions, couts) {
  const cles = new Set()
  for (const s of sessions) for (const c of couts[s.cle].classes) cles.add(c.cle)
  return [...cles].sort((x, y) => RANG_CLASSE[x] - RANG_CLASSE[y])
}

/** The Tempo colours a session's energy was costed in, oldest day first: "rouge", "bleu, rouge"; '' otherwise. */
export function texteCouleurs(cout) {
  const couleurs = new Set(cout.classes.map((c) => c.couleur).filter(Boolean))
  // In the order of the days, as they are listed; a colour of days not listed (the blue days inside a
  // long session) after them.
  const ordre = [...new Set([...cout.joursTempo.map((j) => j.couleur), ...couleurs])]
  return ordre
    .filter((c) => couleurs.has(c))
    .map((c) => TEXTES.nomsCouleurs[c])
    .join(TEXTES.separateurCouleurs)
}
