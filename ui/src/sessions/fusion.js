// The station's entries and the sessions of the earlier reports added (which hold those the station has
// forgotten), as the one list the session model reads, each session once.

import { decimal, texteDecimal } from '../commun/argent.js'
import { ANNEE_FIABLE, lireDate } from './sessions.js'

// One rule says when two sessions are the same: the same start text, end text and energy, the energy
// compared as an exact decimal (the station's JSON number, a report's decimal text). A reliably dated
// start held with another end or energy is a conflict; other starts (a reset clock, "invalide(…)") say
// nothing of which session they are.

/** The text that names a session by start, end and energy; null when the energy is not a number. */
export function identite(debut, fin, energie) {
  const e = decimal(energie)
  if (!e) return null
  return `${String(debut ?? '')}\u0000${String(fin ?? '')}\u0000${texteDecimal(e)}`
}

/** Whether a start text dates its session well enough to tell two sessions apart by it. */
export function debutFiable(debut) {
  const d = lireDate(debut)
  return d !== null && d.annee >= ANNEE_FIABLE
}

/**
 * What is already held, to check a report against: the identities of the sessions (the station's and
 * those of the reports added), and the identities held under each reliably dated start.
 */
export function sessionsTenues(entreesBorne, rapports = []) {
  const tenues = { identites: new Set(), parDebut: new Map() }
  const borne = Array.isArray(entreesBorne) ? entreesBorne : []
  ajoutTenues(
    tenues,
    borne.filter((e) => e && typeof e === 'object'),
  )
  for (const r of rapports) ajoutTenues(tenues, r.sessions)
  return tenues
}

/** Adds sessions ({ debut, fin, energie }) to what is held: a report's, once it is taken. */
export function ajoutTenues(tenues, sessions) {
  for (const s of sessions) {
    const id = identite(s.debut, s.fin, s.energie)
    if (id === null) continue
    tenues.identites.add(id)
    if (!debutFiable(s.debut)) continue
    const memes = tenues.parDebut.get(s.debut)
    if (memes) memes.add(id)
    else tenues.parDebut.set(s.debut, new Set([id]))
  }
}

/**
 * The first session of a report that conflicts with what is held: its start is reliably dated and held,
 * and no held session of that start has its end and energy. Null when there is none.
 */
export function sessionEnConflit(tenues, sessions) {
  for (const s of sessions) {
    if (!debutFiable(s.debut)) continue
    const memes = tenues.parDebut.get(s.debut)
    if (memes && !memes.has(identite(s.debut, s.fin, s.energie))) return s
  }
  return null
}

/**
 * The entries the session model reads: the sessions found only in the added reports, each with its
 * `source` and the month its report filed it under (`moisRapport`), report after report in the order
 * they were added and each in its own order; then the station's entries as they came. `rapports` are
 * the added reports: { id, fichier, edition, sessions: [{ index, debut, fin, energie, mois }] }.
 */
export function entreesFusionnees(entreesBorne, rapports) {
  const borne = Array.isArray(entreesBorne) ? entreesBorne : []
  if (!rapports || rapports.length === 0) return borne
  const tenues = new Set()
  for (const e of borne) {
    if (e && typeof e === 'object') tenues.add(identite(e.debut, e.fin, e.energie))
  }
  const venues = []
  for (const r of rapports) {
    const source = Object.freeze({ edition: r.edition, fichier: r.fichier, id: r.id })
    const ajoutees = []
    for (const s of r.sessions) {
      const id = identite(s.debut, s.fin, s.energie)
      // A copy of a session already held; two copies inside one report are both kept, as the station
      // keeps its own.
      if (tenues.has(id)) continue
      ajoutees.push(id)
      venues.push({
        index: s.index,
        debut: s.debut,
        fin: s.fin,
        energie: s.energie,
        source,
        moisRapport: s.mois,
      })
    }
    for (const id of ajoutees) tenues.add(id)
  }
  return [...venues, ...borne]
}
