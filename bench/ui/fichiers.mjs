// The page at the bounds of the files it reads (config/limites.json), in Chromium with the stand-in
// channel: a station of 255 sessions, then "Ajouter des rapports précédents…" answered with the largest
// batch it takes (reports holding 5,000 sessions together, as this page writes them: 20 of 250, and one
// of 5,000), read, checked and merged, the list of 5,255 rows drawn, a keystroke in the price field
// (every session costed again), then the reports removed. For each step: the time up to the next frame
// drawn and the longest task the page's thread ran meanwhile (a frozen window is a long task); and the
// page's JS heap after a full garbage collection, above the connected page's. Then, without a browser,
// the Tempo calendar's reader at its bound: a ZIP whose text is just under 1 MiB, and a ZIP bomb.
// Prints the figures; asserts nothing.
// Run from ui/: npm run build && node --expose-gc ../bench/ui/fichiers.mjs
import { createRequire } from 'node:module'
import { loadavg } from 'node:os'
import { demarrer } from '../../tests/ui/support/navigateur.mjs'
import * as canal from '../../tests/ui/support/faux-canal.mjs'
import { STATUT_EN_CHARGE, VERSIONS } from '../../tests/ui/support/donnees.mjs'
import { ADRESSE, NOM, historiqueBorne } from '../../ui/tests/support/annee.js'
import { modeleSessions } from '../../ui/src/sessions/sessions.js'
import { texteRapportJson } from '../../ui/src/formats/donneesRapport.js'
import { reglagesVides } from '../../ui/src/formats/reglages.js'
import { lireCalendrierTempo } from '../../ui/src/formats/calendrierTempo.js'
import { TAILLE_MAX_CALENDRIER } from '../../ui/src/formats/limites.js'

// fflate from the page project's node_modules, as the page itself takes it.
const { deflateSync, zipSync } = createRequire(new URL('../../ui/package.json', import.meta.url))('fflate')

const ms = (x) => `${x.toFixed(1)} ms`
const mio = (octets) => `${(octets / 1024 / 1024).toFixed(1)} MiB`
const deux = (n) => String(n).padStart(2, '0')
const texte = (d) =>
  `${d.getUTCFullYear()}-${deux(d.getUTCMonth() + 1)}-${deux(d.getUTCDate())} ` +
  `${deux(d.getUTCHours())}:${deux(d.getUTCMinutes())}:${deux(d.getUTCSeconds())}`

/**
 * `n` reports of `parRapport` sessions, as this page writes them (rapport.json of "Tous"): sessions of
 * 2025 and 2026, one every 3 h 17 min, each of its own start and energy.
 */
function rapports(n, parRapport) {
  const liste = []
  for (let r = 0; r < n; r++) {
    const entrees = Array.from({ length: parRapport }, (_, i) => {
      const k = r * parRapport + i
      const debut = new Date(Date.UTC(2025, 0, 1) + k * 197 * 60000)
      return {
        index: i % 255,
        debut: texte(debut),
        fin: texte(new Date(debut.getTime() + (40 + (k % 120)) * 60000)),
        energie: (300 + ((k * 173) % 2500)) / 100,
      }
    })
    const edition = new Date(Date.UTC(2026, 11, 1 + r))
    const sessions = modeleSessions(entrees, edition)
    liste.push({
      nom: `Rapport ${r + 1}.pdf`,
      texte: texteRapportJson({
        borne: { nom: NOM, adresse: ADRESSE, firmware: 'V1.2.7' },
        filtre: { modeFiltre: 'tout' },
        edition,
        reglages: reglagesVides(),
        prix: '0.25',
        sessions,
      }),
    })
  }
  return liste
}

// In the page: a long-task observer, and the time from an action to the next frame drawn.
const MESURES = `(() => {
  window.__taches = []
  new PerformanceObserver((l) => { for (const e of l.getEntries()) window.__taches.push(e.duration) })
    .observe({ type: 'longtask' })
  // [time to the next frame drawn once fini() holds, longest task of 50 ms or more, longest time
  // between two frames meanwhile]
  window.__jusquA = (action, fini) => new Promise((resolve) => {
    window.__taches.length = 0
    const t0 = performance.now()
    let derniere = t0
    let ecart = 0
    action()
    const attendre = () => {
      const t = performance.now()
      ecart = Math.max(ecart, t - derniere)
      derniere = t
      if (!fini()) return requestAnimationFrame(attendre)
      requestAnimationFrame(() => {
        ecart = Math.max(ecart, performance.now() - derniere)
        const canal = new MessageChannel()
        canal.port1.onmessage = () =>
          resolve([performance.now() - t0, Math.max(0, ...window.__taches), ecart])
        canal.port2.postMessage(null)
      })
    }
    requestAnimationFrame(attendre)
  })
})()`

async function tas(cdp) {
  await cdp.send('HeapProfiler.collectGarbage')
  await cdp.send('HeapProfiler.collectGarbage')
  return (await cdp.send('Runtime.getHeapUsage')).usedSize
}

async function lot(navigateur, nom, fichiers) {
  const page = await navigateur.ouvrir()
  const cdp = await page.context().newCDPSession(page)
  await page.click('.btn-main')
  await canal.reussir(page, await canal.attendreAppel(page, 'cmd_scanner'), [{ id: ADRESSE, nom: NOM, rssi: -60 }])
  await canal.reponsesAuto(page, {
    cmd_connecter: { valeur: null },
    cmd_version: { valeur: VERSIONS },
    cmd_statut: { valeur: STATUT_EN_CHARGE },
    cmd_historique: { valeur: historiqueBorne() },
  })
  await page.click('.borne-card')
  await page.locator('.history-item').first().waitFor()
  await page.fill('#prix', '0.25')
  await page.evaluate(MESURES)
  await page.click('.btn-reglages')
  const repos = await tas(cdp)
  // The stand-in window's answer, given once and then dropped: what stays is the page's.
  await canal.reponsesAuto(page, { 'plugin:rapports|ouvrir': { valeur: fichiers } })
  const pris = fichiers.length === 1 ? '1 rapport ajouté' : `${fichiers.length} rapports ajoutés`
  const ajout = await page.evaluate(
    (p) =>
      window.__jusquA(
        () => document.getElementById('rapports-ajouter').click(),
        () => document.querySelector('.rapports-message')?.textContent.includes(p),
      ),
    pris,
  )
  await page.evaluate(() => delete window.__faux.reponsesAuto['plugin:rapports|ouvrir'])
  const apresAjout = await tas(cdp)
  await page.keyboard.press('Escape')
  await page.locator('.reglages-panneau').waitFor({ state: 'hidden' })
  const attendues = 255 + fichiers.reduce((n, f) => n + JSON.parse(f.texte).sessions.length, 0)
  const tous = await page.evaluate((attendues) =>
    window.__jusquA(
      () => [...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent === 'Tous').click(),
      () => document.querySelectorAll('.history-item').length >= attendues,
    ), attendues,
  )
  const lignes = await page.locator('.history-item').count()
  const apresTous = await tas(cdp)
  const frappe = await page.evaluate(() => {
    const avant = document.querySelector('.h-cout').textContent
    return window.__jusquA(
      () => {
        const prix = document.getElementById('prix')
        prix.value = '0.26'
        prix.dispatchEvent(new Event('input'))
      },
      () => document.querySelector('.h-cout').textContent !== avant,
    )
  })
  // The year 2025 (the compact table the paper prints holds its sessions too), then back to "Tous".
  const annee = await page.evaluate(() =>
    window.__jusquA(
      () => {
        const s = document.querySelector('.period-year')
        s.value = '2025'
        s.dispatchEvent(new Event('change'))
      },
      () => true,
    ),
  )
  // Every report removed, one click at a time, then the newest month shown: what they took is given
  // back.
  await page.click('.btn-reglages')
  let retrait = [0, 0, 0]
  while ((await page.locator('.btn-retirer-rapport').count()) > 0) {
    const r = await page.evaluate(() =>
      window.__jusquA(
        () => document.querySelector('.btn-retirer-rapport').click(),
        () => true,
      ),
    )
    retrait = retrait.map((x, i) => Math.max(x, r[i]))
  }
  await page.keyboard.press('Escape')
  await page.evaluate(() => document.querySelectorAll('.filter-pills button')[1].click())
  await page.locator('.filter-pills button.active').filter({ hasNotText: 'Tous' }).waitFor()
  const apresRetrait = await tas(cdp)
  // Twice more added and removed: memory held for good would grow with each round.
  const tours = []
  for (let i = 0; i < 2; i++) {
    await canal.reponsesAuto(page, { 'plugin:rapports|ouvrir': { valeur: fichiers } })
    await page.click('.btn-reglages')
    await page.click('#rapports-ajouter')
    await page.locator('.rapports-message').filter({ hasText: pris }).waitFor()
    await page.evaluate(() => delete window.__faux.reponsesAuto['plugin:rapports|ouvrir'])
    while ((await page.locator('.btn-retirer-rapport').count()) > 0) await page.click('.btn-retirer-rapport >> nth=0')
    await page.keyboard.press('Escape')
    tours.push(await tas(cdp))
  }
  const l = (titre, [temps, tache, ecart]) =>
    console.log(
      `  ${titre}: ${ms(temps)} up to the frame drawn, longest task ${tache ? ms(tache) : 'under 50 ms'}, ` +
        `longest wait between two frames ${ms(ecart)}`,
    )
  console.log(`${nom} (${lignes} rows in "Tous"):`)
  l('adding them (read, checked, merged, list drawn again)', ajout)
  l('switch to "Tous"', tous)
  l('a keystroke in the price field', frappe)
  l('switch to the year 2025', annee)
  l('removing one of them (the slowest)', retrait)
  console.log(
    `  JS heap above the connected page: ${mio(apresAjout - repos)} once added, ${mio(apresTous - repos)} with "Tous" drawn, ` +
      `${mio(apresRetrait - repos)} once removed, ${tours.map((t) => mio(t - repos)).join(' and ')} after two more rounds ` +
      `(the connected page: ${mio(repos)})`,
  )
  await page.close()
}

function tempo() {
  const latin1 = (t) => Uint8Array.from(t, (c) => c.charCodeAt(0))
  // Every day from 2000 to 2099 (the days a calendar may name), then blank lines up to just under 1 MiB.
  const lignes = ['Date\tType de jour TEMPO']
  for (let t = Date.UTC(2000, 0, 1); t < Date.UTC(2100, 0, 1); t += 86400000) {
    const d = new Date(t)
    lignes.push(`${d.toISOString().slice(0, 10)}\t${['BLEU', 'BLANC', 'ROUGE'][d.getUTCDate() % 3]}`)
  }
  let corps = lignes.join('\n')
  corps += '\n'.repeat(TAILLE_MAX_CALENDRIER - 1 - corps.length)
  const zip = zipSync({ 'tempo.xls': latin1(corps) })
  // 16 MiB of zeros deflated, stating the archive's 1 KiB.
  const bombe = zipSync({ 'tempo.xls': new Uint8Array(16 * 1024 * 1024) })
  const mesurer = (octets) => {
    globalThis.gc?.()
    const avant = process.memoryUsage()
    const t0 = performance.now()
    const lu = lireCalendrierTempo(octets)
    const temps = performance.now() - t0
    const apres = process.memoryUsage()
    return { lu, temps, tas: apres.heapUsed - avant.heapUsed }
  }
  const v = new DataView(bombe.buffer)
  const centrale = bombe.findIndex((_, i) => v.getUint32(i, true) === 0x02014b50)
  v.setUint32(22, 1024, true)
  v.setUint32(centrale + 24, 1024, true)
  for (const [nom, octets] of [
    [`a ZIP of ${(zip.length / 1024).toFixed(0)} KiB whose text is ${mio(corps.length)} (36,525 days)`, zip],
    [`a ZIP of ${(bombe.length / 1024).toFixed(0)} KiB stating 1 KiB that inflates to 16 MiB`, bombe],
    ['deflateSync of 16 MiB, for scale', null],
  ]) {
    if (!octets) {
      const t0 = performance.now()
      deflateSync(new Uint8Array(16 * 1024 * 1024))
      console.log(`  ${nom}: ${ms(performance.now() - t0)}`)
      continue
    }
    const m = mesurer(octets)
    const issue = m.lu.ok ? `${m.lu.ok.jours.length} days read` : m.lu.erreur
    console.log(`  ${nom}: ${ms(m.temps)}, heap +${mio(m.tas)} (before any collection): ${issue}`)
  }
}

console.log(`load average at start: ${loadavg().map((x) => x.toFixed(2)).join(' ')}`)
const navigateur = await demarrer()
try {
  await lot(navigateur, '20 reports of 250 sessions', rapports(20, 250))
  await lot(navigateur, 'one report of 5,000 sessions', rapports(1, 5000))
} finally {
  await navigateur.arreter()
}
console.log('The Tempo calendar (one read each, node --expose-gc):')
tempo()
console.log(`load average at end: ${loadavg().map((x) => x.toFixed(2)).join(' ')}`)
