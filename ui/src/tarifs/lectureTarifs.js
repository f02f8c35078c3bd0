// The tariffs typed in the settings panel, read field by field into entries of the dated list
// (tarification.js), and an entry written back as the panel's fields.

import { texteArrondi } from '../commun/argent.js'
import { labelJourComplet, texteJourCourt } from '../commun/calendrier.js'
import { lireJourFrancais, lireListeJours } from './dates.js'
import { lirePlages, textePlage } from './plages.js'
import { lecturePrix } from './tarifs.js'
import {
  CLASSES_OPTION,
  FOURNISSEUR_MAX,
  JOURS_COLORES_MAX,
  OPTIONS,
  TARIFS_MAX,
  figer,
} from './tarification.js'
import { TEXTES } from '../textes.js'

// The last reading of each typed tariff (the panel's object), with the texts it was read from: the panel
// reads every tariff on each keystroke, and a Tempo tariff may list thousands of days. A text that did
// not change is the same string, so telling an unchanged tariff costs a few comparisons.
const lectures = new WeakMap()

const texteSaisi = (v) => String(v ?? '').trim()

/** The texts a tariff of its option is read from. */
function textesSaisis(saisie) {
  const option = saisie.option
  const textes = [saisie.depuis, option, saisie.fournisseur]
  for (const cle of CLASSES_OPTION[option] ?? []) textes.push(saisie.prix?.[cle])
  if (option === 'heures-creuses') textes.push(saisie.plages)
  if (option === 'tempo') textes.push(saisie.blancs, saisie.rouges)
  return textes
}

/** The price of a class read from its field: { ok } or { erreur }. A tariff's price is above 0. */
function prixDuChamp(texte, nom) {
  if (!texte) return { erreur: TEXTES.tarifPrixManquant(nom) }
  const lu = lecturePrix(texte)
  if (lu.erreur !== undefined) return { erreur: TEXTES.tarifPrixNonLu(nom, texte, lu.erreur) }
  if (lu.ok.n === 0n) return { erreur: TEXTES.tarifPrixNul(nom, texte) }
  return lu
}

function lire(saisie) {
  const champs = { depuis: '', prix: {}, plages: '', blancs: '', rouges: '', fournisseur: '' }
  const erreurs = []
  const noter = (champ, textes) => {
    if (!textes.length) return
    champs[champ] = [champs[champ], ...textes].filter(Boolean).join(' ')
    erreurs.push(...textes)
  }
  const texteDepuis = texteSaisi(saisie.depuis)
  const date = lireJourFrancais(texteDepuis)
  if (!texteDepuis) noter('depuis', [TEXTES.tarifDateManquante])
  else if (date.erreur === TEXTES.jourPasUneDate)
    noter('depuis', [TEXTES.tarifDateIllisible(texteDepuis)])
  else if (date.erreur) noter('depuis', [TEXTES.tarifDateNonLue(texteDepuis, date.erreur)])
  const option = saisie.option
  if (!OPTIONS.includes(option))
    return { champs, erreurs: [...erreurs, TEXTES.tarifOptionInconnue], depuis: date.ok }
  const prix = {}
  for (const cle of CLASSES_OPTION[option]) {
    const lu = prixDuChamp(texteSaisi(saisie.prix?.[cle]), TEXTES.nomsClasses[cle])
    if (lu.erreur) {
      champs.prix[cle] = lu.erreur
      erreurs.push(lu.erreur)
    } else prix[cle] = lu.ok
  }
  const tarif = { depuis: date.ok, option, prix }
  if (option === 'heures-creuses') {
    const lu = lirePlages(saisie.plages)
    noter('plages', lu.erreurs)
    if (!lu.plages.length && !lu.erreurs.length) noter('plages', [TEXTES.tarifSansPlage])
    tarif.plages = lu.plages
  }
  if (option === 'tempo') {
    const blancs = lireListeJours(saisie.blancs, TEXTES.joursBlancs)
    const rouges = lireListeJours(saisie.rouges, TEXTES.joursRouges)
    noter('blancs', blancs.erreurs)
    noter('rouges', rouges.erreurs)
    const rougesSet = new Set(rouges.jours)
    noter(
      'rouges',
      blancs.jours
        .filter((jour) => rougesSet.has(jour))
        .map((jour) => TEXTES.tarifJourDeuxCouleurs(labelJourComplet(jour))),
    )
    const colores = blancs.jours.length + rouges.jours.length
    if (colores > JOURS_COLORES_MAX)
      noter('rouges', [TEXTES.joursTropNombreux(colores, JOURS_COLORES_MAX)])
    tarif.blancs = blancs.jours
    tarif.rouges = rouges.jours
  }
  const fournisseur = texteSaisi(saisie.fournisseur)
  if (fournisseur.length > FOURNISSEUR_MAX)
    noter('fournisseur', [TEXTES.fournisseurTropLong(FOURNISSEUR_MAX)])
  if (fournisseur) tarif.fournisseur = fournisseur
  if (erreurs.length) return { champs, erreurs, depuis: date.ok }
  return { champs, erreurs, depuis: date.ok, tarif: figer(tarif) }
}

/**
 * A typed tariff read field by field: { depuis, option, prix: { <class key>: text }, plages: text,
 * blancs: text, rouges: text, fournisseur: text } as the settings panel holds it (only the fields of
 * its option are read). Gives { champs, erreurs, depuis, tarif? }: per field the French text of what is
 * wrong with it ('' when nothing: champs.depuis, champs.prix[cle], champs.plages, champs.blancs,
 * champs.rouges, champs.fournisseur), the same texts in order, the first day read (or undefined), and
 * the tariff when nothing is wrong. Read again only when a text of the tariff changed; shared:
 * never changed by its callers.
 */
export function lectureTarif(saisie) {
  const textes = textesSaisis(saisie)
  const derniere = lectures.get(saisie)
  if (
    derniere &&
    derniere.textes.length === textes.length &&
    derniere.textes.every((t, i) => t === textes[i])
  )
    return derniere.lu
  const lu = lire(saisie)
  lectures.set(saisie, { textes, lu })
  return lu
}

/**
 * Tells the reading of a typed tariff made from `tarif` (saisieDeTarif, as a file's settings are put in
 * the panel): `tarif` itself, with nothing wrong, until one of its texts changes. A file's tariff and
 * the reading of its typed fields are the same (the settings file's reader and this one agree), so that
 * opening settings does not read thousands of Tempo days a second time.
 */
export function lectureConnue(saisie, tarif) {
  const champs = { depuis: '', prix: {}, plages: '', blancs: '', rouges: '', fournisseur: '' }
  lectures.set(saisie, {
    textes: textesSaisis(saisie),
    lu: { champs, erreurs: [], depuis: tarif.depuis, tarif },
  })
}

/**
 * The panel's typed tariffs read as the dated list: { tarifs, erreurs }, the tariffs that read
 * well oldest first, each error prefixed with its tariff's number ("Tarif 2 : …"). Two tariffs from
 * the same day: the later one is refused; so is every tariff past the hundredth.
 */
export function lireTarifs(saisies) {
  const tarifs = []
  const erreurs = []
  const jours = new Set()
  saisies.forEach((saisie, i) => {
    const numero = (texte) => TEXTES.tarifNumero(i + 1, texte)
    if (i >= TARIFS_MAX) {
      erreurs.push(numero(TEXTES.tarifsTropNombreux(TARIFS_MAX)))
      return
    }
    const lu = lectureTarif(saisie)
    if (!lu.tarif) erreurs.push(...lu.erreurs.map(numero))
    else if (jours.has(lu.tarif.depuis))
      erreurs.push(numero(TEXTES.tarifMemeDate(labelJourComplet(lu.tarif.depuis))))
    else {
      tarifs.push(lu.tarif)
      jours.add(lu.tarif.depuis)
    }
  })
  tarifs.sort((a, b) => (a.depuis < b.depuis ? -1 : 1))
  return { tarifs, erreurs }
}

/** A tariff written back as the panel's typed fields (what lectureTarif reads to the same tariff). */
export function saisieDeTarif(tarif) {
  const saisie = {
    depuis: labelJourComplet(tarif.depuis),
    option: tarif.option,
    prix: Object.fromEntries(
      Object.entries(tarif.prix).map(([cle, p]) => [cle, texteArrondi(p, p.e)]),
    ),
    plages: '',
    blancs: '',
    rouges: '',
    fournisseur: tarif.fournisseur ?? '',
  }
  if (tarif.plages) saisie.plages = tarif.plages.map(textePlage).join('\n')
  if (tarif.blancs) saisie.blancs = tarif.blancs.map(texteJourCourt).join('\n')
  if (tarif.rouges) saisie.rouges = tarif.rouges.map(texteJourCourt).join('\n')
  return saisie
}
