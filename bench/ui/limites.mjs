// What the page does with the largest files the application accepts, in Chromium with the stand-in
// channel answering as the window would: an earlier report of 5,000 sessions added (its reading,
// checking and merging, then the list of them all drawn), settings of 12 MiB opened (100 Tempo tariffs
// of 4,000 days), a report's data of 20 MiB opened as settings, and the report of those 5,000 sessions
// printed (its data and CSV made). For each: the time up to the frame after it is done, the longest
// time between two frames meanwhile (the page frozen), and the page's JavaScript heap above what it
// held before. Prints the figures; asserts nothing.
// Run from ui/: npx vite build && node ../bench/ui/limites.mjs
import { demarrer } from '../../tests/ui/support/navigateur.mjs'
import * as canal from '../../tests/ui/support/faux-canal.mjs'
import { STATUT_EN_CHARGE, VERSIONS, historique } from '../../tests/ui/support/donnees.mjs'
import { texteRapportJson } from '../../ui/src/formats/donneesRapport.js'
import { reglagesVides, texteFichierReglages } from '../../ui/src/formats/reglages.js'
import { modeleSessions } from '../../ui/src/sessions/sessions.js'
import { lireTarifs } from '../../ui/src/tarifs/lectureTarifs.js'
import {
  SESSIONS_MAX_RAPPORT,
  TAILLE_MAX_CALENDRIER,
  TAILLE_MAX_RAPPORT,
  TAILLE_MAX_REGLAGES,
  tailleUtf8,
} from '../../ui/src/formats/limites.js'

const ADRESSE = 'C4:5B:BE:12:34:56'
const deux = (n) => String(n).padStart(2, '0')
const mio = (octets) => `${(octets / 1024 / 1024).toFixed(1)} Mio`

/** `nombre` daily evening sessions from 1 January 2012, as a station gives them. */
function entrees(nombre, debut = Date.UTC(2012, 0, 1)) {
  return Array.from({ length: nombre }, (_, k) => {
    const d = new Date(debut + k * 86400000)
    const jour = `${d.getUTCFullYear()}-${deux(d.getUTCMonth() + 1)}-${deux(d.getUTCDate())}`
    return { index: k % 255, debut: `${jour} 20:${deux(k % 60)}:00`, fin: `${jour} 23:15:00`, energie: 3 + (k % 40) }
  })
}

const TEMPO = { bleuHp: '0,1612', bleuHc: '0,1325', blancHp: '0,1871', blancHc: '0,1499', rougeHp: '0,7060', rougeHc: '0,1575' }
// The panel's own limits: 100 Tempo tariffs of 4,000 days, and the driver's name up to the bound.
function reglagesALaBorne() {
  const jours = Array.from({ length: 4000 }, (_, i) => {
    const d = new Date(Date.UTC(2099, 11, 31) - i * 86400000)
    return `${deux(d.getUTCDate())}/${deux(d.getUTCMonth() + 1)}/${d.getUTCFullYear()}`
  })
  const saisies = Array.from({ length: 100 }, (_, i) => ({
    depuis: `${1 + (i % 28)}/${deux(1 + Math.floor(i / 28))}/2025`,
    option: 'tempo',
    prix: TEMPO,
    plages: '',
    blancs: jours.filter((_, k) => k % 3).join('\n'),
    rouges: jours.filter((_, k) => k % 3 === 0).join('\n'),
    fournisseur: '€'.repeat(200),
  }))
  const lus = lireTarifs(saisies)
  const reglages = { ...reglagesVides(), tarifs: lus.tarifs }
  const sans = texteFichierReglages(reglages)
  return texteFichierReglages({ ...reglages, conducteur: 'x'.repeat(TAILLE_MAX_REGLAGES - tailleUtf8(sans) - 1) })
}

const RAPPORT = texteRapportJson({
  borne: { nom: 'Garage', adresse: ADRESSE, firmware: 'V1.2.7' },
  filtre: { modeFiltre: 'tout' },
  edition: new Date(Date.UTC(2026, 0, 1)),
  reglages: reglagesVides(),
  prix: '0.25',
  sessions: modeleSessions(entrees(SESSIONS_MAX_RAPPORT), new Date(Date.UTC(2026, 0, 1))),
})
// As many as "Tous" may print beside the station's 255.
const RAPPORT_IMPRIMABLE = texteRapportJson({
  borne: { nom: 'Garage', adresse: ADRESSE, firmware: 'V1.2.7' },
  filtre: { modeFiltre: 'tout' },
  edition: new Date(Date.UTC(2026, 0, 1)),
  reglages: reglagesVides(),
  prix: '0.25',
  sessions: modeleSessions(entrees(SESSIONS_MAX_RAPPORT - 255), new Date(Date.UTC(2026, 0, 1))),
})
const REGLAGES = reglagesALaBorne()
// A Tempo calendar at its bound: ten years of days, again and again, as a spreadsheet's CSV.
const TEMPO_CSV = (() => {
  const lignes = []
  for (let k = 0; lignes.join('\r\n').length < TAILLE_MAX_CALENDRIER - 40; k++) {
    const d = new Date(Date.UTC(2015, 0, 1) + (k % 3650) * 86400000)
    lignes.push(`${d.getUTCFullYear()}-${deux(d.getUTCMonth() + 1)}-${deux(d.getUTCDate())};${k % 9 ? 'BLEU' : 'BLANC'}`)
    if (lignes.length % 1000 === 0 && lignes.join('\r\n').length >= TAILLE_MAX_CALENDRIER - 40) break
  }
  return Buffer.from(lignes.join('\r\n')).toString('base64')
})()
const DIX_ANS_CSV = Buffer.from(
  Array.from({ length: 3653 }, (_, k) => {
    const d = new Date(Date.UTC(2015, 0, 1) + k * 86400000)
    return `${d.getUTCFullYear()}-${deux(d.getUTCMonth() + 1)}-${deux(d.getUTCDate())};${k % 9 ? 'BLEU' : k % 3 ? 'BLANC' : 'ROUGE'}`
  }).join('\r\n'),
).toString('base64')
// A report's data at its bound: the report, its settings those of the panel's limits, padded.
const RAPPORT_GRAND = (() => {
  const d = JSON.parse(RAPPORT)
  d.reglages = JSON.parse(REGLAGES).reglages
  const t = JSON.stringify(d, null, 2)
  return t.slice(0, -1) + ' '.repeat(TAILLE_MAX_RAPPORT - tailleUtf8(t) - 1) + '}'
})()

// In the page: starts `action`, then waits until `fini()` holds and the next frame is drawn; meanwhile
// each frame's time is noted. Gives [ms up to the frame after, the longest gap between two frames].
const MESURE = `window.__mesurer = (action, fini) => new Promise((resolve) => {
  const t0 = performance.now()
  let avant = t0
  let pire = 0
  const image = () => {
    const t = performance.now()
    pire = Math.max(pire, t - avant)
    avant = t
    if (fini()) requestAnimationFrame(() => resolve([performance.now() - t0, Math.max(pire, performance.now() - avant)]))
    else requestAnimationFrame(image)
  }
  requestAnimationFrame(image)
  action()
})`

async function tas(cdp) {
  await cdp.send('HeapProfiler.collectGarbage')
  const { metrics } = await cdp.send('Performance.getMetrics')
  return metrics.find((m) => m.name === 'JSHeapUsedSize').value
}

async function pageConnectee(navigateur) {
  const page = await navigateur.ouvrir()
  const cdp = await page.context().newCDPSession(page)
  await cdp.send('Performance.enable')
  await page.evaluate(MESURE)
  await page.click('.btn-main')
  await canal.reussir(page, await canal.attendreAppel(page, 'cmd_scanner'), [{ id: ADRESSE, nom: 'Garage', rssi: -60 }])
  await canal.reponsesAuto(page, {
    cmd_connecter: { valeur: null },
    cmd_version: { valeur: VERSIONS },
    cmd_statut: { valeur: STATUT_EN_CHARGE },
    cmd_historique: { valeur: historique(entrees(255, Date.UTC(2025, 4, 1))) },
  })
  await page.click('.borne-card')
  await page.locator('.history-item').first().waitFor()
  await page.fill('#prix', '0.25')
  return { page, cdp }
}

function ligne(nom, [duree, gel], avant, apres) {
  console.log(`${nom.padEnd(64)} ${duree.toFixed(0).padStart(6)} ms, gel le plus long ${gel.toFixed(0).padStart(5)} ms, tas +${mio(apres - avant)}`)
}

const navigateur = await demarrer()
try {
  console.log(`rapport de ${SESSIONS_MAX_RAPPORT} sessions : ${mio(tailleUtf8(RAPPORT))} ; réglages ${mio(tailleUtf8(REGLAGES))} ; données de rapport ${mio(tailleUtf8(RAPPORT_GRAND))}`)
  {
    const { page, cdp } = await pageConnectee(navigateur)
    await canal.reponsesAuto(page, { 'plugin:rapports|ouvrir': { valeur: [{ nom: 'grand.pdf', texte: RAPPORT }] } })
    await page.click('.btn-reglages')
    const avant = await tas(cdp)
    const r = await page.evaluate(() =>
      window.__mesurer(
        () => document.getElementById('rapports-ajouter').click(),
        () => document.querySelector('.rapports-message')?.textContent.includes('1 rapport ajouté'),
      ),
    )
    ligne(`rapport précédent de ${SESSIONS_MAX_RAPPORT} sessions ajouté`, r, avant, await tas(cdp))
    const r2 = await page.evaluate(() =>
      window.__mesurer(
        () => document.querySelector('.reglages-panneau .btn-fermer').click(),
        () => !document.querySelector('.reglages-panneau[open]'),
      ),
    )
    ligne('  panneau fermé, le tableau de bord redessiné', r2, avant, await tas(cdp))
    const r3 = await page.evaluate(() =>
      window.__mesurer(
        () => [...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent === 'Tous').click(),
        () => document.querySelectorAll('.history-item').length > 5000,
      ),
    )
    ligne(`  « Tous » : ${await page.locator('.history-item').count()} lignes`, r3, avant, await tas(cdp))
    await page.evaluate(() => {
      window.print = () => (window.__imprime = true)
    })
    const r4 = await page.evaluate(() =>
      window.__mesurer(
        () => document.querySelector('.btn-export').click(),
        () => window.__imprime || document.querySelector('.action-refus')?.textContent,
      ),
    )
    const dit4 = await page.evaluate(() => (window.__imprime ? 'données jointes' : document.querySelector('.action-refus').textContent))
    ligne(`  imprimé (${dit4})`.slice(0, 64), r4, avant, await tas(cdp))
    await page.close()
  }
  {
    const { page, cdp } = await pageConnectee(navigateur)
    await canal.reponsesAuto(page, { 'plugin:rapports|ouvrir': { valeur: [{ nom: 'grand.pdf', texte: RAPPORT_IMPRIMABLE }] } })
    await page.click('.btn-reglages')
    await page.click('#rapports-ajouter')
    await page.waitForFunction(() => document.querySelector('.rapports-message')?.textContent.includes('1 rapport ajouté'))
    await page.click('.reglages-panneau .btn-fermer')
    await page.click('.filter-pills button:text-is("Tous")')
    await page.evaluate(() => {
      window.print = () => (window.__imprime = true)
    })
    const avant = await tas(cdp)
    const r = await page.evaluate(() =>
      window.__mesurer(
        () => document.querySelector('.btn-export').click(),
        () => window.__imprime || document.querySelector('.action-refus')?.textContent,
      ),
    )
    const dit = await page.evaluate(() => (window.__imprime ? 'données jointes' : document.querySelector('.action-refus').textContent))
    ligne(`rapport de ${await page.locator('.history-item').count()} sessions imprimé (${dit})`.slice(0, 64), r, avant, await tas(cdp))
    await page.close()
  }
  for (const [nom, octets] of [
    ['calendrier Tempo de dix ans ouvert', DIX_ANS_CSV],
    ['calendrier Tempo à la borne ouvert', TEMPO_CSV],
  ]) {
    const { page, cdp } = await pageConnectee(navigateur)
    await canal.reponsesAuto(page, { 'plugin:tempo|ouvrir': { valeur: { nom: 'tempo.csv', octets } } })
    await page.click('.btn-reglages')
    await page.click('#tarif-ajouter')
    const id = (await page.evaluate(() => document.activeElement.id)).replace(/-depuis$/, '')
    await page.selectOption(`#${id}-option`, 'tempo')
    const avant = await tas(cdp)
    const r = await page.evaluate(
      (message) =>
        window.__mesurer(
          () => document.getElementById(message.replace('-message', '')).click(),
          () => /lus|refusé/.test(document.getElementById(message).textContent),
        ),
      `${id}-calendrier-message`,
    )
    ligne(`${nom} (${await page.locator(`#${id}-calendrier-message`).textContent()})`.slice(0, 64), r, avant, await tas(cdp))
    await page.close()
  }
  for (const [nom, fichier] of [
    ['réglages à la borne ouverts', { nom: 'reglages.json', origine: 'reglages', texte: REGLAGES }],
    ['données de rapport à la borne ouvertes comme réglages', { nom: 'rapport.pdf', origine: 'pdf', texte: RAPPORT_GRAND }],
  ]) {
    const { page, cdp } = await pageConnectee(navigateur)
    await canal.reponsesAuto(page, { 'plugin:reglages|ouvrir': { valeur: fichier } })
    await page.click('.btn-reglages')
    const avant = await tas(cdp)
    const r = await page.evaluate(() =>
      window.__mesurer(
        () => document.getElementById('reglages-ouvrir').click(),
        () => /Réglages ouverts|refusé/.test(document.getElementById('reglages-message').textContent),
      ),
    )
    ligne(`${nom} (${await page.locator('#reglages-message').textContent()})`.slice(0, 64), r, avant, await tas(cdp))
    await page.close()
  }
} finally {
  await navigateur.arreter()
}
