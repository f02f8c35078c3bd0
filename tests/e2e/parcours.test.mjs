// The whole application as a user meets it: search, connect, the dashboard against what the
// station serves, a month and a price, the printed report through the real print dialog, a
// station that stops answering, and leaving the session.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { existsSync, mkdirSync, copyFileSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { execFileSync } from 'node:child_process'
import {
  RACINE, accepterEnregistrement, accepterImpression, accepterOuverture, attendre, capturer,
  demarrerApplication, demarrerStations, demarrerXvfb, dossierTemporaire, fenetres, pdfsDans, texteDuPdf,
} from './pilote.mjs'

const BINAIRE = process.env.ZELVO_APPLICATION
const SORTIE = process.env.E2E_OUTPUT ?? join(RACINE, 'build/e2e-output')
const TITRE = 'Zelvo Zoza rapport'
const DALVEK = '0A:1B:2C:3D:4E:5F'
const MUETTE = '0A:1B:2C:3D:4E:61'
// The page's texts (ui/src/textes.js).
const { TEXTES } = await import(join(RACINE, 'ui/src/textes.js'))

describe('the application against simulated stations', { timeout: 240000 }, () => {
  let dossier, stations, xvfb, app, page, servi

  before(async () => {
    assert.ok(BINAIRE && existsSync(BINAIRE), `ZELVO_APPLICATION must name the built application (${BINAIRE})`)
    mkdirSync(SORTIE, { recursive: true })
    dossier = dossierTemporaire('zelvo-e2e-')
    stations = await demarrerStations(join(RACINE, 'tests/e2e/stations.json'), dossier)
    servi = Object.fromEntries(stations.servi().peripherals.map((p) => [p.address, p]))
    xvfb = await demarrerXvfb()
    app = await demarrerApplication({ binaire: BINAIRE, display: xvfb.display, bus: stations.env, dossier })
    page = app.cdp
    await page.attendre(`document.querySelector('.btn-main') !== null && typeof window.invoke === 'function'`, 'la page affichée')
  })

  after(async () => {
    await app?.arreter()
    await xvfb?.arreter()
    await stations?.arreter()
  })

  test('the search lists the stations with their names and signal', async () => {
    await page.evaluer(`document.querySelector('.btn-main').click()`)
    await page.attendre(`document.querySelector('.btn-main').getAttribute('aria-busy') !== 'true' && document.querySelectorAll('.borne-card').length > 0`,
      'les cartes des bornes', 30000)
    const cartes = await page.evaluer(`[...document.querySelectorAll('.borne-card')].map((c) => ({
      nom: c.querySelector('.borne-nom').textContent, id: c.querySelector('.borne-id').textContent,
      rssi: c.querySelector('.borne-rssi').textContent }))`)
    const attendu = [DALVEK, MUETTE].map((id) => ({ nom: servi[id].name, id, rssi: `${servi[id].rssi} dBm ` }))
    assert.deepEqual(cartes.sort((a, b) => a.id.localeCompare(b.id)), attendu)
  })

  test('connecting shows the state, the versions and every session the station holds', async () => {
    const avant = stations.journal().length
    await page.evaluer(`[...document.querySelectorAll('.borne-card')].find((c) => c.textContent.includes('${DALVEK}')).click()`)
    await page.attendre(`document.querySelector('.view-dashboard') !== null`, 'le tableau de bord', 30000)
    const b = servi[DALVEK]
    await page.attendre(`document.querySelector('.version-tag').textContent.includes('${b.version.version_hard}')`, 'les versions')
    await page.attendre(`document.querySelector('.status-indicator.state-${b.statut.etat_charge}') !== null`, 'le statut')
    assert.equal(await page.evaluer(`document.querySelector('.version-tag').textContent.trim()`),
      `FW: ${b.version.version_soft} | HW: ${b.version.version_hard}`)
    assert.equal(await page.evaluer(`document.querySelector('.connection-status').textContent.trim()`), b.name)

    // The station's clock was set at the connection, to the computer's local time.
    const horloge = stations.journal().slice(avant).find((l) => l.event === 'request' && l.code === 0x15)
    assert.ok(horloge, 'clock request received')
    const ecart = Math.abs(new Date(horloge.clock.replace(' ', 'T')).getTime() - new Date(horloge.local.slice(0, 19).replace(' ', 'T')).getTime())
    assert.ok(ecart <= 2000, `clock sent ${horloge.clock}, station time ${horloge.local}`)

    // Months newest first; "Tous" shows every session the station served.
    await page.attendre(`document.querySelectorAll('.filter-pills button').length > 1`, 'les mois')
    const pilules = await page.evaluer(`[...document.querySelectorAll('.filter-pills button')].map((b) => b.textContent.trim())`)
    assert.equal(pilules[0], 'Tous')
    assert.ok(pilules.includes('avril 2025') && pilules.includes('janvier 2025'), pilules.join(', '))
    assert.ok(pilules.indexOf('avril 2025') < pilules.indexOf('janvier 2025'))
    await page.evaluer(`document.querySelector('.filter-pills button').click()`)
    const entrees = b.historique.entrees
    await page.attendre(`document.querySelectorAll('.history-item').length === ${entrees.length}`, 'toutes les sessions')
    const total = entrees.reduce((s, e) => s + e.energie, 0)
    assert.equal(await page.evaluer(`document.querySelector('.print-total-item .total-value').textContent.trim()`),
      `${total.toFixed(2)} kWh`)
    capturer(xvfb.display, fenetres(xvfb.display, app.proc.pid).find((f) => f.nom === TITRE).id,
      join(SORTIE, 'tableau-de-bord.png'))
  })

  test('a month, a price, a driver and a vehicle, printed through the system print dialog', async () => {
    await page.evaluer(`[...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent.trim() === 'mars 2025').click()`)
    await page.evaluer(`(() => {
      const saisir = (selecteur, texte) => {
        const i = document.querySelector(selecteur)
        i.value = texte
        i.dispatchEvent(new Event('input', { bubbles: true }))
      }
      saisir('.price-input-wrapper input', '0.25')
      saisir('#champ-conducteur', 'Jeanne Martin')
      saisir('#champ-vehicule', 'AB-123-CD')
    })()`)
    const lignes = await page.evaluer(`document.querySelectorAll('.history-item').length`)
    const mars = servi[DALVEK].historique.entrees.filter((e) => e.fin.startsWith('2025-03'))
    assert.ok(lignes >= mars.length && lignes > 0)
    const totalAffiche = await page.evaluer(`document.querySelector('.print-total-item .total-value').textContent.trim()`)

    // window.print() is not awaited: the dialog is modal.
    await page.evaluer(`setTimeout(() => document.querySelector('.btn-export').click(), 0)`)
    await accepterImpression(xvfb.display, app.proc.pid, TITRE)
    const pdf = await attendre(() => pdfsDans(dossier)[0], 'le rapport PDF', 60000)
    await attendre(() => { try { return texteDuPdf(pdf).includes('CONSOMMATION') } catch { return false } }, 'le PDF écrit')
    assert.match(pdf, /Rapport - Zelvo DALVEK-01 - mars 2025\.pdf$/)
    const texte = texteDuPdf(pdf)
    for (const attendu of ['Rapport de charge', 'ZELVO DALVEK-01', 'Mars 2025', 'Sessions de charge',
      totalAffiche.replace(' kWh', ''), 'COÛT TOTAL ESTIMÉ (0.25€/kWh)']) {
      assert.ok(texte.includes(attendu), `"${attendu}" on paper`)
    }
    for (const absent of ['Tableau de bord', 'Quitter la session', 'Prix du kWh (€)', 'Rapport PDF du mois']) {
      assert.ok(!texte.includes(absent), `"${absent}" not on paper`)
    }
    assert.equal((texte.match(/\+\d+\.\d kWh/g) ?? []).length, lignes)

    // The report says who and when: the address, the day, the count, the price, driver and vehicle.
    const jour = new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'long', year: 'numeric' }).format(new Date())
    const uneLigne = texte.replace(/\s+/g, ' ')
    for (const attendu of [DALVEK, `Édité le ${jour} · ${lignes} sessions · Prix du kWh : 0.25 €`,
      'Conducteur : Jeanne Martin', 'Véhicule (immatriculation) : AB-123-CD', 'Fait le … — Signature :']) {
      assert.ok(uneLigne.includes(attendu), `"${attendu}" on paper`)
    }
    assert.ok(!uneLigne.includes('Employeur'), 'an empty field prints nothing')
    // Each row's cost is its energy (hundredths of a kWh, as the station counts) × 0.25, to the cent,
    // rounded half up.
    const couts = new Map()
    for (const e of servi[DALVEK].historique.entrees) {
      const centiemes = Math.round(e.energie * 100)
      const c = Math.floor((centiemes * 25 + 50) / 100)
      const cle = `+${(Math.round(centiemes / 10) / 10).toFixed(1)} kWh`
      couts.set(cle, [...(couts.get(cle) ?? []), `${Math.floor(c / 100)}.${String(c % 100).padStart(2, '0')} €`])
    }
    const lignesDuPdf = [...texte.matchAll(/(\+\d+\.\d kWh)\s+(\d+\.\d\d €)/g)]
    assert.equal(lignesDuPdf.length, lignes)
    for (const [, energie, cout] of lignesDuPdf) {
      assert.ok((couts.get(energie) ?? []).includes(cout), `${energie} costs ${cout}`)
    }
    // March holds the sessions recorded while the station's clock read 2000: the legend explains them.
    // (The PDF's text layer drops the blank after the sign.)
    assert.match(uneLigne, /⚠️ ?Horloge de la borne incorrecte : le début de ces sessions n'est pas daté de façon fiable ; elles sont classées dans le mois estimé\./)
    copyFileSync(pdf, join(SORTIE, 'rapport.pdf'))
    execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', pdf, join(SORTIE, 'rapport-page')])
  })

  test('the saved PDF carries the CSV export and the report\'s data, and opens again as settings', async () => {
    const pdf = join(SORTIE, 'rapport.pdf')
    // Read by tools that are not the application's: poppler lists and extracts, qpdf checks.
    const liste = execFileSync('pdfdetach', ['-list', pdf]).toString()
    assert.match(liste, /^2 embedded files/m)
    assert.match(liste, /sessions\.csv/)
    assert.match(liste, /rapport\.json/)
    execFileSync('qpdf', ['--check', pdf])
    const extraits = join(dossier, 'extraits')
    mkdirSync(extraits, { recursive: true })
    execFileSync('pdfdetach', ['-saveall', '-o', extraits, pdf])

    // The same view exported through "Exporter CSV" and its save dialog: byte for byte the embedded one.
    const exporte = join(dossier, 'export-mars.csv')
    // Clicked after the evaluation has answered: while Qt's dialog is open, the page answers nothing.
    await page.evaluer(`setTimeout(() => document.querySelector('.btn-csv').click(), 0)`)
    await accepterEnregistrement(xvfb.display, app.proc.pid, exporte)
    await attendre(() => existsSync(exporte) && readFileSync(exporte).length > 0, 'le CSV exporté')
    assert.deepEqual(readFileSync(join(extraits, 'sessions.csv')), readFileSync(exporte))

    // The JSON's totals are the paper's.
    const rapport = JSON.parse(readFileSync(join(extraits, 'rapport.json'), 'utf8'))
    const texte = texteDuPdf(pdf).replace(/\s+/g, ' ')
    assert.equal(rapport.format, 'zelvo-zoza-rapport')
    assert.ok(texte.includes(`${rapport.totaux.energie} kWh`), `${rapport.totaux.energie} kWh on paper`)
    assert.ok(texte.includes(`${rapport.totaux.cout} €`), `${rapport.totaux.cout} € on paper`)
    assert.equal(rapport.reglages.conducteur, 'Jeanne Martin')
    const info = execFileSync('pdfinfo', [pdf]).toString()
    assert.match(info, /^Title:\s+Rapport de charge — Zelvo DALVEK-01 — mars 2025$/m)

    // "Ouvrir des réglages…" on that PDF fills the fields again.
    await page.evaluer(`(() => {
      for (const id of ['champ-conducteur', 'champ-vehicule']) {
        const i = document.getElementById(id)
        i.value = ''
        i.dispatchEvent(new Event('input', { bubbles: true }))
      }
      document.querySelector('.btn-reglages').click()
      setTimeout(() => document.getElementById('reglages-ouvrir').click(), 0)
    })()`)
    await accepterOuverture(xvfb.display, app.proc.pid, pdf)
    await page.attendre(`document.getElementById('champ-conducteur').value === 'Jeanne Martin'
      && document.getElementById('champ-vehicule').value === 'AB-123-CD'`, 'les réglages du rapport')
    await page.evaluer(`document.querySelector('dialog[open]')?.close()`)
  })

  test('a year report, printed: the period in its title, subtotals per month, the chart', async () => {
    await page.evaluer(`(() => { const s = document.querySelector('.period-year');
      s.value = '2025'; s.dispatchEvent(new Event('change')) })()`)
    // Month filing as the station's history gives it: the end's month, else the start's, else the month
    // of the entry before (a station clock that was reset).
    const parMois = new Map()
    let porte = ''
    for (const e of [...servi[DALVEK].historique.entrees].sort((a, b) => a.index - b.index)) {
      const mois = +e.fin.slice(0, 4) >= 2025 ? e.fin.slice(0, 7) : +e.debut.slice(0, 4) >= 2025 ? e.debut.slice(0, 7) : porte
      porte = mois
      const m = parMois.get(mois) ?? { n: 0, centiemes: 0, cout: 0 }
      const centiemes = Math.round(e.energie * 100)
      m.n++
      m.centiemes += centiemes
      // A month's cost is the sum of its rows' costs, each rounded half up to the cent.
      m.cout += Math.floor((centiemes * 25 + 50) / 100)
      parMois.set(mois, m)
    }
    const lignes = [...parMois.values()].reduce((t, m) => t + m.n, 0)
    await page.attendre(`document.querySelectorAll('.history-item').length === ${lignes}`, 'les sessions de l\'année')
    assert.equal(await page.evaluer(`document.querySelectorAll('.chart-bar').length`), 12)

    const avant = new Set(pdfsDans(dossier))
    await page.evaluer(`setTimeout(() => document.querySelector('.btn-export').click(), 0)`)
    await accepterImpression(xvfb.display, app.proc.pid, TITRE)
    const pdf = await attendre(() => pdfsDans(dossier).find((f) => !avant.has(f)), 'le rapport de l\'année', 60000)
    await attendre(() => { try { return texteDuPdf(pdf).includes('CONSOMMATION') } catch { return false } }, 'le PDF écrit')
    assert.match(pdf, /Rapport - Zelvo DALVEK-01 - Année 2025\.pdf$/)
    const texte = texteDuPdf(pdf)
    for (const attendu of ['Rapport de charge', 'ZELVO DALVEK-01', 'Année 2025', 'Énergie par mois (kWh)', 'Détail par mois',
      'COÛT TOTAL ESTIMÉ (0.25€/kWh)', 'comptées dans le mois sous lequel']) {
      assert.ok(texte.includes(attendu), `"${attendu}" on paper`)
    }
    // One subtotal line per month: name, sessions, kWh, and the sum of its rows' costs at 0.25 €/kWh.
    for (const [mois, { n, centiemes, cout }] of parMois) {
      const nom = new Intl.DateTimeFormat('fr-FR', { month: 'long', year: 'numeric' }).format(new Date(+mois.slice(0, 4), +mois.slice(5) - 1, 1))
      const attendu = `${nom[0].toUpperCase()}${nom.slice(1)}\\s+${n}\\s+${(centiemes / 100).toFixed(2)}\\s+${(cout / 100).toFixed(2)}`
      assert.match(texte, new RegExp(attendu), `subtotal of ${mois}`)
    }
    const total = [...parMois.values()].reduce((t, m) => t + m.centiemes, 0)
    assert.ok(texte.includes(`${(total / 100).toFixed(2)}`), 'total kWh')
    copyFileSync(pdf, join(SORTIE, 'rapport-annee.pdf'))
  })

  test('leaving the session disconnects the station and shows the picker again', async () => {
    const avant = stations.journal().length
    await page.evaluer(`document.querySelector('.btn-logout').click()`)
    await page.attendre(`document.querySelector('.view-scan') !== null && document.querySelectorAll('.borne-card').length === 2`,
      'le sélecteur avec la liste précédente')
    await attendre(() => stations.journal().slice(avant).some((l) => l.event === 'disconnect' && l.reason === 'request'),
      'la déconnexion reçue par la borne')
  })

  test('a station that stops answering: the toast names it with the timeout, the window still answering', async () => {
    await page.evaluer(`[...document.querySelectorAll('.borne-card')].find((c) => c.textContent.includes('${MUETTE}')).click()`)
    await page.attendre(`document.querySelector('.view-dashboard') !== null`, 'le tableau de bord', 30000)
    // While the station is silent, the page and the window's own operations answer at once.
    assert.equal(await page.evaluer(`window.invoke('plugin:window|title')`), TITRE)
    // Its versions, read first, time out: the station is named, with what to do.
    const message = `⚠️ ${TEXTES.bornePerdue(servi[MUETTE].name, 'Timeout : pas de réponse de la borne')}`
    await page.attendre(`document.querySelector('.toast.error')?.textContent === ${JSON.stringify(message)}`,
      'le message de délai dépassé', 30000)
    assert.equal(await page.evaluer(`document.querySelector('.version-tag').textContent.trim()`), TEXTES.versionsInconnues)
  })
})
