// The charge report's logic: filing sessions by month, durations, labels, totals and the print title.
// Plain functions over plain data, so they are tested without a browser.

import { TEXTES } from './textes.js'
import { ZERO, centimes, decimal, fois, somme, texteArrondi, texteCentimes } from './argent.js'

// Before this year the station's clock is known to be wrong (it starts at 2000 after a power loss).
export const ANNEE_FIABLE = 2025

// The valid date text of the station: YYYY-MM-DD HH:MM:SS. The station writes its fields as they are:
// the day is only known not to be 0 and the second may reach 65, so the parser normalises rather than
// rejects those. Anything else (the "invalide([…])" form of a bad time stamp, garbage) is undated.
const FORME_DATE = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$/

const format_mois = new Intl.DateTimeFormat('fr-FR', { month: 'long', year: 'numeric' })
const format_nom_mois = new Intl.DateTimeFormat('fr-FR', { month: 'long' })
const format_jour_long = new Intl.DateTimeFormat('fr-FR', {
  day: 'numeric',
  month: 'long',
  year: 'numeric',
})

/** Fields of a valid date text, or null when the text is not one. */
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
  return valide ? { annee, mois, jour, heure, minute, seconde } : null
}

/** The year of a date text, or NaN when it has none: every comparison with NaN is false. */
function anneeDe(texte) {
  const d = lireDate(texte)
  return d ? d.annee : NaN
}

/** Month key YYYY-MM of the current UTC date. */
export function moisCourantUtc(maintenant) {
  const mois = String(maintenant.getUTCMonth() + 1).padStart(2, '0')
  return `${maintenant.getUTCFullYear()}-${mois}`
}

function cleIndex(entree) {
  const n = Number(entree?.index)
  return Number.isFinite(n) ? n : 0
}

/**
 * The entries sorted by index, each filed under a month (moisLogique). An entry without a usable date in
 * 2025 or later takes the month of the entry before it (the station's clock was reset between them), or
 * the current UTC month while no dated entry has come yet.
 */
export function sessionsEnrichies(entrees, maintenant) {
  if (!Array.isArray(entrees)) return []
  const triees = entrees.filter((e) => e && typeof e === 'object')
  triees.sort((a, b) => cleIndex(a) - cleIndex(b))
  let moisPorte = ''
  return triees.map((entree, position) => {
    const debutLu = lireDate(entree.debut)
    const finLu = lireDate(entree.fin)
    const anneeDebut = anneeDe(entree.debut)
    const anneeFin = anneeDe(entree.fin)
    let moisLogique
    if (anneeFin >= ANNEE_FIABLE) {
      moisLogique = moisPorte = entree.fin.slice(0, 7)
    } else if (anneeDebut >= ANNEE_FIABLE) {
      moisLogique = moisPorte = entree.debut.slice(0, 7)
    } else {
      moisLogique = moisPorte || moisCourantUtc(maintenant)
    }
    return {
      ...entree,
      cle: position, // a key for the list: station indexes may repeat
      moisLogique,
      // An unreadable start is a wrong clock as much as a start in 2000 is.
      horlogeInstable: anneeDebut < ANNEE_FIABLE || !debutLu,
      dureeIncalculable: (anneeFin > anneeDebut && anneeDebut < ANNEE_FIABLE) || !debutLu || !finLu,
    }
  })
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

/** The energy as the exact decimal the station wrote; zero when it is not a number. */
function energieDecimale(entree) {
  return decimal(entree.energie) ?? ZERO
}

/** The exact total energy of the sessions, in kWh. */
export function totalKwh(sessions) {
  return somme(sessions.map(energieDecimale))
}

/** "16.34": a total energy (exact decimal) written with two decimals, rounded half away from zero. */
export function texteKwh(total) {
  return texteArrondi(total, 2)
}

/**
 * The price field's text as a price; null when it is empty or not a number (no price). A comma reads as
 * the decimal mark, as a dot does: "0,25" is 0.25 whatever the desktop's language.
 */
export function lirePrix(texte) {
  if (typeof texte === 'number') return Number.isFinite(texte) ? texte : null
  const t = String(texte ?? '').trim()
  if (!/^[+-]?(\d+[.,]?\d*|[.,]\d+)([eE][+-]?\d+)?$/.test(t)) return null
  return Number(t.replace(',', '.'))
}

export function aUnPrix(prix) {
  return typeof prix === 'number' && prix > 0
}

/** The total cost in whole cents: the exact total energy times the price, rounded half away from zero. */
export function coutTotal(total, prix) {
  if (!aUnPrix(prix)) return 0n
  const p = decimal(prix)
  return p ? centimes(fois(total, p)) : 0n
}

/** One session's cost in whole cents at the price. */
export function coutLigne(session, prix) {
  return coutTotal(energieDecimale(session), prix)
}

/** "4.09 €" for 409n cents. */
export function texteEuros(c) {
  return `${texteCentimes(c)} ${TEXTES.euro}`
}

/**
 * The rows' costs and whether the note on rounding is due: the rows' amounts, each rounded to the cent,
 * need not add up to the cost of the total energy.
 */
export function coutsDesLignes(sessions, prix) {
  if (!aUnPrix(prix)) return { couts: sessions.map(() => null), noteArrondi: false }
  const couts = sessions.map((s) => coutLigne(s, prix))
  const sommeLignes = couts.reduce((a, b) => a + b, 0n)
  return { couts, noteArrondi: sommeLignes !== coutTotal(totalKwh(sessions), prix) }
}

function enDate(d) {
  // Local time, as the station writes its own clock; overflowing fields roll over (31 February, second 61).
  return new Date(d.annee, d.mois - 1, d.jour, d.heure, d.minute, d.seconde)
}

/** The session's length in words. */
export function texteDuree(session) {
  const debut = lireDate(session.debut)
  const fin = lireDate(session.fin)
  if (session.dureeIncalculable || !debut || !fin) return TEXTES.dureeInconnue
  const minutes = Math.floor((enDate(fin) - enDate(debut)) / 60000)
  if (minutes < 0) return '0 min'
  if (minutes > 60) return `${Math.floor(minutes / 60)}h ${minutes % 60}m`
  return `${minutes} min`
}

function nomMois(mois) {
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

/** "5 mars": the start's day and month as the station wrote them. */
export function labelJour(texte) {
  const d = lireDate(texte)
  return d ? `${d.jour} ${nomMois(d.mois)}` : ''
}

/** "5 mars 2024". */
export function labelJourAnnee(texte) {
  const d = lireDate(texte)
  return d ? `${d.jour} ${nomMois(d.mois)} ${d.annee}` : ''
}

function heureDe(texte) {
  return lireDate(texte) ? texte.slice(11, 16) : TEXTES.heureInconnue
}

/** Every text of one history row. */
export function affichageLigne(session) {
  return { ...presentationLigne(session), duree: texteDuree(session) }
}

/**
 * What one history row shows, apart from the duration. `date` is without the year, `dateAnnee` with it
 * (for lists that span more than one year).
 */
export function presentationLigne(session) {
  const energie = `+${texteArrondi(energieDecimale(session), 1)} ${TEXTES.kwh}`
  if (!session.horlogeInstable) {
    return {
      date: labelJour(session.debut),
      dateAnnee: labelJourAnnee(session.debut),
      heure: heureDe(session.debut) + TEXTES.separateurHeures + heureDe(session.fin),
      energie,
    }
  }
  const heure =
    anneeDe(session.fin) >= ANNEE_FIABLE
      ? TEXTES.termineA + heureDe(session.fin)
      : TEXTES.session + String(session.index ?? '')
  return {
    date: labelMoisSeul(session.moisLogique),
    dateAnnee: labelMois(session.moisLogique),
    heure,
    energie,
  }
}

/** The calendar year a row's date names: its start's, or for a wrong clock its month's. */
function anneeAffichee(session) {
  if (!session.horlogeInstable) return anneeDe(session.debut)
  return Number(String(session.moisLogique ?? '').slice(0, 4))
}

/** Whether the sessions lie in more than one calendar year: their dates then carry the year. */
export function plusieursAnnees(sessions) {
  const annees = new Set(sessions.map(anneeAffichee))
  return annees.size > 1
}

/** Whether the list holds a row whose start the station's clock could not date. */
export function aUneHorlogeIncorrecte(sessions) {
  return sessions.some((s) => s.horlogeInstable)
}

/** "16 décembre 2026": the day the report is printed. */
export function texteEdition(jour) {
  return TEXTES.editeLe(format_jour_long.format(jour))
}

/** The report's identity line under the period: print day, number of sessions, the price when set. */
export function infosRapport(jour, nombre, prix) {
  const infos = [texteEdition(jour), TEXTES.nombreSessions(nombre)]
  if (aUnPrix(prix)) infos.push(TEXTES.prixApplique(String(prix)))
  return infos.join(TEXTES.separateurInfos)
}

/** The lines of the filled fields (driver, vehicle, recipient) on paper; an empty field prints nothing. */
export function lignesDestinataire(champs) {
  return [
    [TEXTES.conducteur, champs.conducteur],
    [TEXTES.vehicule, champs.vehicule],
    [TEXTES.destinataire, champs.destinataire],
  ]
    .map(([libelle, valeur]) => [libelle, String(valeur ?? '').trim()])
    .filter(([, valeur]) => valeur !== '')
    .map(([libelle, valeur]) => TEXTES.champRempli(libelle, valeur))
}

/** The period on paper, under the station's name. */
export function sousTitreRapport(modeFiltre, moisSelectionne) {
  return modeFiltre === 'tout' ? TEXTES.historiqueComplet : labelMois(moisSelectionne)
}

/** The document title while printing, which print dialogs offer as the file name. */
export function titreImpression(nom, modeFiltre, moisSelectionne) {
  const periode =
    modeFiltre === 'mois' && moisSelectionne ? labelMois(moisSelectionne) : TEXTES.periodeComplete
  return TEXTES.titreRapport(nom || TEXTES.borneSansNom, periode)
}

/** Green for a usable signal, grey for a weak, zero or missing one. */
export function couleurRssi(rssi) {
  return typeof rssi === 'number' && rssi !== 0 && rssi > -70 ? '#95C11F' : '#868686'
}

/** "−65 dBm ", or " dBm " when the scan gave no signal strength. */
export function texteRssi(rssi) {
  return `${rssi ?? ''}${TEXTES.uniteDbm}`
}
