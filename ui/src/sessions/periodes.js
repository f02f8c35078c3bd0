// The report's periods (a month, a year, a range of days "Du … au …", both days included), compared as
// day keys of the station's wall clock and of the date fields: no time zone anywhere.

import { TEXTES } from '../textes.js'
import { labelJourComplet, labelMois, lireJour } from '../commun/calendrier.js'

/**
 * The range of a period from its two date fields: { ok: { du, au } } as day keys, or { erreur } with
 * the text that tells the user what to change.
 */
export function lirePeriode(du, au) {
  const debut = lireJour(du)
  const fin = lireJour(au)
  if (!debut || !fin) return { erreur: TEXTES.periodeIncomplete }
  if (fin < debut) return { erreur: TEXTES.periodeInversee }
  return { ok: { du: debut, au: fin } }
}

/** The years the sessions are filed under, newest first. */
export function anneesDisponibles(sessions) {
  return [...new Set(sessions.map((s) => String(s.moisLogique).slice(0, 4)))].sort().reverse()
}

/**
 * The sessions a filter shows. `filtre` holds the dashboard's choice: { modeFiltre, moisSelectionne,
 * annee, du, au }. "mois" and "tout" keep their own rule; a period that cannot be read shows nothing.
 */
export function sessionsDuFiltre(sessions, filtre) {
  if (filtre.modeFiltre === 'annee') {
    const prefixe = `${filtre.annee}-`
    return sessions.filter((s) => s.moisLogique.startsWith(prefixe))
  }
  if (filtre.modeFiltre === 'periode') {
    const periode = lirePeriode(filtre.du, filtre.au).ok
    if (!periode) return []
    return sessions.filter((s) => {
      return s.jourClasse >= periode.du && s.jourClasse <= periode.au
    })
  }
  return sessionsAffichees(sessions, filtre.modeFiltre, filtre.moisSelectionne)
}

/** The period's name: "Année 2025", "Du 1 mars 2025 au 15 avril 2025"; empty when it cannot be read. */
export function nomPeriode(filtre) {
  if (filtre.modeFiltre === 'annee') return filtre.annee ? TEXTES.annee(filtre.annee) : ''
  if (filtre.modeFiltre === 'periode') {
    const p = lirePeriode(filtre.du, filtre.au).ok
    return p ? TEXTES.duAu(labelJourComplet(p.du), labelJourComplet(p.au)) : ''
  }
  return ''
}

/** The period on paper, under the station's name. */
export function sousTitrePeriode(filtre) {
  if (filtre.modeFiltre === 'annee' || filtre.modeFiltre === 'periode') return nomPeriode(filtre)
  return filtre.modeFiltre === 'tout' ? TEXTES.historiqueComplet : labelMois(filtre.moisSelectionne)
}

/** The period in the document title while printing. */
export function periodeTitre(filtre) {
  const nom = nomPeriode(filtre)
  if (nom) return nom
  if (filtre.modeFiltre === 'mois' && filtre.moisSelectionne)
    return labelMois(filtre.moisSelectionne)
  return TEXTES.periodeComplete
}

/** The period in a file name: 2025-03, 2025, 2025-03-01_2025-04-15, or "complet". */
export function periodeFichier(filtre) {
  if (filtre.modeFiltre === 'annee' && filtre.annee) return String(filtre.annee)
  if (filtre.modeFiltre === 'periode') {
    const p = lirePeriode(filtre.du, filtre.au).ok
    if (p) return `${p.du}_${p.au}`
  }
  if (filtre.modeFiltre === 'mois' && filtre.moisSelectionne) return filtre.moisSelectionne
  return TEXTES.periodeFichierComplet
}

/** Distinct months, newest first. */
export function moisDisponibles(sessions) {
  return [...new Set(sessions.map((s) => s.moisLogique))].sort().reverse()
}

/** The month to select when the list of months changes: the newest one, unless one is chosen already. */
export function moisParDefaut(disponibles, moisSelectionne) {
  if (moisSelectionne || disponibles.length === 0) return moisSelectionne
  return disponibles[0]
}

export function sessionsAffichees(sessions, modeFiltre, moisSelectionne) {
  if (modeFiltre !== 'mois' || !moisSelectionne) return sessions
  return sessions.filter((s) => s.moisLogique === moisSelectionne)
}
