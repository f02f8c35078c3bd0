// The history the page's cost benches time: 255 sessions (evenings into nights, some over two days,
// some with an unreliable start) from September 2025 to February 2026, the same at every run.
import { decimal } from '../../ui/src/commun/argent.js'
import { minutesEntre } from '../../ui/src/commun/horloge.js'

export const MOIS = ['2025-09', '2025-10', '2025-11', '2025-12', '2026-01', '2026-02']

// A fixed pseudo-random sequence, so every run times the same history.
let graine = 12345
const hasard = () => ((graine = (graine * 1103515245 + 12345) % 2 ** 31) / 2 ** 31)
const deux = (n) => String(n).padStart(2, '0')

/** `nombre` sessions of the page's model, spread over MOIS. */
export function historique(nombre) {
  return Array.from({ length: nombre }, (_, cle) => {
    const [annee, mois] = MOIS[Math.floor((cle * MOIS.length) / nombre)].split('-').map(Number)
    const debut = { annee, mois, jour: 1 + (cle % 27), heure: 17 + Math.floor(hasard() * 6), minute: Math.floor(hasard() * 60), seconde: 0 }
    const duree = cle % 40 === 0 ? 2000 + Math.floor(hasard() * 1000) : 60 + Math.floor(hasard() * 780)
    const fin = { ...debut, minute: debut.minute + duree }
    const instable = cle % 50 === 7
    const jourFin = new Date(Date.UTC(fin.annee, fin.mois - 1, fin.jour, fin.heure, fin.minute))
    const jourClasse = `${jourFin.getUTCFullYear()}-${deux(jourFin.getUTCMonth() + 1)}-${deux(jourFin.getUTCDate())}`
    return Object.freeze({
      cle,
      debut,
      fin,
      moisLogique: jourClasse.slice(0, 7),
      jourClasse: instable ? `${jourClasse.slice(0, 7)}-01` : jourClasse,
      energie: decimal((2 + hasard() * 38).toFixed(3)),
      minutes: instable ? null : minutesEntre(debut, fin),
      horlogeInstable: instable,
    })
  })
}

