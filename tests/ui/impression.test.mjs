// The printed charge report: what reaches paper, rows kept whole, the totals and the document title.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { demarrer, SORTIE } from './support/navigateur.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique, sessionsSur } from './support/donnees.mjs'

const SESSIONS = sessionsSur(['2025-01', '2025-02', '2025-03'], 120)
const CACHES = ['.top-nav', '.dash-header', '.info-row', '.filter-pills', '.action-group', '.price-input-wrapper', '.history-footer', '.toast']

const visibles = (page, selecteurs) => Promise.all(selecteurs.map((s) => page.locator(s).first().isVisible()))

/** Prints the page to PDF in `nom`.pdf and gives the text of each page. */
async function imprimer(page, nom) {
  const fichier = join(SORTIE, `${nom}.pdf`)
  writeFileSync(fichier, await page.pdf({ format: 'A4', margin: { top: '1cm', bottom: '1cm', left: '1cm', right: '1cm' } }))
  const texte = execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8' })
  execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', '-singlefile', fichier, join(SORTIE, `${nom}-page1`)])
  return texte.split('\f').filter((p) => p.trim() !== '')
}

const heureDe = (s) => `${s.debut.slice(11, 16)} — ${s.fin.slice(11, 16)}`
const energieDe = (s) => `+${s.energie.toFixed(1)} kWh`

describe('printed report', () => {
  let navigateur, page
  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      // A failed read leaves a toast on screen; it must not reach paper.
      cmd_version: { erreur: 'Délai de réponse dépassé' },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: historique(SESSIONS) },
    })
    await page.locator('.history-item').first().waitFor()
    await page.locator('.toast').waitFor()
  })
  after(() => navigateur.arreter())

  it('shows on paper only the report header, the sessions and the totals', async () => {
    await page.fill('#prix', '0.25')
    assert.deepEqual(await visibles(page, ['.print-header', '.print-total-card']), [false, false])
    assert.deepEqual(await visibles(page, CACHES), CACHES.map(() => true))

    await page.emulateMedia({ media: 'print' })
    assert.deepEqual(await visibles(page, CACHES), CACHES.map(() => false))
    assert.deepEqual(await visibles(page, ['.pdf-logo', '.print-title', '.print-total-card', '.cost-section']), [true, true, true, true])
    const logo = await page.locator('.pdf-logo').boundingBox()
    assert.equal(Math.round(logo.height), 60)
    assert.equal(Math.round(logo.width), Math.round((60 * 638) / 188))
    await page.emulateMedia({ media: 'screen' })
  })

  it('prints the whole history over several pages, no row cut, with cost when a price is set', async () => {
    await page.click('.filter-pills button:text-is("Tous")')
    await page.fill('#prix', '0.25')
    await page.emulateMedia({ media: 'print' })
    const coupures = await page.$$eval('.history-item', (ls) => [...new Set(ls.map((l) => getComputedStyle(l).breakInside))])
    assert.deepEqual(coupures, ['avoid'])
    const pages = await imprimer(page, 'rapport-complet')
    await page.emulateMedia({ media: 'screen' })

    assert.ok(pages.length > 2, `${pages.length} pages`)
    const tout = pages.join('\n')
    for (const attendu of ['Rapport de charge', 'GARAGE', 'Historique Complet', 'Sessions de charge', 'CONSOMMATION TOTALE', 'COÛT TOTAL ESTIMÉ (0.25€/kWh)']) {
      assert.ok(tout.includes(attendu), attendu)
    }
    for (const absent of ['Zelvo Zoza', 'Non connecté', 'Tableau de bord', 'Quitter la session', 'État du système', 'FW:', 'Tous', 'mars 2025', 'Prix du kWh', 'Rapport PDF', "Afficher l'historique", 'Délai de réponse', '⚠']) {
      assert.ok(!tout.includes(absent), absent)
    }
    // Every row once, its time and its energy on the same page.
    for (const s of SESSIONS) {
      const ou = pages.flatMap((p, i) => (p.includes(heureDe(s)) ? [i] : []))
      assert.equal(ou.length, 1, heureDe(s))
      assert.ok(pages[ou[0]].includes(energieDe(s)), `${heureDe(s)} ${energieDe(s)} page ${ou[0] + 1}`)
    }
    const total = SESSIONS.reduce((t, s) => t + s.energie, 0)
    assert.ok(pages.at(-1).includes(`${total.toFixed(2)} kWh`))
    assert.ok(pages.at(-1).includes(`${(total * 0.25).toFixed(2)} €`))
  })

  it('prints one month without a cost item when the price is 0, empty or not a number', async () => {
    await page.click('.filter-pills button:text-is("février 2025")')
    for (const prix of ['0', '', '-', '1e']) {
      await page.fill('#prix', '')
      if (prix) await page.locator('#prix').pressSequentially(prix)
      assert.equal(await page.locator('.cost-section').count(), 0, `prix ${JSON.stringify(prix)}`)
    }
    await page.emulateMedia({ media: 'print' })
    const pages = await imprimer(page, 'rapport-fevrier')
    await page.emulateMedia({ media: 'screen' })
    const tout = pages.join('\n')
    assert.ok(tout.includes('Février 2025'))
    assert.ok(!tout.includes('COÛT'))
    const fevrier = SESSIONS.filter((s) => s.debut.startsWith('2025-02'))
    assert.ok(fevrier.every((s) => tout.includes(heureDe(s))))
    assert.ok(!SESSIONS.some((s) => !s.debut.startsWith('2025-02') && tout.includes(heureDe(s))))
    assert.ok(tout.includes(`${fevrier.reduce((t, s) => t + s.energie, 0).toFixed(2)} kWh`))
  })

  it('costs 2.00 for 10 kWh at 0.2', async () => {
    const dix = historique([{ index: 0, debut: '2025-05-02 10:00:00', fin: '2025-05-02 11:00:00', energie: 10.0 }])
    const autre = await navigateur.ouvrir()
    await connecter(autre, [GARAGE], { cmd_version: { valeur: VERSIONS }, cmd_statut: { valeur: STATUT_EN_CHARGE }, cmd_historique: { valeur: dix } })
    await autre.locator('.history-item').waitFor()
    await autre.fill('#prix', '0.2')
    assert.equal(await autre.locator('.cost-section .total-label').textContent(), 'COÛT TOTAL ESTIMÉ (0.2€/kWh)')
    assert.equal(await autre.locator('.cost-section .total-value').textContent(), '2.00 €')
    await autre.close()
  })

  it('names the document after the station and the period while printing, then restores the title', async () => {
    await page.evaluate(() => {
      window.print = () => window.__titres.push(document.title)
      window.__titres = []
    })
    await page.click('.filter-pills button:text-is("mars 2025")')
    await page.click('.btn-export')
    await page.click('.filter-pills button:text-is("Tous")')
    await page.waitForFunction(() => document.title === 'Zelvo Zoza rapport')
    await page.click('.btn-export')
    await page.waitForFunction(() => document.title === 'Zelvo Zoza rapport')
    assert.deepEqual(await page.evaluate(() => window.__titres), ['Rapport - Garage - mars 2025', 'Rapport - Garage - Complet'])
  })
})
