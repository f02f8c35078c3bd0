// Sessions in the page's model shape, as small fixtures: wall-clock fields, filing day and month,
// exact energy, whole minutes and the unreliable-clock flag.
import { decimal } from '../../src/commun/argent.js'
import { minutesEntre } from '../../src/commun/horloge.js'

/** The fields of 'YYYY-MM-DD HH:MM' or 'YYYY-MM-DD HH:MM:SS'. */
export function champs(texte) {
  const [a, mo, j, h, mi, s = 0] = texte.split(/[- :]/).map(Number)
  return { annee: a, mois: mo, jour: j, heure: h, minute: mi, seconde: s }
}

/**
 * A session from its start and end texts and its energy (a text). Filed on its end's day, or, when
 * its start is not dated (`instable`), on the first day of its end's month.
 */
export function session(debut, fin, energie, { cle = 0, instable = false } = {}) {
  const d = champs(debut)
  const f = champs(fin)
  const jourFin = fin.slice(0, 10)
  return Object.freeze({
    cle,
    index: cle,
    debut: d,
    fin: f,
    moisLogique: jourFin.slice(0, 7),
    jourClasse: instable ? `${jourFin.slice(0, 7)}-01` : jourFin,
    energie: decimal(energie),
    minutes: instable ? null : minutesEntre(d, f),
    horlogeInstable: instable,
    dureeIncalculable: instable,
  })
}
