// An earlier report of the connected station (its rapport.json, docs/rapport-json.md) read back for its
// sessions; a file that is not one, another station's or damaged is refused whole with one French text.

import { FORMAT_RAPPORT, VERSIONS_RAPPORT_LUES } from './donneesRapport.js'
import { lireJour } from '../commun/calendrier.js'
import { SESSIONS_MAX_RAPPORT } from './limites.js'
import { TEXTES } from '../textes.js'

// The station writes its dates in 19 characters, a stamp it cannot read in some 40: far longer is not
// the station's.
const TEXTE_DATE_MAX = 64
const ENERGIE = /^\d{1,12}(\.\d{1,6})?$/
const MOIS = /^\d{4}-(0[1-9]|1[0-2])$/

class Refus extends Error {}
const refuser = (raison) => {
  throw new Refus(raison)
}
const endommage = (detail) => refuser(TEXTES.rapportEndommage(detail))

// A name from the file, as a refusal quotes it: a text, not too long to read; anything else is no name.
const court = (texte) =>
  typeof texte === 'string' ? [...texte.slice(0, 240)].slice(0, 60).join('') : ''

const estObjet = (v) => v !== null && typeof v === 'object' && !Array.isArray(v)

function texteDate(valeur, detail) {
  if (!estObjet(valeur) || typeof valeur.texte !== 'string' || valeur.texte.length > TEXTE_DATE_MAX)
    endommage(detail)
  return valeur.texte
}

/** One session of the report as the merge reads it: { index, debut, fin, energie, mois, rang, ecartee }. */
function session(valeur, n, { ecartee, version }) {
  const detail = ecartee ? TEXTES.rapportSessionEcartee(n) : TEXTES.rapportSession(n)
  if (!estObjet(valeur) || !Number.isSafeInteger(valeur.index) || valeur.index < 0)
    endommage(detail)
  if (typeof valeur.mois !== 'string' || !MOIS.test(valeur.mois)) endommage(detail)
  const rang = version >= 2 ? valeur.rang : valeur.index
  if (!Number.isSafeInteger(rang) || rang < 0) endommage(detail)
  const lue = {
    index: valeur.index,
    debut: texteDate(valeur.debut, detail),
    fin: texteDate(valeur.fin, detail),
    energie: null,
    mois: valeur.mois,
    rang,
    ecartee,
  }
  // A left-out session of a report of the first version has no energy: it cannot come back.
  if (ecartee && version < 2) return lue
  if (typeof valeur.energie !== 'string' || !ENERGIE.test(valeur.energie)) endommage(detail)
  lue.energie = valeur.energie
  return lue
}

function lire(texte, adresse) {
  let donnees
  try {
    if (typeof texte !== 'string') refuser(TEXTES.rapportPasJson)
    donnees = JSON.parse(texte.replace(/^\uFEFF/, ''))
  } catch {
    refuser(TEXTES.rapportPasJson)
  }
  if (!estObjet(donnees) || donnees.format !== FORMAT_RAPPORT) refuser(TEXTES.rapportPasUnRapport)
  if (!Number.isSafeInteger(donnees.version)) refuser(TEXTES.rapportSansVersion)
  if (!VERSIONS_RAPPORT_LUES.includes(donnees.version))
    refuser(TEXTES.rapportVersionInconnue(donnees.version, VERSIONS_RAPPORT_LUES))
  const version = donnees.version
  const borne = donnees.borne
  if (!estObjet(borne) || typeof borne.adresse !== 'string') endommage(TEXTES.rapportSansBorne)
  // Addresses are compared as the picker shows them, whatever the case of their letters.
  if (borne.adresse.trim().toUpperCase() !== String(adresse ?? '').toUpperCase())
    refuser(TEXTES.rapportAutreBorne(court(borne.nom), court(borne.adresse)))
  const edition = typeof donnees.edition === 'string' ? lireJour(donnees.edition) : null
  if (!edition || edition !== donnees.edition) endommage(TEXTES.rapportSansEdition)
  if (!Array.isArray(donnees.sessions)) endommage(TEXTES.rapportSansSessions)
  const ecartees = donnees.sessionsEcartees ?? []
  if (!Array.isArray(ecartees)) endommage(TEXTES.rapportSansSessions)
  // No more than a report may carry, read before any of them.
  const nombre = donnees.sessions.length + ecartees.length
  if (nombre > SESSIONS_MAX_RAPPORT)
    refuser(TEXTES.rapportTropDeSessionsLues(nombre, SESSIONS_MAX_RAPPORT))
  const toutes = [
    ...donnees.sessions.map((s, i) => session(s, i + 1, { ecartee: false, version })),
    ...ecartees.map((s, i) => session(s, i + 1, { ecartee: true, version })),
  ]
  // The report's own order, counted and left-out sessions together (a stable sort).
  toutes.sort((a, b) => a.rang - b.rang)
  const sessions = toutes.filter((s) => s.energie !== null)
  return {
    version,
    edition,
    sessions,
    // Left out in a report of the first version, which did not write their energy.
    nonReprises: toutes.length - sessions.length,
  }
}

/**
 * The sessions of an earlier report (the rapport.json text) of the station at `adresse`:
 * { ok: { version, edition, sessions: [{ index, debut, fin, energie, mois, rang, ecartee }],
 * nonReprises } } or { erreur } (the French reason).
 */
export function lireRapportPrecedent(texte, adresse) {
  try {
    return { ok: lire(texte, adresse) }
  } catch (e) {
    if (e instanceof Refus) return { erreur: e.message }
    // A fault of this reader, not of the file: the file is still refused, never half read, and the
    // other files of its batch are read.
    console.error('lecture d’un rapport précédent :', e)
    return { erreur: TEXTES.rapportIllisible }
  }
}
