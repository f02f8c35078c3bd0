// A received report's data (the rapport.json its PDF carries, docs/rapport-json.md) read to be checked:
// every field the checks compare is read by kind first, so that a checked figure is always the one the
// file wrote. A file that is not such data, of a version this application does not know, or with a field
// of the wrong kind cannot be checked: { erreur } says why, in French.

import {
  FORMAT_RAPPORT,
  VERSIONS_RAPPORT_LUES,
  lireReglagesDuRapport,
} from '../formats/donneesRapport.js'
import { lireJour } from '../commun/calendrier.js'
import { CLASSES } from '../tarifs/tarification.js'
import { TEXTES } from '../textes.js'

// The station writes its dates in 19 characters; far longer is not the station's.
const TEXTE_DATE_MAX = 64
const MONTANT = /^\d{1,12}(\.\d{1,6})?$/
const MOIS = /^\d{4}-(0[1-9]|1[0-2])$/
const TYPES_PERIODE = Object.freeze(['mois', 'annee', 'periode', 'tout'])
const CLES_CLASSES = new Set(CLASSES.map((c) => c.cle))
const COULEURS = new Set(['bleu', 'blanc', 'rouge'])

class Refus extends Error {}
const endommage = (detail) => {
  throw new Refus(TEXTES.recuDonneesEndommagees(detail))
}

const estObjet = (v) => v !== null && typeof v === 'object' && !Array.isArray(v)
const entier = (v) => Number.isSafeInteger(v) && v >= 0

function texte(v, detail) {
  if (typeof v !== 'string') endommage(detail)
  return v
}

function montant(v, detail, { nul = false } = {}) {
  if (nul && v === null) return null
  if (typeof v !== 'string' || !MONTANT.test(v)) endommage(detail)
  return v
}

function jour(v, detail) {
  if (typeof v !== 'string' || lireJour(v) !== v) endommage(detail)
  return v
}

function mois(v, detail) {
  if (typeof v !== 'string' || !MOIS.test(v)) endommage(detail)
  return v
}

/** { cle: amount } with the price classes' keys only. */
function parClasse(v, detail) {
  if (!estObjet(v)) endommage(detail)
  for (const [cle, valeur] of Object.entries(v)) {
    if (!CLES_CLASSES.has(cle)) endommage(detail)
    montant(valeur, detail)
  }
  return v
}

function horodatage(v, detail) {
  if (!estObjet(v) || typeof v.texte !== 'string' || v.texte.length > TEXTE_DATE_MAX)
    endommage(detail)
  if (v.date !== null && typeof v.date !== 'string') endommage(detail)
  return v
}

function source(v, detail) {
  if (v === null || v === undefined) return null
  if (!estObjet(v)) endommage(detail)
  return { edition: jour(v.edition, detail), fichier: texte(v.fichier, detail) }
}

/** A counted session, or (`ecartee`) one left out, which counts in no figure. */
function session(v, n, { version, ecartee }) {
  const detail = ecartee ? TEXTES.rapportSessionEcartee(n) : TEXTES.rapportSession(n)
  if (!estObjet(v) || !entier(v.index)) endommage(detail)
  const rang = version >= 2 ? v.rang : v.index
  if (!entier(rang)) endommage(detail)
  const lue = {
    index: v.index,
    rang,
    source: version >= 2 ? source(v.source, detail) : null,
    debut: horodatage(v.debut, detail),
    fin: horodatage(v.fin, detail),
    mois: mois(v.mois, detail),
    dateEstimee: v.dateEstimee,
    ecartee,
  }
  if (typeof v.dateEstimee !== 'boolean') endommage(detail)
  // A left-out session of the first version carries only its dates.
  if (ecartee && version < 2) return lue
  lue.energie = montant(v.energie, detail)
  lue.jourClasse = jour(v.jourClasse, detail)
  if (v.minutes !== null && !entier(v.minutes)) endommage(detail)
  lue.minutes = v.minutes
  if (ecartee) return lue
  lue.energieParClasse = parClasse(v.energieParClasse, detail)
  lue.coutParClasse = parClasse(v.coutParClasse, detail)
  if (!Array.isArray(v.joursTempo)) endommage(detail)
  lue.joursTempo = v.joursTempo.map((j) => {
    if (!estObjet(j) || !COULEURS.has(j.couleur)) endommage(detail)
    return { jour: jour(j.jour, detail), couleur: j.couleur }
  })
  if (typeof v.prixMaximal !== 'boolean') endommage(detail)
  lue.prixMaximal = v.prixMaximal
  lue.cout = montant(v.cout, detail, { nul: true })
  return lue
}

/** A sum the paper prints: the total, or a month's. */
function somme(v, detail) {
  if (!estObjet(v)) endommage(detail)
  for (const cle of ['sessions', 'sansPrix', 'prixMaximal']) if (!entier(v[cle])) endommage(detail)
  return {
    sessions: v.sessions,
    energie: montant(v.energie, detail),
    energieParClasse: parClasse(v.energieParClasse, detail),
    coutParClasse: parClasse(v.coutParClasse, detail),
    cout: montant(v.cout, detail, { nul: true }),
    sansPrix: v.sansPrix,
    prixMaximal: v.prixMaximal,
  }
}

function totaux(v) {
  const detail = TEXTES.recuTotauxIllisibles
  const lus = somme(v, detail)
  if (v.parMois !== undefined) {
    if (!Array.isArray(v.parMois)) endommage(detail)
    lus.parMois = v.parMois.map((m) => ({ mois: mois(m?.mois, detail), ...somme(m, detail) }))
  }
  return lus
}

function periode(v) {
  const detail = TEXTES.recuPeriodeIllisible
  if (!estObjet(v) || !TYPES_PERIODE.includes(v.type)) endommage(detail)
  const lue = { type: v.type, nom: texte(v.nom, detail) }
  if (v.type === 'mois') lue.mois = mois(v.mois, detail)
  if (v.type === 'annee') {
    if (typeof v.annee !== 'string' || !/^\d{4}$/.test(v.annee)) endommage(detail)
    lue.annee = v.annee
  }
  if (v.type === 'periode') {
    lue.du = jour(v.du, detail)
    lue.au = jour(v.au, detail)
    if (lue.au < lue.du) endommage(detail)
  }
  return lue
}

function borne(v) {
  const detail = TEXTES.rapportSansBorne
  if (!estObjet(v)) endommage(detail)
  return {
    nom: texte(v.nom, detail),
    adresse: texte(v.adresse, detail),
    firmware: texte(v.firmware ?? '', detail),
  }
}

function lire(contenu) {
  let donnees
  try {
    donnees = JSON.parse(String(contenu).replace(/^\uFEFF/, ''))
  } catch {
    throw new Refus(TEXTES.recuDonneesPasJson)
  }
  if (!estObjet(donnees) || donnees.format !== FORMAT_RAPPORT)
    throw new Refus(TEXTES.recuDonneesPasRapport)
  if (!Number.isSafeInteger(donnees.version)) throw new Refus(TEXTES.recuSansVersion)
  if (!VERSIONS_RAPPORT_LUES.includes(donnees.version))
    throw new Refus(TEXTES.recuVersionInconnue(donnees.version, VERSIONS_RAPPORT_LUES))
  const version = donnees.version
  // The settings are read by the settings' own rules: the tariffs a recomputation costs with.
  const reglages = lireReglagesDuRapport(contenu)
  if (reglages.erreur) throw new Refus(TEXTES.recuReglagesIllisibles(reglages.erreur))
  if (!Array.isArray(donnees.sessions)) endommage(TEXTES.rapportSansSessions)
  const ecartees = donnees.sessionsEcartees ?? []
  if (!Array.isArray(ecartees)) endommage(TEXTES.rapportSansSessions)
  return {
    version,
    borne: borne(donnees.borne),
    periode: periode(donnees.periode),
    edition: jour(donnees.edition, TEXTES.rapportSansEdition),
    reglages: reglages.ok,
    prixKwh: montant(donnees.prixKwh ?? null, TEXTES.recuPrixIllisible, { nul: true }),
    sessions: donnees.sessions.map((s, i) => session(s, i + 1, { version, ecartee: false })),
    sessionsEcartees: ecartees.map((s, i) => session(s, i + 1, { version, ecartee: true })),
    totaux: totaux(donnees.totaux),
  }
}

/**
 * A received report's rapport.json text read for the checks: { ok: { version, borne, periode, edition,
 * reglages (read as a settings file's), prixKwh, sessions, sessionsEcartees, totaux } }, every amount
 * still the decimal text the file wrote; or { erreur } (why it cannot be checked).
 */
export function lireDonneesRecues(contenu) {
  try {
    return { ok: lire(contenu) }
  } catch (e) {
    if (e instanceof Refus) return { erreur: e.message }
    throw e
  }
}
