// The user's path on the real application against the simulated stations (255 sessions):
//  - a click on the station card until the dashboard shows its first session rows, and until it
//    is complete (versions, status and every session of the history), the connection's fixed
//    scan included;
//  - a click on "Rapport PDF du mois sélectionné" until the print dialog is on screen;
//  - the peak memory of all the application's processes over the whole path.
// Run by ./parcours (it builds nothing). Medians over N rounds, each a fresh start. With a second
// executable (another build, such as the page before a change: bench/app/CMakeLists.txt), the two
// take turns, round by round, on the same display and stations: a before/after in one run.
import { join } from 'node:path'
import { execFileSync } from 'node:child_process'
import {
  RACINE, attendre, demarrerApplication, demarrerStations, demarrerXvfb, dialogueImpression,
  dossierTemporaire,
} from '../../tests/e2e/pilote.mjs'
import { memoire } from '../processus.mjs'

const [tours, ...binaires] = process.argv.slice(2)
const TITRE = 'Zelvo Zoza rapport'
const ADRESSE = '0A:1B:2C:3D:4E:5F'
const pause = (ms) => new Promise((r) => setTimeout(r, ms))

// Measured inside the page: the click and the wait for the complete dashboard run in one
// script, checked at every frame, so no polling from here adds to the figure.
const CLIC_CARTE = `new Promise((fin) => {
  const carte = [...document.querySelectorAll('.borne-card')].find((c) => c.textContent.includes('${ADRESSE}'))
  const t0 = performance.now()
  let lignes = null
  carte.click()
  const voir = () => {
    if (lignes === null && document.querySelector('.history-item')) lignes = performance.now() - t0
    const v = document.querySelector('.version-tag')
    const complet = v && /FW: .+ \\| HW: .+/.test(v.textContent)
      && document.querySelector('.status-indicator[class*="state-"]')
      && document.querySelectorAll('.filter-pills button').length > 1
    complet && lignes !== null ? fin({ lignes, complet: performance.now() - t0 }) : requestAnimationFrame(voir)
  }
  voir()
})`

async function un_tour(xvfb, binaire) {
  const dossier = dossierTemporaire('zelvo-bench-')
  const stations = await demarrerStations(join(RACINE, 'tools/simulator/scenarios/big.json'), dossier)
  const app = await demarrerApplication({ binaire, display: xvfb.display, bus: stations.env, dossier })
  let pic = 0
  let fini = false
  const echantillons = (async () => { while (!fini) { pic = Math.max(pic, memoire(app.proc.pid).pss); await pause(50) } })()
  try {
    const page = app.cdp
    await page.attendre(`document.querySelector('.btn-main') !== null && typeof window.invoke === 'function'`, 'la page')
    await page.evaluer(`document.querySelector('.btn-main').click()`)
    await page.attendre(`document.querySelector('.btn-main').getAttribute('aria-busy') !== 'true' && document.querySelectorAll('.borne-card').length > 0`,
      'les cartes', 30000)
    const tableau = await page.evaluer(CLIC_CARTE)
    await page.evaluer(`document.querySelector('.filter-pills button').click()`)
    const sessions = await page.evaluer(`document.querySelectorAll('.history-item').length`)

    const t0 = performance.now()
    await page.evaluer(`setTimeout(() => [...document.querySelectorAll('button')].find((b) => b.textContent.includes('Rapport PDF')).click(), 0)`)
    const dialogue = await attendre(() => dialogueImpression(xvfb.display, app.proc.pid, TITRE), 'la fenêtre d\'impression', 30000)
    const impression = performance.now() - t0
    execFileSync('xdotool', ['windowfocus', '--sync', dialogue.id, 'key', 'Escape'], { env: { ...process.env, DISPLAY: xvfb.display } })
    await pause(300)
    return {
      lignes_ms: Math.round(tableau.lignes),
      tableau_ms: Math.round(tableau.complet),
      sessions,
      dialogue_ms: Math.round(impression),
      pss_mo: Math.round(pic / 1024),
    }
  } finally {
    fini = true
    await echantillons
    await app.arreter()
    await stations.arreter()
  }
}

const mediane = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)]
const xvfb = await demarrerXvfb()
const resultats = binaires.map(() => [])
try {
  for (let i = 0; i < Number(tours); i++) {
    // The builds' order swapped at each round.
    for (const k of i % 2 ? [...binaires.keys()].reverse() : binaires.keys()) {
      const r = await un_tour(xvfb, binaires[k])
      resultats[k].push(r)
      console.log(`tour ${i + 1}, ${binaires[k]}: ${JSON.stringify(r)}`)
    }
  }
} finally {
  await xvfb.arreter()
}
for (const [k, liste] of resultats.entries()) {
  console.log(`${binaires[k]}, médiane sur ${liste.length}: carte → premières lignes ${mediane(liste.map((r) => r.lignes_ms))} ms,` +
    ` → tableau de bord complet ${mediane(liste.map((r) => r.tableau_ms))} ms (cible 3300) ;` +
    ` bouton du rapport → dialogue d'impression ${mediane(liste.map((r) => r.dialogue_ms))} ms ;` +
    ` pic de mémoire (somme des PSS) ${mediane(liste.map((r) => r.pss_mo))} Mo`)
}
