// The settings (docs/fichier-reglages.md) as a file writes them, and read back from a file's or a report's
// `reglages` part; anything else is refused whole with a French text, never thrown.

import { texteArrondi } from '../commun/argent.js'
import { texteHeure } from '../commun/horloge.js'
import { labelJourComplet, lireJour } from '../commun/calendrier.js'
import { ANNEE_MAX, ANNEE_MIN } from '../tarifs/dates.js'
import { PLAGES_MAX } from '../tarifs/plages.js'
import { MODES, REPARTITION_DEFAUT } from '../tarifs/repartition.js'
import {
  CLASSES_OPTION,
  FOURNISSEUR_MAX,
  JOURS_COLORES_MAX,
  OPTIONS,
  TARIFS_MAX,
  figer,
} from '../tarifs/tarification.js'
import { TEXTES } from '../textes.js'

export const FORMAT_REGLAGES = 'zelvo-zoza-reglages'
export const VERSION_REGLAGES = 1

const CLES = [
  'conducteur',
  'vehicule',
  'destinataire',
  'kilometrageDebut',
  'kilometrageFin',
  'tarifs',
  'repartition',
]
const CLES_OPTION = {
  base: ['depuis', 'option', 'prix'],
  'heures-creuses': ['depuis', 'option', 'prix', 'plages'],
  tempo: ['depuis', 'option', 'prix', 'blancs', 'rouges'],
}
// A decimal written with a dot, no sign, no exponent: the exact value, never a binary number.
const DECIMAL = /^\d+(\.\d+)?$/
const HEURE = /^(\d{2}):(\d{2})$/
const MOIS_JOUR = /^\d{2}-\d{2}$/
// Odometers count in whole kilometres; ten million is beyond any car's.
const KM_MAX = 10_000_000

const heureTexte = (minutes) => texteHeure(Math.floor(minutes / 60), minutes % 60)

/** The empty settings: what the panel starts with. */
export function reglagesVides() {
  return {
    conducteur: '',
    vehicule: '',
    destinataire: '',
    kilometrageDebut: null,
    kilometrageFin: null,
    tarifs: [],
    repartition: REPARTITION_DEFAUT,
  }
}

/** The settings part as the file writes it: a plain object of texts, whole numbers and lists. */
export function objetReglages(reglages) {
  return {
    conducteur: reglages.conducteur,
    vehicule: reglages.vehicule,
    destinataire: reglages.destinataire,
    kilometrageDebut: reglages.kilometrageDebut,
    kilometrageFin: reglages.kilometrageFin,
    tarifs: reglages.tarifs.map(objetTarif),
    repartition: {
      mode: reglages.repartition.mode,
      puissance: texteDecimal(reglages.repartition.puissance),
    },
  }
}

const texteDecimal = (d) => texteArrondi(d, d.e)

function objetTarif(tarif) {
  const objet = {
    depuis: tarif.depuis,
    option: tarif.option,
    prix: Object.fromEntries(
      CLASSES_OPTION[tarif.option].map((cle) => [cle, texteDecimal(tarif.prix[cle])]),
    ),
  }
  if (tarif.option === 'heures-creuses') {
    objet.plages = tarif.plages.map((p) => ({
      debut: heureTexte(p.debut),
      fin: heureTexte(p.fin),
      ...(p.saison ? { du: p.saison.du, au: p.saison.au } : {}),
    }))
  }
  if (tarif.option === 'tempo') {
    objet.blancs = [...tarif.blancs]
    objet.rouges = [...tarif.rouges]
  }
  if (tarif.fournisseur) objet.fournisseur = tarif.fournisseur
  return objet
}

/** The file's text: the format's name and version, then the settings; indented, ending with a line end. */
export function texteFichierReglages(reglages) {
  const fichier = {
    format: FORMAT_REGLAGES,
    version: VERSION_REGLAGES,
    reglages: objetReglages(reglages),
  }
  return `${JSON.stringify(fichier, null, 2)}\n`
}

// A check that fails throws its reason; the readers turn it into the one refusal text (refusOuErreur).
class Refus extends Error {}
export function refuser(raison) {
  throw new Refus(raison)
}

export const estObjet = (v) => v !== null && typeof v === 'object' && !Array.isArray(v)

/** A value of the file as a refusal quotes it: a text as it is, anything else as its JSON, cut short. */
function texteValeur(valeur) {
  const t = typeof valeur === 'string' ? valeur : (JSON.stringify(valeur) ?? String(valeur))
  return t.length > 60 ? `${t.slice(0, 60)}…` : t
}

export function objet(valeur, chemin, cles, facultatives = []) {
  if (!estObjet(valeur)) refuser(TEXTES.reglagesObjetAttendu(chemin))
  for (const cle of Object.keys(valeur)) {
    if (!cles.includes(cle) && !facultatives.includes(cle))
      refuser(TEXTES.reglagesCleInconnue(chemin, cle))
  }
  for (const cle of cles) {
    if (!Object.hasOwn(valeur, cle)) refuser(TEXTES.reglagesCleManquante(chemin, cle))
  }
  return valeur
}

function liste(valeur, chemin) {
  if (!Array.isArray(valeur)) refuser(TEXTES.reglagesListeAttendue(chemin))
  return valeur
}

function texte(valeur, chemin) {
  if (typeof valeur !== 'string') refuser(TEXTES.reglagesTexteAttendu(chemin))
  return valeur
}

function kilometrage(valeur, chemin) {
  if (valeur === null) return null
  if (!Number.isSafeInteger(valeur) || valeur < 0 || valeur >= KM_MAX)
    refuser(TEXTES.reglagesKilometrage(chemin))
  return valeur
}

// A day of the calendar in this century: the panel writes and reads back no other.
function jour(valeur, chemin) {
  const lu = typeof valeur === 'string' ? lireJour(valeur) : null
  if (!lu || lu !== valeur) refuser(TEXTES.reglagesDate(chemin, texteValeur(valeur)))
  const annee = Number(lu.slice(0, 4))
  if (annee < ANNEE_MIN || annee > ANNEE_MAX) refuser(TEXTES.reglagesAnnee(chemin, lu))
  return lu
}

function prix(valeur, chemin) {
  if (typeof valeur !== 'string' || !DECIMAL.test(valeur))
    refuser(TEXTES.reglagesPrix(chemin, texteValeur(valeur)))
  const [entier, fraction = ''] = valeur.split('.')
  return { n: BigInt(entier + fraction), e: fraction.length }
}

function heure(valeur) {
  const m = typeof valeur === 'string' ? HEURE.exec(valeur) : null
  if (!m) return null
  const minutes = Number(m[1]) * 60 + Number(m[2])
  return Number(m[2]) < 60 && minutes <= 1440 ? minutes : null
}

function moisJour(valeur) {
  if (typeof valeur !== 'string' || !MOIS_JOUR.test(valeur)) return null
  // Read in a leap year: 29 February may bound a season.
  return lireJour(`2024-${valeur}`) ? valeur : null
}

function plage(valeur, chemin) {
  if (!estObjet(valeur)) refuser(TEXTES.reglagesPlage(chemin))
  const cles = Object.keys(valeur)
  const saisonniere = cles.includes('du') || cles.includes('au')
  const attendues = saisonniere ? ['debut', 'fin', 'du', 'au'] : ['debut', 'fin']
  if (cles.length !== attendues.length || !attendues.every((c) => cles.includes(c)))
    refuser(TEXTES.reglagesPlage(chemin))
  const debut = heure(valeur.debut)
  const finLue = heure(valeur.fin)
  // As typed ranges: "00:00" to "24:00" is the whole day, an end at its start says nothing, and an
  // end at "00:00" is midnight after the start.
  if (debut === null || finLue === null || debut === 1440 || debut === finLue)
    refuser(TEXTES.reglagesPlage(chemin))
  const fin = finLue === 0 ? 1440 : finLue
  let saison = null
  if (saisonniere) {
    const du = moisJour(valeur.du)
    const au = moisJour(valeur.au)
    if (!du || !au) refuser(TEXTES.reglagesPlage(chemin))
    saison = { du, au }
  }
  return { debut, fin, saison }
}

// A tariff's price: above 0, as in the panel (a price of 0 is no price).
function prixTarif(valeur, chemin) {
  const p = prix(valeur, chemin)
  if (p.n === 0n) refuser(TEXTES.reglagesPrixNul(chemin))
  return p
}

// The supplier and offer: one line of text, trimmed as the panel does.
function fournisseur(valeur, chemin) {
  const c = TEXTES.cheminFournisseur(chemin)
  const t = texte(valeur, c).trim()
  // eslint-disable-next-line no-control-regex -- control characters are what is refused
  if (/[\u0000-\u001f\u007f]/.test(t)) refuser(TEXTES.reglagesFournisseurLigne(c))
  if (t.length > FOURNISSEUR_MAX) refuser(TEXTES.reglagesFournisseurLong(c, FOURNISSEUR_MAX))
  return t
}

function tarif(valeur, n) {
  const chemin = TEXTES.cheminTarif(n)
  if (!estObjet(valeur)) refuser(TEXTES.reglagesObjetAttendu(chemin))
  const option = valeur.option
  // Its option says which keys it has: a tariff without one is refused for that, before its keys.
  if (option === undefined) refuser(TEXTES.reglagesCleManquante(chemin, 'option'))
  if (!OPTIONS.includes(option)) refuser(TEXTES.reglagesOption(chemin, texteValeur(option)))
  objet(valeur, chemin, CLES_OPTION[option], ['fournisseur'])
  const classes = CLASSES_OPTION[option]
  const cheminPrix = (cle) => TEXTES.cheminPrix(chemin, TEXTES.nomsClasses[cle])
  objet(valeur.prix, TEXTES.cheminPrixTarif(chemin), classes)
  const t = {
    depuis: jour(valeur.depuis, chemin),
    option,
    prix: Object.fromEntries(
      classes.map((cle) => [cle, prixTarif(valeur.prix[cle], cheminPrix(cle))]),
    ),
  }
  if (option === 'heures-creuses') {
    const plages = liste(valeur.plages, chemin)
    if (plages.length > PLAGES_MAX)
      refuser(TEXTES.reglagesTropDePlages(chemin, plages.length, PLAGES_MAX))
    t.plages = plages.map((p, i) => plage(p, TEXTES.cheminPlage(chemin, i + 1)))
    if (!t.plages.length) refuser(TEXTES.reglagesSansPlage(chemin))
  }
  if (option === 'tempo') {
    const listes = {}
    for (const [cle, nom] of [
      ['blancs', TEXTES.joursBlancs],
      ['rouges', TEXTES.joursRouges],
    ])
      listes[cle] = liste(valeur[cle], TEXTES.cheminJours(chemin, nom))
    const colores = listes.blancs.length + listes.rouges.length
    if (colores > JOURS_COLORES_MAX)
      refuser(TEXTES.reglagesTropDeJours(chemin, colores, JOURS_COLORES_MAX))
    const jours = (cle, nom) => {
      const c = TEXTES.cheminJours(chemin, nom)
      return [...new Set(listes[cle].map((j) => jour(j, c)))].sort()
    }
    t.blancs = jours('blancs', TEXTES.joursBlancs)
    t.rouges = jours('rouges', TEXTES.joursRouges)
    const rouges = new Set(t.rouges)
    const double = t.blancs.find((j) => rouges.has(j))
    if (double) refuser(TEXTES.reglagesJourDeuxCouleurs(chemin, labelJourComplet(double)))
  }
  if (Object.hasOwn(valeur, 'fournisseur')) {
    const f = fournisseur(valeur.fournisseur, chemin)
    if (f) t.fournisseur = f
  }
  return figer(t)
}

function repartition(valeur) {
  const chemin = TEXTES.cheminRepartition
  objet(valeur, chemin, ['mode', 'puissance'])
  if (!MODES.includes(valeur.mode)) refuser(TEXTES.reglagesMode(texteValeur(valeur.mode)))
  const p = valeur.puissance
  if (typeof p !== 'string' || !DECIMAL.test(p) || !/[1-9]/.test(p))
    refuser(TEXTES.reglagesPuissance(texteValeur(p)))
  return Object.freeze({ mode: valeur.mode, puissance: prix(p, chemin) })
}

function tarifs(valeur) {
  const t = liste(valeur, 'tarifs')
  if (t.length > TARIFS_MAX) refuser(TEXTES.reglagesTropDeTarifs(t.length, TARIFS_MAX))
  return t.map((v, i) => tarif(v, i + 1))
}

export function lireReglages(valeur) {
  const r = objet(valeur, TEXTES.cheminReglages, CLES)
  const reglages = {
    conducteur: texte(r.conducteur, 'conducteur'),
    vehicule: texte(r.vehicule, 'vehicule'),
    destinataire: texte(r.destinataire, 'destinataire'),
    kilometrageDebut: kilometrage(r.kilometrageDebut, 'kilometrageDebut'),
    kilometrageFin: kilometrage(r.kilometrageFin, 'kilometrageFin'),
    tarifs: tarifs(r.tarifs),
    repartition: repartition(r.repartition),
  }
  const { kilometrageDebut: debut, kilometrageFin: fin } = reglages
  if (debut !== null && fin !== null && fin < debut) refuser(TEXTES.reglagesKilometrageInverse)
  const dates = new Set()
  for (const t of reglages.tarifs) {
    if (dates.has(t.depuis)) refuser(TEXTES.reglagesTarifsMemeDate(labelJourComplet(t.depuis)))
    dates.add(t.depuis)
  }
  reglages.tarifs.sort((a, b) => (a.depuis < b.depuis ? -1 : 1))
  return reglages
}

/** What `fn` gives, { ok }, or the refusal it threw as { erreur }: one text, never thrown. */
export function refusOuErreur(fn) {
  try {
    return { ok: fn() }
  } catch (e) {
    if (e instanceof Refus) return { erreur: TEXTES.reglagesRefuses(e.message) }
    // A fault of this reader, not of the file: the file is still refused, never half read.
    console.error('lecture des réglages :', e)
    return { erreur: TEXTES.reglagesRefuses(TEXTES.reglagesIllisibles) }
  }
}

/**
 * The settings part read on its own (the `reglages` object of a settings file, or of a report that
 * carries them): { ok: reglages } or { erreur } (one French text).
 */
export function lireReglagesObjet(valeur) {
  return refusOuErreur(() => lireReglages(valeur))
}
