// Sessions of the page's model built from the station's entries with the page's own rules: filing
// month and flags (rapport.js), filing day (periodes.js), wall-clock minutes (horloge.js), exact
// energy (argent.js) and the row's texts.
import { ZERO, decimal } from '../../src/argent.js'
import { minutesEntre } from '../../src/horloge.js'
import { jourDeClassement } from '../../src/periodes.js'
import { lireDate, presentationLigne, sessionsEnrichies, texteDuree } from '../../src/rapport.js'

const MAINTENANT = new Date(Date.UTC(2026, 1, 15, 12, 0, 0))

/** [index, debut, fin, energie] rows as the station gives them, made into the model's sessions. */
export function modele(lignes) {
  const entrees = lignes.map(([index, debut, fin, energie]) => ({ index, debut, fin, energie }))
  return sessionsEnrichies(entrees, MAINTENANT).map((e) => {
    const debut = lireDate(e.debut)
    const fin = lireDate(e.fin)
    return Object.freeze({
      cle: e.cle,
      index: e.index,
      debut,
      fin,
      debutTexte: e.debut,
      finTexte: e.fin,
      moisLogique: e.moisLogique,
      jourClasse: jourDeClassement(e),
      energie: decimal(e.energie) ?? ZERO,
      minutes: e.dureeIncalculable ? null : minutesEntre(debut, fin),
      horlogeInstable: e.horlogeInstable,
      dureeIncalculable: e.dureeIncalculable,
      textes: { ...presentationLigne(e), duree: texteDuree(e) },
    })
  })
}
