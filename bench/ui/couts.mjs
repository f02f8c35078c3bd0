// Times the page's costing without a browser: 255 sessions (evenings into nights, some over two days,
// some with an unreliable start) under the off-peak option with two ranges, one of them seasonal, and
// under Tempo, with each split. Costs are computed once per history and settings; a switch of period
// only adds them up. Prints medians; asserts nothing.
// Run from ui/: node ../bench/ui/couts.mjs
import { decimal } from '../../ui/src/commun/argent.js'
import { minutesEntre } from '../../ui/src/commun/horloge.js'
import { coutsDesSessions, totaux } from '../../ui/src/tarifs/repartition.js'
import { lireTarif } from '../../ui/src/tarifs/tarification.js'

const TOURS = 101
const MOIS = ['2025-09', '2025-10', '2025-11', '2025-12', '2026-01', '2026-02']

// A fixed pseudo-random sequence, so every run times the same history.
let graine = 12345
const hasard = () => ((graine = (graine * 1103515245 + 12345) % 2 ** 31) / 2 ** 31)
const deux = (n) => String(n).padStart(2, '0')

function historique(nombre) {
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

const lu = (saisie) => lireTarif(saisie).tarif
const HEURES_CREUSES = lu({
  depuis: '2025-01-01',
  option: 'heures-creuses',
  prix: { hp: '0.2700', hc: '0.2068' },
  plages: '23:30-06:30\n11:30-16:45 du 1 avril au 31 octobre',
})
const TEMPO = lu({
  depuis: '2025-01-01',
  option: 'tempo',
  prix: { bleuHp: '0.1612', bleuHc: '0.1325', blancHp: '0.1871', blancHc: '0.1499', rougeHp: '0.7060', rougeHc: '0.1575' },
  blancs: Array.from({ length: 43 }, (_, i) => `2025-${deux(11 + Math.floor(i / 28))}-${deux(1 + (i % 28))}`).join('\n'),
  rouges: Array.from({ length: 22 }, (_, i) => `2026-01-${deux(2 + i)}`).join('\n'),
})
const PUISSANCE = { n: 74n, e: 1 }

const mediane = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]
function chrono(action) {
  for (let i = 0; i < 10; i++) action()
  const durees = []
  for (let i = 0; i < TOURS; i++) {
    const t0 = performance.now()
    action()
    durees.push(performance.now() - t0)
  }
  return `${mediane(durees).toFixed(3)} ms (max ${Math.max(...durees).toFixed(3)} ms)`
}

const sessions = historique(255)
const unMois = sessions.filter((s) => s.moisLogique === '2025-11')
console.log(`${sessions.length} sessions, ${unMois.length} in November 2025; median of ${TOURS} rounds`)
for (const [nom, tarif] of [['Heures creuses', HEURES_CREUSES], ['Tempo', TEMPO]]) {
  for (const mode of ['pleine-puissance', 'programmee', 'repartie']) {
    const tarification = { tarifs: [tarif] }
    const repartition = { mode, puissance: PUISSANCE }
    const couts = coutsDesSessions(sessions, tarification, repartition)
    console.log(`${nom}, ${mode}:`)
    console.log(`  costs of the history (once per history and settings)  ${chrono(() => coutsDesSessions(sessions, tarification, repartition))}`)
    console.log(`  switch to all 255 sessions (sums only)                 ${chrono(() => totaux(sessions, couts))}`)
    console.log(`  switch to one month (sums only)                        ${chrono(() => totaux(unMois, couts))}`)
    console.log(`  costs and sums of 255 together                         ${chrono(() => totaux(sessions, coutsDesSessions(sessions, tarification, repartition)))}`)
  }
}
