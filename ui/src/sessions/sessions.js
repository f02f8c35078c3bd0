// The sessions the page works with, each entry of the history read once when it arrives (dates, energy,
// filing month and day, duration, the texts of its row): the periods, costs and paper only pick and add.

import { TEXTES } from '../textes.js'
import { ITEMS_PAR_ETAPE, aboutir } from '../commun/etapes.js'
import { ZERO, decimal, texteArrondi } from '../commun/argent.js'
import { minutesEntre, secondeAbsolue, texteHeure } from '../commun/horloge.js'
import {
  cleJour,
  cleMois,
  existe,
  joursDuMois,
  labelJourComplet,
  labelMois,
  labelMoisSeul,
  nomMois,
  texteJourCourt,
} from '../commun/calendrier.js'

// Before this year the station's clock is known to be wrong (it starts at 2000 after a power loss).
export const ANNEE_FIABLE = 2025

// This application sets the station's clock to the computer's wall clock when it connects; a stamp
// later than the computer's date by more than this margin cannot be true (the station's year has seven
// bits, up to 2127) and dates nothing. Two days hold what honestly parts the two clocks: another time zone
// on either side (at most 26 hours apart), summer time, a clock that drifted for months unset, or a
// computer a day behind.
export const MARGE_HORLOGE = 2 * 24 * 3600

/** The latest wall-clock second a stamp may hold at `maintenant` (a Date): its local date and the margin. */
export function secondeLimite(maintenant) {
  const m = maintenant
  const local = Date.UTC(
    m.getFullYear(),
    m.getMonth(),
    m.getDate(),
    m.getHours(),
    m.getMinutes(),
    m.getSeconds(),
  )
  return local / 1000 + MARGE_HORLOGE
}

/**
 * Whether a stamp's fields (lireDate) date their session: from the year the station's clock is trusted,
 * and not past `limite` (secondeLimite).
 */
export function estDatee(d, limite) {
  return d !== null && d.annee >= ANNEE_FIABLE && secondesDe(d) <= limite
}

// The second of each stamp read (lireDate's fields are frozen, and kept with what was read), counted once.
const secondes = new WeakMap()
function secondesDe(d) {
  if (!Object.isFrozen(d)) return secondeAbsolue(d)
  let n = secondes.get(d)
  if (n === undefined) secondes.set(d, (n = secondeAbsolue(d)))
  return n
}

// The valid date text of the station: YYYY-MM-DD HH:MM:SS. The station writes its fields as they are:
// the day is only known not to be 0 and the second may reach 65, so the reader keeps those rather than
// rejects them: a second past 59 rolls over on the wall clock, a day past its month's end is kept as
// written but dates nothing (existe, in the calendar). Anything else (the "invalide([…])" form of a bad time stamp,
// garbage) is undated.
const FORME_DATE = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$/

/** The wall-clock fields of a valid date text (frozen), or null when the text is not one. */
export function lireDate(texte) {
  const m = typeof texte === 'string' ? FORME_DATE.exec(texte) : null
  if (!m) return null
  const [annee, mois, jour, heure, minute, seconde] = m.slice(1).map(Number)
  const valide =
    mois >= 1 &&
    mois <= 12 &&
    jour >= 1 &&
    jour <= 31 &&
    heure <= 23 &&
    minute <= 59 &&
    seconde <= 65
  return valide ? Object.freeze({ annee, mois, jour, heure, minute, seconde }) : null
}

/** Month key YYYY-MM of the current UTC date. */
function moisCourantUtc(maintenant) {
  return cleMois(maintenant.getUTCFullYear(), maintenant.getUTCMonth() + 1)
}

const moisDe = (d) => cleMois(d.annee, d.mois)

function rangIndex(entree) {
  const n = Number(entree.index)
  return Number.isFinite(n) ? n : 0
}

/** "3h 5m", "60 min", "0 min" for a count of whole minutes; "Durée inconnue" without one. */
export function texteMinutes(minutes) {
  if (minutes === null) return TEXTES.dureeInconnue
  if (minutes > 60) return `${Math.floor(minutes / 60)}h ${minutes % 60}m`
  return `${minutes} min`
}

/** "14:30", or "--:--" for a date the station could not write. */
function heureDe(d) {
  return d ? texteHeure(d.heure, d.minute) : TEXTES.heureInconnue
}

/**
 * The row's texts. `date` is without the year, `dateAnnee` with it (for lists that span more than one
 * year). A session whose start the station could not date shows the month it is filed under.
 */
function textesLigne(s) {
  const energie = `+${texteArrondi(s.energie, 1)} ${TEXTES.kwh}`
  const duree = texteMinutes(s.minutes)
  if (!s.horlogeInstable) {
    const jour = `${s.debut.jour} ${nomMois(s.debut.mois)}`
    return {
      date: jour,
      dateAnnee: `${jour} ${s.debut.annee}`,
      heure: heureDe(s.debut) + TEXTES.separateurHeures + heureDe(s.fin),
      duree,
      energie,
    }
  }
  const heure = s.finDatee
    ? TEXTES.termineA + heureDe(s.fin)
    : TEXTES.session + String(s.index ?? '')
  return {
    date: labelMoisSeul(s.moisLogique),
    dateAnnee: labelMois(s.moisLogique),
    heure,
    duree,
    energie,
  }
}

/**
 * The day a session is counted on: the day its month filing comes from (its end, or its start when only
 * the start is dated); a day the month does not have (31 April) is its last day, so the session stays in
 * its month and every filing day is a day of the calendar. A session whose start the station could not
 * date has no day of its own: it counts on the first day of the month it is filed under, so it belongs to
 * that month in every period, and two periods that follow each other never both count it.
 */
function jourDeClassement(moisLogique, horlogeInstable, debut, fin) {
  if (!horlogeInstable) {
    for (const d of [fin, debut]) {
      if (d && moisDe(d) === moisLogique) {
        return cleJour(d.annee, d.mois, Math.min(d.jour, joursDuMois(d.annee, d.mois)))
      }
    }
  }
  return `${moisLogique}-01`
}

/**
 * The sessions of a history's entries, each frozen: { cle, index, debut, fin, debutTexte, finTexte,
 * moisLogique, jourClasse, energie, minutes, horlogeInstable, dureeIncalculable, source, textes }. The
 * sessions of earlier reports (their `source`: sessions/fusion.js) come first, oldest filing day first,
 * then the station's by index; `cle` is the place in that list.
 *
 * A stamp dates its session from 2025 and up to the computer's date and its margin (estDatee). Each
 * sequence (the station's, each report's) is filed on its own: under its end's month when the end is
 * dated, else its start's; with neither, under the month of the entry before it (the clock was reset
 * between them), its report's (`moisRapport`), or the current UTC month. The duration is unknown when a
 * stamp dates nothing (undated, 31 February, later than the computer's date) or the clock was reset
 * during the session; such a session is costed as one of unknown duration. `finDatee` says whether the
 * end dates it. The row's texts keep the stamps as written.
 */
export function modeleSessions(entrees, maintenant) {
  return aboutir(etapesModele(entrees, maintenant))
}

// The model of each entry, kept while the entry is: a list that changes (a report added or removed, the
// minutes going by) models again only the entries it did not hold, or whose filing changed (a stamp that
// came to date nothing, the month carried to an undated one). What a session is without its place.
const modeles = new WeakMap()
// The session each model was made into, the other way: what work on a session keeps for it (its cost).
const contenus = new WeakMap()

/**
 * What a session of modeleSessions is whatever its place in the list: the same object for the same
 * entry modelled the same way, from one list to the next (a key for work on its content, such as its
 * cost); the session itself for one made otherwise.
 */
export function contenuSession(session) {
  return contenus.get(session) ?? session
}

/** modeleSessions in steps (commun/etapes.js): the same list, made a few hundred entries at a time. */
export function* etapesModele(entrees, maintenant) {
  if (!Array.isArray(entrees)) return []
  const triees = enSuites(entrees)
  const limite = secondeLimite(maintenant)
  let moisPorte = ''
  let suite = null
  const modele = []
  for (const entree of triees) {
    if (modele.length % ITEMS_PAR_ETAPE === ITEMS_PAR_ETAPE - 1) yield
    // Each sequence carries its own month: a report's sessions never take one from another's.
    if ((entree.source?.id ?? null) !== suite) {
      suite = entree.source?.id ?? null
      moisPorte = ''
    }
    const { debut, fin } = datesDe(entree)
    const debutDate = estDatee(debut, limite)
    const finDatee = estDatee(fin, limite)
    let moisLogique
    if (finDatee) moisLogique = moisPorte = moisDe(fin)
    else if (debutDate) moisLogique = moisPorte = moisDe(debut)
    else moisLogique = moisPorte || entree.moisRapport || moisCourantUtc(maintenant)
    const facon = `${debutDate ? 1 : 0}${finDatee ? 1 : 0}${moisLogique}`
    const deja = modeles.get(entree)
    if (deja?.facon === facon) {
      modele.push(deja.corps)
      continue
    }
    const corps = corpsSession(entree, { debut, fin, debutDate, finDatee, moisLogique })
    modeles.set(entree, { facon, corps })
    modele.push(corps)
  }
  return enOrdre(modele).map((corps, cle) => {
    // cle: a key for the list (its place): station indexes may repeat.
    const session = Object.freeze({ cle, ...corps })
    contenus.set(session, corps)
    return session
  })
}

// Each entry's stamps, read once while the entry is.
const dates = new WeakMap()
function datesDe(entree) {
  let d = dates.get(entree)
  if (!d || d.debutTexte !== entree.debut || d.finTexte !== entree.fin) {
    d = {
      debutTexte: entree.debut,
      finTexte: entree.fin,
      debut: lireDate(entree.debut),
      fin: lireDate(entree.fin),
    }
    dates.set(entree, d)
  }
  return d
}

/** A session but for its place (`cle`), frozen, from its entry and how its stamps file it. */
function corpsSession(entree, { debut, fin, debutDate, finDatee, moisLogique }) {
  const horlogeInstable = !debutDate
  // Two stamps that date nothing give a duration only when both count from the clock's reset, before
  // 2025, in one year: never one later than the computer's date.
  const dureeIncalculable =
    !debut ||
    !fin ||
    !existe(debut.annee, debut.mois, debut.jour) ||
    !existe(fin.annee, fin.mois, fin.jour) ||
    debutDate !== finDatee ||
    (!debutDate &&
      (fin.annee > debut.annee || debut.annee >= ANNEE_FIABLE || fin.annee >= ANNEE_FIABLE))
  const session = {
    index: entree.index,
    debut,
    fin,
    debutTexte: entree.debut == null ? '' : String(entree.debut),
    finTexte: entree.fin == null ? '' : String(entree.fin),
    moisLogique,
    jourClasse: jourDeClassement(moisLogique, horlogeInstable, debut, finDatee ? fin : null),
    energie: Object.freeze(decimal(entree.energie) ?? ZERO),
    minutes: dureeIncalculable ? null : Math.max(0, minutesEntre(debut, fin)),
    horlogeInstable,
    dureeIncalculable,
    finDatee,
    source: entree.source ?? null,
  }
  session.textes = Object.freeze({
    ...textesLigne(session),
    source: texteSource(session.source),
    sourceCourte: texteSourceCourte(session.source),
  })
  return Object.freeze(session)
}

/**
 * The entries in the order they are filed in: the station's sorted by its index, then each added
 * report's as they came (its own order), grouped by report.
 */
function enSuites(entrees) {
  const borne = []
  const rapports = new Map()
  for (const e of entrees) {
    if (!e || typeof e !== 'object') continue
    if (!e.source) {
      borne.push(e)
      continue
    }
    const suite = rapports.get(e.source.id)
    if (suite) suite.push(e)
    else rapports.set(e.source.id, [e])
  }
  borne.sort((a, b) => rangIndex(a) - rangIndex(b))
  return [...borne, ...[...rapports.values()].flat()]
}

/** The list's order: the sessions of reports first, oldest filing day first, then the station's. */
function enOrdre(modele) {
  const deRapports = modele.filter((s) => s.source)
  if (deRapports.length === 0) return modele
  // A stable sort: sessions of one day keep their report's order.
  deRapports.sort((a, b) =>
    a.jourClasse < b.jourClasse ? -1 : a.jourClasse > b.jourClasse ? 1 : 0,
  )
  return [...deRapports, ...modele.filter((s) => !s.source)]
}

/** A row's mark when it comes from an earlier report: "d'après le rapport du 2 décembre 2025". */
function texteSource(source) {
  return source ? TEXTES.sourceRapport(labelJourComplet(source.edition)) : ''
}

/** "rapport du 01/02/2025": the mark of a line of the paper's compact table, which the table's legend explains. */
function texteSourceCourte(source) {
  return source ? TEXTES.sourceRapportCourte(texteJourCourt(source.edition)) : ''
}
