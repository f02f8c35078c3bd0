// The station's entries and the sessions of the earlier reports added (which hold those the station has
// forgotten), as the one list the session model reads, each session once.

import { decimal, texteDecimal } from '../commun/argent.js'
import { estDatee, lireDate } from './sessions.js'
import { ITEMS_PAR_ETAPE } from '../commun/etapes.js'

// One rule says when two sessions are the same, wherever they come from (the station's history, one
// report, two reports): the same dated start and the same energy, compared as an exact decimal (the
// station's JSON number, a report's decimal text). A station starts one session at a time, so a start to
// the second is that session, and its end may differ between copies. A start that dates nothing (a reset
// clock, "invalide(…)", later than the computer's date) says nothing of which session it is: it is never
// merged by its start. Only the same record read from two sources (the station and a report, two
// reports) is one session: the same start, end and energy, as many times as the source that holds it
// most often; one source's own copies of such a record are each a session, as the station keeps them.
// Two energies at one dated start are a conflict.

/** The energy as the rule compares it ("22.2"); null when it is not a number. */
function energieDe(energie) {
  const e = decimal(energie)
  return e ? texteDecimal(e) : null
}

// Each record's two names by the rule (its start dated or not), kept while the record is: the list is
// merged again whenever it changes, and its records are the same objects.
const noms = new WeakMap()
function nomsDe(s) {
  let n = noms.get(s)
  if (n && n.debut === s.debut && n.fin === s.fin && n.energie === s.energie) return n
  const e = energieDe(s.energie)
  n = {
    debut: s.debut,
    fin: s.fin,
    energie: s.energie,
    debutLu: typeof s.debut === 'string' ? lireDate(s.debut) : null,
    datee: e === null || typeof s.debut !== 'string' ? null : `${s.debut}\u0000${e}`,
    nonDatee:
      e === null ? null : `\u0001${String(s.debut ?? '')}\u0000${String(s.fin ?? '')}\u0000${e}`,
  }
  noms.set(s, n)
  return n
}

/** Reads ahead, a few hundred at a time (commun/etapes.js), what the rule names `records` by. */
export function* etapesNoms(records) {
  let n = 0
  for (const s of records) {
    if (++n % ITEMS_PAR_ETAPE === 0) yield
    if (s && typeof s === 'object') nomsDe(s)
  }
}

/** Whether a record's start dates it (debutDate), its start read once per record. */
const dateeDe = (s, limite) => estDatee(nomsDe(s).debutLu, limite)

/** identite of a record ({ debut, fin, energie }), read once per record. */
function identiteDe(s, limite) {
  const n = nomsDe(s)
  return dateeDe(s, limite) ? n.datee : n.nonDatee
}

/**
 * The start text of a session when it dates it (the rule's key), else null. `limite` is the latest
 * second a stamp may hold (sessions.js secondeLimite); without one, any year from 2025 dates.
 */
export function debutDate(debut, limite = Infinity) {
  return typeof debut === 'string' && estDatee(lireDate(debut), limite) ? debut : null
}

/**
 * What names a session across lists: its dated start and energy; for a start that dates nothing, its
 * start, end and energy as texts (never merged, but a row is found again by them). Null when the energy
 * is not a number.
 */
export function identite(debut, fin, energie, limite = Infinity) {
  const e = energieDe(energie)
  if (e === null) return null
  const date = debutDate(debut, limite)
  if (date !== null) return `${date}\u0000${e}`
  return `\u0001${String(debut ?? '')}\u0000${String(fin ?? '')}\u0000${e}`
}

/** The station's entries that are objects, in its order (by index), each dated session once. */
function entreesBorneUniques(entreesBorne, limite) {
  const borne = Array.isArray(entreesBorne)
    ? entreesBorne.filter((e) => e && typeof e === 'object')
    : []
  const rang = (e) => (Number.isFinite(Number(e.index)) ? Number(e.index) : 0)
  const triees = [...borne].sort((a, b) => rang(a) - rang(b))
  const vues = new Set()
  return triees.filter((e) => {
    if (!dateeDe(e, limite)) return true
    const id = identiteDe(e, limite)
    if (id === null) return true
    if (vues.has(id)) return false
    vues.add(id)
    return true
  })
}

/**
 * What is already held, to check a report against: the energies held under each dated start (the
 * station's, which may hold two, and those of the reports added).
 */
export function sessionsTenues(entreesBorne, rapports, limite) {
  const tenues = new Map()
  ajoutTenues(tenues, entreesBorneUniques(entreesBorne, limite), limite)
  for (const r of rapports) ajoutTenues(tenues, r.sessions, limite)
  return tenues
}

/** Adds sessions ({ debut, energie }) to what is held: a report's, once it is taken. */
export function ajoutTenues(tenues, sessions, limite) {
  for (const s of sessions) {
    const debut = debutDate(s.debut, limite)
    const e = energieDe(s.energie)
    if (debut === null || e === null) continue
    const energies = tenues.get(debut)
    if (energies) energies.add(e)
    else tenues.set(debut, new Set([e]))
  }
}

/**
 * The first session of a report that conflicts: its dated start is held with another energy, or the
 * report itself gives that start another energy before it. { session, dansLeRapport } or null.
 */
export function sessionEnConflit(tenues, sessions, limite) {
  const propres = new Map()
  for (const s of sessions) {
    const debut = debutDate(s.debut, limite)
    const e = energieDe(s.energie)
    if (debut === null || e === null) continue
    const tenue = tenues.get(debut)
    if (tenue && !tenue.has(e)) return { session: s, dansLeRapport: false }
    const propre = propres.get(debut)
    if (propre !== undefined && propre !== e) return { session: s, dansLeRapport: true }
    propres.set(debut, e)
  }
  return null
}

/** Whether two reports read (formats/rapportsPrecedents.js) hold the same sessions, in the same order. */
export function memesSessions(a, b) {
  if (a.length !== b.length) return false
  return a.every((s, i) => {
    const t = b[i]
    return (
      s.debut === t.debut &&
      s.fin === t.fin &&
      s.ecartee === t.ecartee &&
      energieDe(s.energie) === energieDe(t.energie)
    )
  })
}

/**
 * What names each of one source's records ({ debut, fin, energie }) as a session, by the one rule: a
 * dated start names its session (another energy there is a conflict, never another session); a start
 * that dates nothing names nothing, so the n-th copy of a record (its start, end and energy) in one
 * source is the session another source's n-th copy of it is, and no other. Null for a record whose
 * energy is not a number: it is no other's. Two sources hold the same session when they give it the same
 * name, whatever list they come from (the dashboard's sources, or the received reports of one station).
 */
export function marquesSessions(records, limite) {
  const copies = new Map()
  return records.map((s) => {
    const id = identiteDe(s, limite)
    if (id === null) return null
    if (dateeDe(s, limite)) return `d${s.debut}`
    const n = (copies.get(id) ?? 0) + 1
    copies.set(id, n)
    return `${id}\u0000${n}`
  })
}

/**
 * The entries the session model reads: the sessions found only in the added reports, each with its
 * `source` and the month its report filed it under (`moisRapport`), report after report in the order
 * they were added and each in its own order; then the station's entries in its order. Each session is
 * there once (marquesSessions): the station's copy first (its lowest index), then that of the report
 * added first; a record whose start dates nothing as many times as the source holding it most often.
 * `rapports` are the added reports: { id, fichier, edition, sessions: [{ index, debut, fin, energie, mois }] };
 * `limite` the latest second a stamp may hold (sessions.js secondeLimite).
 */
export function entreesFusionnees(entreesBorne, rapports, limite) {
  const borne = entreesBorneUniques(entreesBorne, limite)
  if (!rapports || rapports.length === 0) return borne
  const tenues = new Set(marquesSessions(borne, limite))
  const venues = []
  for (const r of rapports) {
    const marques = marquesSessions(r.sessions, limite)
    r.sessions.forEach((s, i) => {
      const marque = marques[i]
      if (marque !== null) {
        if (tenues.has(marque)) return
        tenues.add(marque)
      }
      venues.push(entreeVenue(r, s))
    })
  }
  return [...venues, ...borne]
}

// The entry a report's session gives the model, the same object from one merge to the next, so that
// what the model made of it is kept (sessions.js modeleSessions).
const sources = new WeakMap()
const entreesVenues = new WeakMap()
function entreeVenue(r, s) {
  let source = sources.get(r)
  if (
    !source ||
    source.id !== r.id ||
    source.edition !== r.edition ||
    source.fichier !== r.fichier
  ) {
    source = Object.freeze({ edition: r.edition, fichier: r.fichier, id: r.id })
    sources.set(r, source)
  }
  let entree = entreesVenues.get(s)
  if (entree?.source !== source) {
    entree = Object.freeze({
      index: s.index,
      debut: s.debut,
      fin: s.fin,
      energie: s.energie,
      source,
      moisRapport: s.mois,
    })
    entreesVenues.set(s, entree)
  }
  return entree
}
