// The installed application as a user starts it from the menu: its executable on the PATH, a
// real window under Xvfb, simulated stations on a private D-Bus. It lists the stations and opens
// the dashboard of one, and prints its report to a PDF (the installed PDF module numbers its pages
// and adds the report's files), then reads that PDF back as a received report (the installed
// module gives its files and the text of its pages). Usage: node --experimental-websocket installee.mjs /usr/bin/<executable>
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { createHash } from 'node:crypto'
import { readFileSync, rmSync } from 'node:fs'
import { basename, join } from 'node:path'
import {
  RACINE, accepterImpression, attendre, demarrerApplication, demarrerStations, demarrerXvfb,
  dossierTemporaire, fenetres, pdfsDans, texteDuPdf,
} from '../e2e/pilote.mjs'

const BINAIRE = process.env.ZELVO_APPLICATION_INSTALLEE
const DALVEK = '0A:1B:2C:3D:4E:5F'

describe('the installed application', { timeout: 180000 }, () => {
  let dossier, stations, xvfb, app, page, servi, rapport

  before(async () => {
    assert.ok(BINAIRE?.startsWith('/usr/bin/'), `an installed executable (${BINAIRE})`)
    dossier = dossierTemporaire('zelvo-paquet-')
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
    if (dossier) rmSync(dossier, { recursive: true, force: true })
  })

  test('opens its window with its title and the compiled-in page', async () => {
    assert.ok(fenetres(xvfb.display, app.proc.pid).some((f) => f.nom === 'Zelvo Zoza rapport'))
  })

  test('lists the stations, then shows the dashboard of one', async () => {
    await page.evaluer(`document.querySelector('.btn-main').click()`)
    await page.attendre(`document.querySelector('.btn-main').getAttribute('aria-busy') !== 'true' && document.querySelectorAll('.borne-card').length > 0`,
      'les cartes des bornes', 30000)
    const cartes = await page.evaluer(`[...document.querySelectorAll('.borne-card .borne-nom')].map((n) => n.textContent)`)
    assert.ok(cartes.includes(servi[DALVEK].name), cartes.join(', '))

    await page.evaluer(`[...document.querySelectorAll('.borne-card')].find((c) => c.textContent.includes('${DALVEK}')).click()`)
    await page.attendre(`document.querySelector('.view-dashboard') !== null`, 'le tableau de bord', 30000)
    const b = servi[DALVEK]
    await page.attendre(`document.querySelector('.version-tag')?.textContent.includes('${b.version.version_hard}')`, 'les versions')
    await page.attendre(`document.querySelectorAll('.history-item').length > 0`, 'les sessions')
    assert.equal(await page.evaluer(`document.querySelector('.connection-status').textContent.trim()`), b.name)
  })

  test('prints the report to a PDF with its page numbers and its files', async () => {
    // window.print() is not awaited: the dialog is modal.
    await page.evaluer(`setTimeout(() => document.querySelector('.btn-export').click(), 0)`)
    await accepterImpression(xvfb.display, app.proc.pid, 'Zelvo Zoza rapport')
    const pdf = (rapport = await attendre(() => pdfsDans(dossier)[0], 'le rapport PDF', 60000))
    await attendre(() => { try { return texteDuPdf(pdf).includes('CONSOMMATION') } catch { return false } }, 'le PDF écrit')
    assert.match(texteDuPdf(pdf), /\b1 \/ \d+\b/)
    const pieces = execFileSync('pdfdetach', ['-list', pdf]).toString()
    assert.match(pieces, /rapport\.json/)
    assert.match(pieces, /sessions\.csv/)
  })

  test('reads the printed report back as a received report', async () => {
    assert.ok(rapport, 'the report printed above')
    const octets = readFileSync(rapport)
    const [recu] = await page.evaluer(`window.invoke('plugin:recus|lire', { fichiers: [{ nom: ${JSON.stringify(basename(rapport))}, octets: '${octets.toString('base64')}' }] })`)
    assert.equal(recu.erreur, null)
    assert.equal(recu.taille, octets.length)
    assert.equal(recu.empreinte, createHash('sha256').update(octets).digest('hex'))
    const json = join(dossier, 'rapport.json')
    execFileSync('pdfdetach', ['-savefile', 'rapport.json', '-o', json, rapport])
    assert.equal(recu.rapport, readFileSync(json, 'utf8'))
    assert.match(recu.sessionsCsv, /;/)
    assert.equal(recu.pages.length, Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [rapport]).toString())[1]))
    assert.match(recu.pages.join('\n'), /CONSOMMATION TOTALE/)
    assert.match(recu.pages.at(-1), new RegExp(`\\b${recu.pages.length} / ${recu.pages.length}\\b`))
  })
})
