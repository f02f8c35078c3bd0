// The panel's typed settings and the settings of a file: a tariff as its typed fields, and the page's
// settings as the file's object (reglages.js) and back.

import { texteArrondi } from '../commun/argent.js'
import { saisieDeTarif } from '../tarifs/lectureTarifs.js'

let prochainId = 1

/** An empty typed tariff of the Base option, with an id of its own for the panel's fields. */
export function nouvelleSaisie() {
  return {
    id: prochainId++,
    depuis: '',
    option: 'base',
    prix: {},
    plages: '',
    blancs: '',
    rouges: '',
    fournisseur: '',
  }
}

/**
 * The page's settings (etat.reglages, its odometer read, its tariffs and split read) as the settings
 * file holds them.
 */
export function reglagesDuPanneau(reglages, kilometrage, tarifs, repartition) {
  return {
    conducteur: reglages.conducteur,
    vehicule: reglages.vehicule,
    destinataire: reglages.destinataire,
    kilometrageDebut: kilometrage.debut,
    kilometrageFin: kilometrage.fin,
    tarifs,
    repartition,
  }
}

/**
 * The typed fields of the panel for settings read from a file, its tariffs without the ids the panel
 * gives them (avecIds): plain texts, made where the file is read.
 */
export function saisiesDeReglages(lus) {
  const km = (v) => (v === null || v === undefined ? '' : String(v))
  return {
    conducteur: lus.conducteur,
    vehicule: lus.vehicule,
    destinataire: lus.destinataire,
    kmDebut: km(lus.kilometrageDebut),
    kmFin: km(lus.kilometrageFin),
    tarifsSaisis: lus.tarifs.map(saisieDeTarif),
    repartitionMode: lus.repartition.mode,
    puissanceTexte: texteArrondi(lus.repartition.puissance, lus.repartition.puissance.e),
  }
}

/** The panel's typed fields (saisiesDeReglages), each tariff with an id of its own for its fields. */
export function avecIds(saisies) {
  return { ...saisies, tarifsSaisis: saisies.tarifsSaisis.map((t) => ({ id: prochainId++, ...t })) }
}

/** The typed fields of the panel for settings read from a file. */
export function panneauDeReglages(lus) {
  return avecIds(saisiesDeReglages(lus))
}
