// The report's data, rapport.json (docs/rapport-json.md), that a report saved as PDF carries: the paper's
// own figures as exact texts; read back, it gives its settings.

import { somme, texteArrondi, texteCentimes, decimal } from '../commun/argent.js'
import { secondeAbsolue } from '../commun/horloge.js'
import { lirePeriode, sousTitrePeriode } from '../sessions/periodes.js'
import { cleJour, existe, labelMois } from '../commun/calendrier.js'
import { objetReglages } from './reglages.js'
import { lireReglagesDuJson } from './fichierReglages.js'
import { REPARTITION_DEFAUT, coutsDesSessions, totaux } from '../tarifs/repartition.js'
import { tarifsEffectifs } from '../tarifs/tarification.js'
import { TEXTES } from '../textes.js'
import { TAILLE_MAX_RAPPORT, texteMio } from './limites.js'

export const FORMAT_RAPPORT = 'zelvo-zoza-rapport'
// Version 2: every session carries its place in the report and its source, the left-out ones their
// energy, and the data says what the station's memory holds (memoire).
export const VERSION_RAPPORT = 2
/** The versions whose settings and sessions this application reads back. */
export const VERSIONS_RAPPORT_LUES = Object.freeze([1, 2])

const SORTE_RAPPORT = Object.freeze({
  format: FORMAT_RAPPORT,
  version: VERSION_RAPPORT,
  versions: VERSIONS_RAPPORT_LUES,
  pasFormat: TEXTES.rapportPasFormat,
  taille: TAILLE_MAX_RAPPORT,
  tropGrand: TEXTES.rapportTropGrand(texteMio(TAILLE_MAX_RAPPORT)),
  chemin: TEXTES.cheminRapport,
  // The report's other keys (station, sessions, totals) are not read back.
  autresCles: true,
})

// A report made without knowing the station's memory says so plainly.
const MEMOIRE_INCONNUE = Object.freeze({
  plusAncienneSession: null,
  totalBorne: null,
  bornePleine: false,
  periodeAvantPlusAncienne: false,
})

/** "2025-03-05T21:04:00": wall-clock fields, any overflow rolled over as the station counts. */
function texteIso(champs) {
  return new Date(secondeAbsolue(champs) * 1000).toISOString().slice(0, 19)
}

/** { texte, date }: the station's text as it came, and its wall-clock date when it dates anything. */
function horodatage(texte, champs) {
  return { texte: String(texte ?? ''), date: champs ? texteIso(champs) : null }
}

/**
 * A session's start and end: a start is dated unless its row is marked ⚠️; an end is dated when it
 * dates its session (sessions.js estDatee), as the paper then shows "Terminé à …". A day its month does not
 * have (31 February) dates nothing: it is never written as the day it would roll over to.
 */
function horodatages(s) {
  const datee = (champs) =>
    champs && existe(champs.annee, champs.mois, champs.jour) ? champs : null
  return {
    debut: horodatage(s.debutTexte, s.horlogeInstable ? null : datee(s.debut)),
    fin: horodatage(s.finTexte, s.finDatee ? datee(s.fin) : null),
  }
}

/** An energy as the station wrote it, with at least one decimal: "22.2", "10.0". */
const texteEnergie = (e) => texteArrondi(e, Math.max(1, e.e))

const texteExact = (d) => texteArrondi(d, d.e)

const parClasse = (classes) => Object.fromEntries(classes.map((c) => [c.cle, c.energieTexte]))

const coutParClasse = (classes) =>
  Object.fromEntries(classes.map((c) => [c.cle, texteCentimes(c.centimes)]))

function objetPeriode(filtre) {
  const nom = sousTitrePeriode(filtre)
  switch (filtre.modeFiltre) {
    case 'mois':
      return { type: 'mois', nom, mois: filtre.moisSelectionne || null }
    case 'annee':
      return { type: 'annee', nom, annee: filtre.annee ? String(filtre.annee) : null }
    case 'periode': {
      const p = lirePeriode(filtre.du, filtre.au).ok
      return { type: 'periode', nom, du: p?.du ?? null, au: p?.au ?? null }
    }
    default:
      return { type: 'tout', nom }
  }
}

/** Where a session comes from: null for the station, else the earlier report it was taken from. */
const objetSource = (source) =>
  source ? { edition: source.edition, fichier: source.fichier } : null

/** A session as the report writes it, counted or left out: its place, its source, its dates, its energy. */
function champsSession(s, rang) {
  return {
    index: s.index,
    rang,
    source: objetSource(s.source),
    ...horodatages(s),
    mois: s.moisLogique,
    jourClasse: s.jourClasse,
    dateEstimee: s.horlogeInstable,
    minutes: typeof s.minutes === 'number' ? Math.max(0, s.minutes) : null,
    energie: texteEnergie(s.energie),
  }
}

/** A counted session: its fields, then what it cost. */
function objetSession(s, rang, cout) {
  return {
    ...champsSession(s, rang),
    energieParClasse: parClasse(cout.classes),
    coutParClasse: coutParClasse(cout.classes),
    joursTempo: cout.joursTempo.map(({ jour, couleur }) => ({ jour, couleur })),
    prixMaximal: cout.prixMaximal,
    cout: cout.centimes === null ? null : texteCentimes(cout.centimes),
  }
}

/**
 * A sum the paper prints, of `sessions` and their sum by totaux: their number, their energy (the exact
 * sum, shown to the hundredth), per class, their cost (the sum of their rounded costs).
 */
function objetSomme(sessions, calcul, chiffre) {
  return {
    sessions: calcul.sessions,
    energie: texteArrondi(somme(sessions.map((s) => s.energie)), 2),
    energieParClasse: parClasse(calcul.classes),
    coutParClasse: chiffre ? coutParClasse(calcul.classes) : {},
    cout: chiffre ? texteCentimes(calcul.centimes) : null,
    sansPrix: calcul.sansPrix,
    prixMaximal: calcul.prixMaximal,
  }
}

/** "2026-01-31": the local day of a date, as the paper's "Édité le …" writes it. */
function jourLocal(date) {
  return cleJour(date.getFullYear(), date.getMonth() + 1, date.getDate())
}

/**
 * The report's data as a plain object of texts, whole numbers, booleans, nulls and lists (no
 * fractional number anywhere). Takes
 *   borne: { nom, adresse, firmware }  texts as the station gave them ('' when unknown)
 *   filtre: { modeFiltre, moisSelectionne, annee, du, au }  the period printed
 *   edition: Date  the day the report is printed
 *   reglages: the report's settings (reglages.js)
 *   prix: the price field's price (an exact decimal or a number), which costs the report when no dated tariff is set
 *   sessions: the period's sessions of the page's model, in the paper's order, left-out ones included
 *   ecartees: the `cle` of the sessions left out (a Set or a list)
 *   memoire: what the station's memory holds (sessions/memoire.js faitsMemoire)
 * Costs and sums are those of the paper (coutsDesSessions, totaux): each session's cost rounded once,
 * months and the total the sums of those rounded costs.
 */
export function donneesRapport({
  borne = {},
  filtre,
  edition,
  reglages,
  prix = null,
  sessions,
  ecartees = [],
  memoire = MEMOIRE_INCONNUE,
}) {
  const exclues = new Set(ecartees)
  const comptees = sessions.filter((s) => !exclues.has(s.cle))
  // The price field's exact reading, or a number.
  const prixLu = prix && typeof prix === 'object' ? prix : decimal(prix)
  const tarification = { tarifs: reglages.tarifs, prix: prixLu }
  const chiffre = tarifsEffectifs(tarification).length > 0
  const repartition = reglages.repartition ?? REPARTITION_DEFAUT
  const couts = coutsDesSessions(comptees, tarification, repartition)
  const sommes = totaux(comptees, couts)
  const periode = objetPeriode(filtre)
  // Each session's place in the report (counted and left-out ones together): the order it files them in.
  const rangs = new Map(sessions.map((s, rang) => [s.cle, rang]))
  const donnees = {
    format: FORMAT_RAPPORT,
    version: VERSION_RAPPORT,
    borne: {
      nom: String(borne.nom ?? ''),
      adresse: String(borne.adresse ?? ''),
      firmware: String(borne.firmware ?? ''),
    },
    periode,
    edition: jourLocal(edition),
    memoire: {
      plusAncienneSession: memoire.plusAncienneSession,
      totalBorne: memoire.totalBorne,
      bornePleine: memoire.bornePleine,
      periodeAvantPlusAncienne: memoire.periodeAvantPlusAncienne,
    },
    reglages: objetReglages(reglages),
    // The price field costs the report only when no dated tariff is set.
    prixKwh: reglages.tarifs.length === 0 && chiffre ? texteExact(prixLu) : null,
    sessions: comptees.map((s) => objetSession(s, rangs.get(s.cle), couts[s.cle])),
    // With their energy, so that a report that adds this one brings them back, left out.
    sessionsEcartees: sessions
      .filter((s) => exclues.has(s.cle))
      .map((s) => champsSession(s, rangs.get(s.cle))),
    totaux: objetSomme(comptees, sommes.total, chiffre),
  }
  // A year or a range of days prints a subtotal per month.
  if (periode.type === 'annee' || periode.type === 'periode') {
    donnees.totaux.parMois = sommes.mois.map((m) => ({
      mois: m.mois,
      nom: labelMois(m.mois),
      ...objetSomme(
        comptees.filter((s) => s.moisLogique === m.mois),
        m,
        chiffre,
      ),
    }))
  }
  return donnees
}

/** The rapport.json text: donneesRapport's object, indented, ending with a line end. */
export function texteRapportJson(parametres) {
  return `${JSON.stringify(donneesRapport(parametres), null, 2)}\n`
}

/**
 * The settings of a report's data (the rapport.json text a report saved as PDF carries, or its
 * bytes): { ok: reglages } or { erreur } (one French text), with the rules of a settings file.
 */
export function lireReglagesDuRapport(contenu) {
  return lireReglagesDuJson(contenu, SORTE_RAPPORT)
}
