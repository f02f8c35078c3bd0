// The report's periods: the months of the history and their labels, a year, or a range of days "Du … au …", both days included.
// Days are compared as the station writes them (its own wall clock: each session's filing day, jourClasse)
// and as the date fields give them (the computer's local time), as YYYY-MM-DD keys: no time zone
// conversion anywhere.

import { TEXTES } from '../textes.js'
import { formatDate } from '../commun/formatDate.js'

const FORME_JOUR = /^(\d{4})-(\d{2})-(\d{2})$/

const format_mois = formatDate({ month: 'long', year: 'numeric' })
const format_nom_mois = formatDate({ month: 'long' })
const format_jour = formatDate({
  day: 'numeric',
  month: 'long',
  year: 'numeric',
})

const deux = (n) => String(n).padStart(2, '0')

/** The day key YYYY-MM-DD of a date field's value, or null when it is not a day of the calendar. */
export function lireJour(texte) {
  const m = FORME_JOUR.exec(String(texte ?? '').trim())
  if (!m) return null
  const [annee, mois, jour] = m.slice(1).map(Number)
  const date = new Date(annee, mois - 1, jour)
  const existe =
    date.getFullYear() === annee && date.getMonth() === mois - 1 && date.getDate() === jour
  return existe ? `${m[1]}-${m[2]}-${m[3]}` : null
}

/** "1 mars 2025" for 2025-03-01. */
export function labelJourComplet(cle) {
  const jour = lireJour(cle)
  if (!jour) return ''
  const [a, m, j] = jour.split('-').map(Number)
  return format_jour.format(new Date(a, m - 1, j))
}

/**
 * The range of a period from its two date fields: { du, au } as day keys, or { erreur } with the text
 * that tells the user what to change.
 */
export function lirePeriode(du, au) {
  const debut = lireJour(du)
  const fin = lireJour(au)
  if (!debut || !fin) return { erreur: TEXTES.periodeIncomplete }
  if (fin < debut) return { erreur: TEXTES.periodeInversee }
  return { du: debut, au: fin }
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
    const periode = lirePeriode(filtre.du, filtre.au)
    if (periode.erreur) return []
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
    const p = lirePeriode(filtre.du, filtre.au)
    return p.erreur ? '' : TEXTES.duAu(labelJourComplet(p.du), labelJourComplet(p.au))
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
    const p = lirePeriode(filtre.du, filtre.au)
    if (!p.erreur) return `${p.du}_${p.au}`
  }
  if (filtre.modeFiltre === 'mois' && filtre.moisSelectionne) return filtre.moisSelectionne
  return TEXTES.periodeFichierComplet
}

/** The month after a month key: 2025-12 → 2026-01. */
export function moisSuivant(cle) {
  const [a, m] = cle.split('-').map(Number)
  return m === 12 ? `${a + 1}-01` : `${a}-${deux(m + 1)}`
}

/** Every month key from `premier` to `dernier`, both included; empty when they are reversed. */
export function moisEntre(premier, dernier) {
  const liste = []
  for (let m = premier; m <= dernier; m = moisSuivant(m)) liste.push(m)
  return liste
}

/** "mars" for 3. */
export function nomMois(mois) {
  return format_nom_mois.format(new Date(2000, mois - 1, 1))
}

/** "mars 2025" for 2025-03; empty for anything that is not a month key. */
export function labelMois(cle) {
  const m = /^(\d{4})-(\d{2})$/.exec(cle ?? '')
  if (!m || +m[2] < 1 || +m[2] > 12) return ''
  return format_mois.format(new Date(+m[1], +m[2] - 1, 1))
}

/** "mars" for 2025-03. */
export function labelMoisSeul(cle) {
  const m = /^\d{4}-(\d{2})$/.exec(cle ?? '')
  return m && +m[1] >= 1 && +m[1] <= 12 ? nomMois(+m[1]) : ''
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
