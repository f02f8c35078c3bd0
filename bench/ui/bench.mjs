// Times the dashboard in Chromium: the first rendering of a 255-session history and the page's first
// switch to every row, a switch of the month filter with a price typed (so costs are shown), and switches
// to a year and to a range of days (list and energy chart), each up to the next frame with layout done;
// then the same switches under the off-peak option with the full-power split. Then a year of daily
// sessions: the station's last 255 and twelve monthly reports that overlap them (375 sessions in one
// list): the time to add the twelve reports, and switches over the whole list. Prints the figures and the
// machine's load; asserts nothing.
// Run from ui/: npm run bench (builds first).
import { readdirSync, readFileSync } from 'node:fs'
import { loadavg } from 'node:os'
import { join } from 'node:path'
import { gzipSync } from 'node:zlib'
import { demarrer } from '../../tests/ui/support/navigateur.mjs'
import { DIST } from '../../tests/ui/support/serveur.mjs'
import * as canal from '../../tests/ui/support/faux-canal.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, historique, sessionsSur } from '../../tests/ui/support/donnees.mjs'
import { ADRESSE, NOM, historiqueBorne, nomRapport, rapportMensuel } from '../../ui/tests/support/annee.js'

const TOURS = 21
const MOIS = ['2025-01', '2025-02', '2025-03', '2025-04', '2025-05', '2025-06']
const HISTOIRE = historique(sessionsSur(MOIS, 255))

const mediane = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]
const ms = (x) => `${x.toFixed(2)} ms`

// In the page: runs `action`, lets Vue's queued update run (it is a microtask queued by the action), forces
// style and layout, then waits for the next frame. Gives [work, to next frame, frame drawn] in ms: the work
// is what must fit in a frame; the second figure adds the idle wait for the frame's turn (taken in the
// frame's requestAnimationFrame callback, before its own rendering); the third is taken once that frame's
// rendering on the main thread is over (a message posted from the callback runs after it), so it also
// counts what the frame lays out itself, such as rows of content-visibility: auto that come into view.
const CHRONO = `window.__chrono = async (action) => {
  const t0 = performance.now()
  action()
  for (let i = 0; i < 3; i++) await Promise.resolve()
  document.body.offsetHeight
  const t1 = performance.now()
  let t2
  await new Promise((r) =>
    requestAnimationFrame(() => {
      t2 = performance.now()
      const canal = new MessageChannel()
      canal.port1.onmessage = () => r()
      canal.port2.postMessage(null)
    }),
  )
  return [t1 - t0, t2 - t0, performance.now() - t0]
}`

async function premierRendu(navigateur) {
  const page = await navigateur.ouvrir()
  await page.evaluate(CHRONO)
  await page.click('.btn-main')
  await canal.reussir(page, await canal.attendreAppel(page, 'cmd_scanner'), [GARAGE])
  await canal.reponsesAuto(page, { cmd_connecter: { valeur: null }, cmd_version: { valeur: VERSIONS }, cmd_statut: { valeur: STATUT_EN_CHARGE } })
  await page.click('.borne-card')
  const id = await canal.attendreAppel(page, 'cmd_historique')
  const duree = await page.evaluate(
    ([callId, json]) => window.__chrono(() => window.__faux.repondre(callId, true, json)),
    [id, JSON.stringify(HISTOIRE)],
  )
  // The selected month is the newest. The page's first switch to every row: nothing of that period has
  // been shown yet, so every row is made; then back to the newest month.
  const premiereBascule = await page.evaluate(() =>
    window.__chrono(() => [...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent === 'Tous').click()),
  )
  await page.evaluate(() => document.querySelectorAll('.filter-pills button')[1].click())
  await page.locator('.filter-pills button.active').filter({ hasNotText: 'Tous' }).waitFor()
  return { page, duree, premiereBascule }
}

async function bascules(page) {
  const vers = async (texte) =>
    page.evaluate(
      (t) => window.__chrono(() => [...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent === t).click()),
      texte,
    )
  const versMois = [], versTous = [], entreMois = []
  for (let i = 0; i < TOURS; i++) {
    versTous.push(await vers('Tous'))
    versMois.push(await vers('mars 2025'))
    entreMois.push(await vers('avril 2025'))
  }
  return { versTous, versMois, entreMois }
}

// Month → year (every row), year → a range of days, range → month; the chart is redrawn each time.
async function periodes(page) {
  // The range's start is typed once; each round then sets its end.
  await page.evaluate(() => {
    const du = document.querySelector('.period-du')
    du.value = '2025-02-01'
    du.dispatchEvent(new Event('change'))
  })
  const versAnnee = [], versPeriode = [], versMois = []
  for (let i = 0; i < TOURS; i++) {
    versAnnee.push(
      await page.evaluate(() =>
        window.__chrono(() => {
          const s = document.querySelector('.period-year')
          s.value = '2025'
          s.dispatchEvent(new Event('change'))
        }),
      ),
    )
    versPeriode.push(
      await page.evaluate(() =>
        window.__chrono(() => {
          const au = document.querySelector('.period-au')
          au.value = '2025-05-31'
          au.dispatchEvent(new Event('change'))
        }),
      ),
    )
    versMois.push(
      await page.evaluate(() =>
        window.__chrono(() => [...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent === 'mars 2025').click()),
      ),
    )
  }
  return { versAnnee, versPeriode, versMois }
}

// A year of daily sessions: the station holds its last 255 (1 May 2025 to 10 January 2026), the twelve
// monthly reports of 2025 hold every day of the year.
const ANNEE_QUOTIDIENNE = historiqueBorne()
const RAPPORTS_MENSUELS = Array.from({ length: 12 }, (_, i) => {
  const mois = `2025-${String(i + 1).padStart(2, '0')}`
  return { nom: nomRapport(mois), texte: rapportMensuel(mois) }
})

// A fresh page connected to the station of the year, its price typed, the settings panel open.
async function pageAnnee(navigateur) {
  const page = await navigateur.ouvrir()
  await page.evaluate(CHRONO)
  await page.click('.btn-main')
  await canal.reussir(page, await canal.attendreAppel(page, 'cmd_scanner'), [{ id: ADRESSE, nom: NOM, rssi: -60 }])
  await canal.reponsesAuto(page, {
    cmd_connecter: { valeur: null },
    cmd_version: { valeur: VERSIONS },
    cmd_statut: { valeur: STATUT_EN_CHARGE },
    cmd_historique: { valeur: ANNEE_QUOTIDIENNE },
    'plugin:rapports|ouvrir': { valeur: RAPPORTS_MENSUELS },
  })
  await page.click('.borne-card')
  await page.locator('.history-item').first().waitFor()
  await page.fill('#prix', '0.25')
  await page.click('.btn-reglages')
  return page
}

// In the page: "Ajouter des rapports précédents…" clicked, up to the next frame after the list holds
// the reports' sessions (the window's answer is given at once by the stand-in channel: what is timed is
// the page's reading, checking and merging of the twelve files and the list drawn again).
async function ajoutDesRapports(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        const t0 = performance.now()
        document.getElementById('rapports-ajouter').click()
        const attendre = () => {
          if (!document.querySelector('.rapports-message')?.textContent.includes('12 rapports ajoutés')) {
            requestAnimationFrame(attendre)
            return
          }
          requestAnimationFrame(() => resolve(performance.now() - t0))
        }
        attendre()
      }),
  )
}

async function anneeQuotidienne(navigateur) {
  const ajouts = []
  let page
  for (let i = 0; i < 7; i++) {
    if (page) await page.close()
    page = await pageAnnee(navigateur)
    ajouts.push(await ajoutDesRapports(page))
  }
  await page.keyboard.press('Escape')
  await page.locator('.reglages-panneau').waitFor({ state: 'hidden' })
  const lignesTous = await page.evaluate(() => {
    ;[...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent === 'Tous').click()
    return new Promise((r) => requestAnimationFrame(() => r(document.querySelectorAll('.history-item').length)))
  })
  const vers = (texte) =>
    page.evaluate(
      (t) => window.__chrono(() => [...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent === t).click()),
      texte,
    )
  const versAnnee = () =>
    page.evaluate(() =>
      window.__chrono(() => {
        const s = document.querySelector('.period-year')
        s.value = '2025'
        s.dispatchEvent(new Event('change'))
      }),
    )
  const versTous = [], versMois = [], moisVersAnnee = [], anneeVersMois = []
  for (let i = 0; i < TOURS; i++) {
    versTous.push(await vers('Tous'))
    versMois.push(await vers('mars 2025'))
    moisVersAnnee.push(await versAnnee())
    anneeVersMois.push(await vers('juin 2025'))
  }
  return { ajouts, lignesTous, versTous, versMois, moisVersAnnee, anneeVersMois, page }
}

function tailles() {
  const dossier = join(DIST, 'assets')
  return readdirSync(dossier).map((f) => {
    const contenu = readFileSync(join(dossier, f))
    return `${f}: ${(contenu.length / 1024).toFixed(1)} KiB (gzip ${(gzipSync(contenu).length / 1024).toFixed(1)} KiB)`
  })
}

const navigateur = await demarrer()
console.log(`load average at start: ${loadavg().map((x) => x.toFixed(2)).join(' ')}`)
try {
  const rendus = []
  const premieresBascules = []
  let page
  for (let i = 0; i < 7; i++) {
    const r = await premierRendu(navigateur)
    rendus.push(r.duree)
    premieresBascules.push(r.premiereBascule)
    if (page) await page.close()
    page = r.page
  }
  // Costs shown: a price makes every row carry its cost.
  await page.fill('#prix', '0.25')
  const lignes = await page.locator('.history-item').count()
  const { versTous, versMois, entreMois } = await bascules(page)
  const periode = await periodes(page)
  const lignesPeriode = await page.evaluate(() => {
    document.querySelector('.period-au').dispatchEvent(new Event('change'))
    return new Promise((r) => requestAnimationFrame(() => r(document.querySelectorAll('.history-item').length)))
  })
  const ligne = (titre, mesures) => {
    const travail = mesures.map((m) => m[0])
    const image = mesures.map((m) => m[1])
    const dessinee = mesures.map((m) => m[2])
    console.log(
      `${titre}, median of ${mesures.length}: work ${ms(mediane(travail))} (max ${ms(Math.max(...travail))}), ` +
        `to next frame ${ms(mediane(image))}, frame drawn ${ms(mediane(dessinee))}`,
    )
  }
  console.log(`History of ${HISTOIRE.entrees.length} sessions over ${MOIS.length} months (${lignes} rows in the newest month)`)
  ligne('first rendering of the history', rendus)
  ligne(`a page's first switch month → "Tous" (255 rows, no price)`, premieresBascules)
  ligne('switch month → "Tous" (255 rows)', versTous)
  ligne('switch "Tous" → a month', versMois)
  ligne('switch month → month', entreMois)
  ligne('switch month → year 2025 (255 rows, chart of 12 months)', periode.versAnnee)
  ligne(`switch year → 1 Feb–31 May 2025 (${lignesPeriode} rows, chart of 4 months)`, periode.versPeriode)
  ligne('switch range → a month', periode.versMois)
  // The same switches under the off-peak option (two ranges, one of them seasonal) and the full-power
  // split: every row carries its energy per class.
  await page.click('.btn-reglages')
  await page.click('#tarif-ajouter')
  const id = (await page.evaluate(() => document.activeElement.id)).replace(/-depuis$/, '')
  await page.fill(`#${id}-depuis`, '1 janvier 2025')
  await page.selectOption(`#${id}-option`, 'heures-creuses')
  await page.fill(`#${id}-prix-hp`, '0.27')
  await page.fill(`#${id}-prix-hc`, '0.2068')
  await page.fill(`#${id}-plages`, '22:00-06:00\n11:30-16:45 du 1 avril au 31 octobre')
  await page.keyboard.press('Escape')
  await page.locator('.reglages-panneau').waitFor({ state: 'hidden' })
  const hc = await bascules(page)
  const hcPeriode = await periodes(page)
  ligne('off-peak, full power: switch month → "Tous" (255 rows)', hc.versTous)
  ligne('off-peak, full power: switch "Tous" → a month', hc.versMois)
  ligne('off-peak, full power: switch month → month', hc.entreMois)
  ligne('off-peak, full power: switch month → year 2025', hcPeriode.versAnnee)
  ligne('off-peak, full power: switch year → a range of days', hcPeriode.versPeriode)
  ligne('off-peak, full power: switch range → a month', hcPeriode.versMois)
  // A year of daily sessions from the station and twelve monthly reports.
  const annee = await anneeQuotidienne(navigateur)
  console.log(
    `A year of daily sessions: the station's last ${ANNEE_QUOTIDIENNE.entrees.length} and ${RAPPORTS_MENSUELS.length} monthly reports ` +
      `of 2025 (${annee.lignesTous} sessions in one list), a price typed`,
  )
  const ajouts = annee.ajouts
  console.log(
    `adding the 12 reports, up to the next frame, median of ${ajouts.length} fresh pages: ${ms(mediane(ajouts))} (max ${ms(Math.max(...ajouts))})`,
  )
  ligne(`year: switch month → "Tous" (${annee.lignesTous} rows)`, annee.versTous)
  ligne('year: switch "Tous" → a month', annee.versMois)
  ligne('year: switch month → year 2025 (365 rows)', annee.moisVersAnnee)
  ligne('year: switch year → a month', annee.anneeVersMois)
  await annee.page.close()
  console.log(`load average at end: ${loadavg().map((x) => x.toFixed(2)).join(' ')}`)
  console.log('built assets:')
  for (const t of tailles()) console.log(`  ${t}`)
} finally {
  await navigateur.arreter()
}
