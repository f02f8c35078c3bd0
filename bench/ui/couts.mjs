// Times the page's costing without a browser: 255 sessions (evenings into nights, some over two days,
// some with an unreliable start) under the off-peak option with two ranges, one of them seasonal, and
// under Tempo, with each split. Costs are computed once per history and settings; a switch of period
// only adds them up. Prints medians; asserts nothing.
// Run from ui/: node ../bench/ui/couts.mjs
import { coutsDesSessions, totaux } from '../../ui/src/tarifs/repartition.js'
import { lectureTarif } from '../../ui/src/tarifs/lectureTarifs.js'
import { historique } from './historique.mjs'

const TOURS = 101
const deux = (n) => String(n).padStart(2, '0')
const lu = (saisie) => lectureTarif(saisie).tarif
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
