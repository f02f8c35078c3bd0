// Times the received reports at a year of ten drivers: twelve month reports each (120 reports of about 22
// sessions under off-peak hours, made by the page's own modules: rapport.json, sessions.csv and the text of
// their pages), first without a browser (each report's three checks, the statement of all 120, its CSV and
// JSON), then in Chromium: the 120 reports handed to the view by the dialog until every card and the
// statement are drawn, with the longest task the page ran meanwhile. Prints figures; asserts nothing.
// Run from ui/: npm run build && node ../bench/ui/recus.mjs
import { loadavg } from 'node:os'
import { verifierRecu } from '../../ui/src/controle/verification.js'
import { releve } from '../../ui/src/releve/releve.js'
import { texteReleveCsv, texteReleveJson } from '../../ui/src/formats/releve.js'
import { HEURES_CREUSES, REGLAGES_VIDES, rapportRecu } from '../../ui/tests/support/recus.js'
import { demarrer } from '../../tests/ui/support/navigateur.mjs'
import * as canal from '../../tests/ui/support/faux-canal.mjs'

const deux = (n) => String(n).padStart(2, '0')
const mediane = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]
const ms = (x) => `${x.toFixed(1)} ms`
const mo = (octets) => `${(octets / 1024 / 1024).toFixed(1)} Mo`

// Ten drivers, each at a station of their own; a charge on most evenings of 2025, 18:00 + a few minutes,
// two to five hours, its energy varying.
const CONDUCTEURS = Array.from({ length: 10 }, (_, k) => ({
  nom: `Conducteur ${k + 1}`,
  vehicule: `AA-${100 + k}-ZZ`,
  borne: { nom: `Borne ${k + 1}`, adresse: `C4:5B:BE:00:00:${deux(k + 1)}`, firmware: '' },
}))
function entrees(k) {
  const liste = []
  for (let m = 1; m <= 12; m++) {
    for (let j = 1; j <= 28; j++) {
      if ((j + k) % 4 === 0) continue
      const minute = (j * 7 + k) % 60
      const heures = 2 + ((j + m + k) % 4)
      liste.push([liste.length, `2025-${deux(m)}-${deux(j)} 18:${deux(minute)}:00`, `2025-${deux(m)}-${deux(j)} ${deux(18 + heures)}:${deux(minute)}:00`, 5 + ((j * 13 + k * 7) % 200) / 10])
    }
  }
  return liste
}

const t0 = performance.now()
const recus = CONDUCTEURS.flatMap((c, k) => {
  const lignes = entrees(k)
  return Array.from({ length: 12 }, (_, m) => rapportRecu({
    nom: `Rapport - ${c.borne.nom} - ${deux(m + 1)}-2025.pdf`,
    borne: c.borne,
    entrees: lignes,
    reglages: { ...REGLAGES_VIDES, conducteur: c.nom, vehicule: c.vehicule, destinataire: 'Société Exemple', tarifs: [HEURES_CREUSES] },
    filtre: { modeFiltre: 'mois', moisSelectionne: `2025-${deux(m + 1)}` },
  }).recu)
})
const sessions = recus.reduce((n, r) => n + JSON.parse(r.rapport).sessions.length, 0)
const octets = recus.reduce((n, r) => n + r.rapport.length + r.sessionsCsv.length + r.pages.join('').length, 0)
console.log(`${recus.length} reports, ${sessions} sessions, ${mo(octets)} of data, CSV and page text (made in ${ms(performance.now() - t0)}); load ${loadavg().map((l) => l.toFixed(2)).join(' ')}`)

// Without a browser.
for (let i = 0; i < 3; i++) recus.slice(0, 12).forEach(verifierRecu)
globalThis.gc?.()
const tas = process.memoryUsage().heapUsed
const durees = []
const fiches = recus.map((r) => {
  const debut = performance.now()
  const f = verifierRecu(r)
  durees.push(performance.now() - debut)
  return f
})
const verdicts = new Map()
for (const f of fiches) verdicts.set(f.verdict, (verdicts.get(f.verdict) ?? 0) + 1)
console.log(`check, per report: median ${ms(mediane(durees))}, max ${ms(Math.max(...durees))}; all 120 ${ms(durees.reduce((a, b) => a + b, 0))} (${[...verdicts].map(([v, n]) => `${n} ${v}`).join(', ')})`)
const tempsReleve = []
let r
for (let i = 0; i < 11; i++) {
  const debut = performance.now()
  r = releve(fiches)
  tempsReleve.push(performance.now() - debut)
}
console.log(`statement of 120 (${r.groupes.length} groups, ${r.groupes.reduce((n, g) => n + g.mois.length, 0)} month lines, ${r.alertes.length} flags): median ${ms(mediane(tempsReleve))}`)
const debutFichiers = performance.now()
const csv = texteReleveCsv(r)
const json = texteReleveJson(r, new Date())
console.log(`its CSV (${csv.length} characters) and JSON (${mo(json.length)}): ${ms(performance.now() - debutFichiers)}`)
globalThis.gc?.()
console.log(`heap held by the 120 checked reports: ${mo(process.memoryUsage().heapUsed - tas)}${globalThis.gc ? '' : ' (run with --expose-gc for a settled figure)'}`)

// In Chromium, through the view.
const navigateur = await demarrer()
try {
  const page = await navigateur.ouvrir()
  await page.getByRole('button', { name: 'Rapports reçus…' }).click()
  await page.locator('.view-recus').waitFor()
  await page.evaluate(() => {
    window.__taches = []
    new PerformanceObserver((l) => window.__taches.push(...l.getEntries().map((e) => e.duration))).observe({ type: 'longtask' })
  })
  await page.click('.btn-ajouter-recus')
  const id = await canal.attendreAppel(page, 'plugin:recus|ouvrir')
  const debut = await page.evaluate(() => performance.now())
  await canal.reussir(page, id, recus)
  await page.waitForFunction(() => document.querySelectorAll('.recu').length === 120 && !document.querySelector('.recus-progression') && document.querySelector('.releve-total'), null, { timeout: 120000 })
  const [fin, taches, memoire] = await page.evaluate(() => [performance.now(), window.__taches, performance.memory?.usedJSHeapSize ?? 0])
  console.log(`view: 120 reports from the dialog's answer to every card and the statement drawn ${ms(fin - debut)}; longest task ${ms(Math.max(0, ...taches))} (${taches.length} tasks over 50 ms); page heap ${mo(memoire)}`)
  const debutRetrait = await page.evaluate(() => performance.now())
  await page.locator('.btn-retirer').first().click()
  await page.waitForFunction(() => document.querySelectorAll('.recu').length === 119)
  console.log(`removing one report (its card and the statement drawn again): ${ms((await page.evaluate(() => performance.now())) - debutRetrait)}`)
} finally {
  await navigateur.arreter()
}
