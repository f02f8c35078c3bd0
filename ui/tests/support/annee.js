// A year of daily charges for the tests and the page bench: the station holds only its last 255
// sessions (from 1 May 2025 on), and the months it has forgotten come from monthly reports printed by
// this page's own rapport.json writer while it still held them.
import { modeleSessions } from '../../src/sessions/sessions.js'
import { sessionsDuFiltre } from '../../src/sessions/periodes.js'
import { texteRapportJson } from '../../src/formats/donneesRapport.js'
import { reglagesVides } from '../../src/formats/reglages.js'

export const ADRESSE = '0A:1B:2C:3D:4E:5F'
export const NOM = 'Garage'
/** Day 120 is 1 May 2025: the oldest session the station still holds. */
export const PREMIER_JOUR_BORNE = 120
export const SESSIONS_BORNE = 255

const deux = (n) => String(n).padStart(2, '0')
const texte = (d) =>
  `${d.getUTCFullYear()}-${deux(d.getUTCMonth() + 1)}-${deux(d.getUTCDate())} ` +
  `${deux(d.getUTCHours())}:${deux(d.getUTCMinutes())}:${deux(d.getUTCSeconds())}`

/**
 * The charge of day `k` (0 is 1 January 2025): plugged in between 17:00 and 20:59, for 30 minutes to
 * nearly three hours, so it ends the same day; an energy of two decimals, each day's its own.
 */
export function chargeDuJour(k) {
  const debut = new Date(Date.UTC(2025, 0, 1 + k, 17 + (k % 4), (k * 7) % 60, (k * 11) % 60))
  const fin = new Date(debut.getTime() + (30 + ((k * 13) % 150)) * 60000)
  return {
    debut: texte(debut),
    fin: texte(fin),
    energie: (300 + ((k * 173) % 2500)) / 100,
  }
}

/** The station as it held the charges of days `premier` to `dernier`: its entries, numbered from 0. */
export function entreesBorne(premier, dernier) {
  const entrees = []
  for (let k = premier; k <= dernier; k++) entrees.push({ index: k - premier, ...chargeDuJour(k) })
  return entrees
}

/** The station now: its last 255 sessions, from 1 May 2025 to 10 January 2026; it is full. */
export function historiqueBorne() {
  const entrees = entreesBorne(PREMIER_JOUR_BORNE, PREMIER_JOUR_BORNE + SESSIONS_BORNE - 1)
  return {
    total_enregistrements: SESSIONS_BORNE,
    enregistrements_paquet: entrees.length,
    entrees,
  }
}

/** The day number of YYYY-MM-DD, 0 being 1 January 2025. */
export function numeroJour(jour) {
  const [a, m, j] = jour.split('-').map(Number)
  return Math.round((Date.UTC(a, m - 1, j) - Date.UTC(2025, 0, 1)) / 86400000)
}

/**
 * The rapport.json of the month report of `mois` (YYYY-MM, of 2025), printed on the 1st of the next
 * month while the station held the 255 charges up to the month's end, as this page writes it. `ecartes`
 * lists days (YYYY-MM-DD) whose charge the user left out; `adresse` is the station's.
 */
export function rapportMensuel(mois, { ecartes = [], adresse = ADRESSE, nom = NOM } = {}) {
  const [a, m] = mois.split('-').map(Number)
  const dernier = numeroJour(`${mois}-${deux(new Date(Date.UTC(a, m, 0)).getUTCDate())}`)
  const maintenant = new Date(a, m, 1, 12)
  const sessions = modeleSessions(entreesBorne(Math.max(0, dernier - 254), dernier), maintenant)
  const filtre = { modeFiltre: 'mois', moisSelectionne: mois }
  const duMois = sessionsDuFiltre(sessions, filtre)
  const ecartees = duMois.filter((s) => ecartes.includes(s.jourClasse)).map((s) => s.cle)
  return texteRapportJson({
    borne: { nom, adresse, firmware: 'V1.2.7' },
    filtre,
    edition: maintenant,
    reglages: reglagesVides(),
    prix: '0.25',
    sessions: duMois,
    ecartees,
  })
}

/** The file name such a report was saved under. */
export const nomRapport = (mois) => `Rapport - ${NOM} - ${mois}.pdf`
