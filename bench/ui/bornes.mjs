// Times the page's tariffs at the bounds the settings panel and the settings file take: a tariff of
// 12 off-peak ranges, a Tempo tariff of 4,000 white and red days, and a list of 100 tariffs (off-peak
// with 12 ranges, Tempo with 4,000 days and Base in turn, one every two days). For each: the panel's
// reading of the typed tariffs (all of them new, then again unchanged, then one field changed, as a
// keystroke does), the costs of 255 sessions under each split (once per history and settings), and a
// switch of period (the sums and the paper's tariff lines of all 255 sessions, then of one month),
// which is what a switch recomputes. For comparison, 10,000 ranges, which the panel now refuses.
// Prints medians; asserts nothing.
// Run from ui/: node ../bench/ui/bornes.mjs
import { coutsDesSessions, totaux } from '../../ui/src/tarifs/repartition.js'
import { figer } from '../../ui/src/tarifs/tarification.js'
import { lireTarifs } from '../../ui/src/tarifs/lectureTarifs.js'
import { cleDeJour, jourDeCle } from '../../ui/src/commun/calendrier.js'
import { historique } from './historique.mjs'

const TOURS = 51
const deux = (n) => String(n).padStart(2, '0')
const PUISSANCE = { n: 74n, e: 1 }
const PRIX_TEMPO = { bleuHp: '0,1612 €', bleuHc: '0,1325 €', blancHp: '0,1871 €', blancHc: '0,1499 €', rougeHp: '0,7060 €', rougeHc: '0,1575 €' }

// 12 ranges as a bill and the network operator write them, a third of them seasonal.
const PLAGES = Array.from({ length: 12 }, (_, i) => {
  const h = 2 * i
  const saison = i % 3 === 2 ? ' du 1 avril au 31 octobre' : ''
  return `${h}h${deux((i * 7) % 60)}-${h + 1}h${deux((i * 11) % 60)}${saison}`
}).join(' ; ')
// 4,000 days, one every other day up to the history's last month, as the panel writes them: two
// white for one red.
const JOURS = Array.from({ length: 4000 }, (_, i) => cleDeJour(jourDeCle('2026-02-28') - 2 * i))
const texteJours = (jours) => jours.map((j) => j.split('-').reverse().join('/')).join('\n')
const BLANCS = texteJours(JOURS.filter((_, i) => i % 3 !== 0))
const ROUGES = texteJours(JOURS.filter((_, i) => i % 3 === 0))

const hc = (depuis) => ({ depuis, option: 'heures-creuses', prix: { hp: '0,2700 €', hc: '0,2068 €' }, plages: PLAGES })
const tempo = (depuis) => ({ depuis, option: 'tempo', prix: PRIX_TEMPO, blancs: BLANCS, rouges: ROUGES })
const base = (depuis) => ({ depuis, option: 'base', prix: { base: '0,2016 €/kWh' } })

const CAS = {
  '12 plages': [hc('2025-01-01')],
  '4 000 jours blancs ou rouges': [tempo('2025-01-01')],
  '100 tarifs (12 plages, 4 000 jours, Base)': Array.from({ length: 100 }, (_, i) =>
    [hc, tempo, base][i % 3](cleDeJour(jourDeCle('2025-08-20') + 2 * i)),
  ),
}

const mediane = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]
function chrono(action, tours = TOURS) {
  for (let i = 0; i < 3; i++) action(i)
  const durees = []
  for (let i = 0; i < tours; i++) {
    const t0 = performance.now()
    action(i + 3)
    durees.push(performance.now() - t0)
  }
  return `${mediane(durees).toFixed(3)} ms (max ${Math.max(...durees).toFixed(3)} ms)`
}

const sessions = historique(255)
const unMois = sessions.filter((s) => s.moisLogique === '2025-11')
console.log(`${sessions.length} sessions, ${unMois.length} in November 2025; median of ${TOURS} rounds`)
let tour = 0
for (const [nom, saisies] of Object.entries(CAS)) {
  console.log(`${nom}:`)
  // Each round new texts (a supplier of its own), so nothing is read from the panel's last reading.
  const nouvelles = () => saisies.map((s) => ({ ...s, fournisseur: `tour ${tour++}` }))
  console.log(`  panel reads the tariffs, all new                      ${chrono(() => lireTarifs(nouvelles()), 11)}`)
  const lus = lireTarifs(saisies)
  if (lus.erreurs.length) throw new Error(lus.erreurs.join('\n'))
  console.log(`  panel reads them again, unchanged                     ${chrono(() => lireTarifs(saisies))}`)
  console.log(`  panel reads them, one field changed (a keystroke)     ${chrono(() => lireTarifs([...saisies.slice(1), { ...saisies[0], fournisseur: `tour ${tour++}` }]))}`)
  const tarification = { tarifs: lus.tarifs }
  for (const mode of ['pleine-puissance', 'programmee', 'repartie']) {
    const repartition = { mode, puissance: PUISSANCE }
    const couts = coutsDesSessions(sessions, tarification, repartition)
    console.log(`  ${mode}:`)
    console.log(`    costs of the history (once per history and settings) ${chrono(() => coutsDesSessions(sessions, tarification, repartition))}`)
    console.log(`    switch to all 255 sessions (sums, tariff lines)      ${chrono(() => totaux(sessions, couts))}`)
    console.log(`    switch to one month (sums, tariff lines)             ${chrono(() => totaux(unMois, couts))}`)
  }
}

// What the costing did with a list of ranges no longer bounded: 10,000 ranges in one tariff.
const dixMille = figer({
  depuis: '2025-01-01',
  option: 'heures-creuses',
  prix: lireTarifs([hc('2025-01-01')]).tarifs[0].prix,
  plages: Array.from({ length: 10000 }, (_, i) => ({ debut: i % 1380, fin: (i % 1380) + 30, saison: null })),
})
const repartition = { mode: 'pleine-puissance', puissance: PUISSANCE }
console.log('10 000 plages (refused by the panel and the file since), for comparison:')
console.log(`  costs of the history                                   ${chrono(() => coutsDesSessions(sessions, { tarifs: [dixMille] }, repartition), 3)}`)
