// The printed charge report: what reaches paper, rows kept whole, the totals and the document title.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { demarrer, SORTIE } from './support/navigateur.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique, sessionsSur } from './support/donnees.mjs'
import { remplirReglages } from './support/reglages.mjs'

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
// Amounts in whole hundredths (energies of one or two decimals), written as the page writes them.
const centiemes = (x) => Math.round(x * 100)
const ecrit = (c) => `${Math.floor(c / 100)}.${String(c % 100).padStart(2, '0')}`
// Cents of an energy at a price, both in hundredths, rounded half up (amounts here are positive).
const cout = (kwh100, prix100) => Math.floor((kwh100 * prix100 + 50) / 100)
const AUJOURDHUI = `Édité le ${new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'long', year: 'numeric' }).format(new Date())}`
const uneLigne = (texte) => texte.replace(/\s+/g, ' ')
const LEGENDE =
  "⚠️ Horloge de la borne incorrecte : le début de ces sessions n'est pas daté de façon fiable ; elles sont classées dans le mois estimé."
const NOTE =
  'Énergie de chaque session arrondie à 0.1 kWh ; les sous-totaux et le total additionnent les énergies exactes relevées par la borne (au centième de kWh).'
// Hundredths of a kWh rounded half up to the tenth a row prints, in hundredths.
const ligneKwh = (kwh100) => Math.floor((kwh100 + 5) / 10) * 10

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
    const identite = [AUJOURDHUI, `${SESSIONS.length} sessions`, 'Prix du kWh : 0.25 €'].join(' · ')
    for (const attendu of ['Rapport de charge', 'GARAGE', GARAGE.id, 'Historique Complet', identite, 'Sessions de charge', 'CONSOMMATION TOTALE', 'COÛT TOTAL ESTIMÉ (0.25€/kWh)', 'Fait le … — Signature :']) {
      assert.ok(tout.includes(attendu), attendu)
    }
    // The identity of the report heads its first page.
    assert.ok(pages[0].includes(identite) && pages[0].includes(GARAGE.id))
    for (const absent of ['Zelvo Zoza', 'Non connecté', 'Tableau de bord', 'Quitter la session', 'État du système', 'FW:', 'Tous', 'mars 2025', 'Prix du kWh (€)', 'Rapport PDF', "Afficher l'historique", 'Délai de réponse', '⚠', 'Conducteur', 'Véhicule', 'Employeur', 'Horloge']) {
      assert.ok(!tout.includes(absent), absent)
    }
    // Every row once, its time, its energy and its cost on the same line; the total cost is their sum.
    let sommeLignes = 0
    let sommeKwh = 0
    for (const s of SESSIONS) {
      const ou = pages.flatMap((p, i) => (p.includes(heureDe(s)) ? [i] : []))
      assert.equal(ou.length, 1, heureDe(s))
      const c = cout(centiemes(s.energie), 25)
      sommeLignes += c
      sommeKwh += ligneKwh(centiemes(s.energie))
      const ligne = pages[ou[0]].split('\n').find((l) => l.includes(heureDe(s)))
      assert.match(ligne, new RegExp(`\\${energieDe(s)}\\s+${ecrit(c)} €\\s*$`), `${heureDe(s)} page ${ou[0] + 1}`)
    }
    const total = SESSIONS.reduce((t, s) => t + centiemes(s.energie), 0)
    assert.ok(pages.at(-1).includes(`${ecrit(total)} kWh`))
    assert.ok(pages.at(-1).includes(`${ecrit(sommeLignes)} €`))
    assert.equal(uneLigne(tout).includes(NOTE), sommeKwh !== total)
  })

  it('prints a history across New Year: years, the clock legend, costs to the cent, driver and vehicle', async () => {
    const autre = await navigateur.ouvrir()
    await connecter(autre, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: {
        valeur: historique([
          { index: 0, debut: '2025-11-20 08:00:00', fin: '2025-11-20 09:10:00', energie: 16.34 },
          { index: 1, debut: '2025-12-31 22:00:00', fin: '2026-01-01 01:00:00', energie: 12.3 },
          { index: 2, debut: '2000-01-01 00:03:00', fin: '2026-01-05 10:00:00', energie: 7.25 },
          { index: 3, debut: '2000-01-01 00:10:00', fin: '2000-01-01 01:11:00', energie: 1.0 },
          { index: 4, debut: '2026-01-10 18:00:00', fin: '2026-01-10 21:00:00', energie: 22.05 },
        ]),
      },
    })
    await autre.locator('.history-item').first().waitFor()
    // Typed as a French user types it.
    await autre.locator('#prix').pressSequentially('0,25')
    await remplirReglages(autre, { '#champ-conducteur': 'Jeanne Martin', '#champ-vehicule': ' AB-123-CD ' })

    const imprimerPeriode = async (pilule, nom) => {
      await autre.click(`.filter-pills button:text-is("${pilule}")`)
      await autre.emulateMedia({ media: 'print' })
      const pages = await imprimer(autre, nom)
      await autre.emulateMedia({ media: 'screen' })
      return pages.join('\n')
    }

    // November alone: one year, no wrong clock, no legend; the row prints 16.3 kWh of 16.34: the note says why.
    const novembre = await imprimerPeriode('novembre 2025', 'rapport-novembre')
    assert.match(novembre, /20 Novembre\s+08:00/)
    for (const absent of ['Horloge', '⚠']) assert.ok(!novembre.includes(absent), absent)
    assert.ok(uneLigne(novembre).includes(NOTE))
    assert.ok(novembre.includes('4.09 €'))
    assert.ok(novembre.includes(`${AUJOURDHUI} · 1 session · Prix du kWh : 0.25 €`))

    const tout = await imprimerPeriode('Tous', 'rapport-nouvel-an')
    const lignes = tout.split('\n')
    const ligneDe = (heure) => uneLigne(lignes.find((l) => l.includes(heure)) ?? '').trim()
    assert.equal(ligneDe('08:00 — 09:10'), '20 Novembre 2025 08:00 — 09:10 1h 10m +16.3 kWh 4.09 €')
    assert.equal(ligneDe('22:00 — 01:00'), '31 Décembre 2025 22:00 — 01:00 3h 0m +12.3 kWh 3.08 €')
    assert.equal(ligneDe('Terminé à 10:00'), 'Janvier 2026 ⚠️ Terminé à 10:00 Durée inconnue +7.3 kWh 1.81 €')
    assert.equal(ligneDe('Session #3'), 'Janvier 2026 ⚠️ Session #3 1h 1m +1.0 kWh 0.25 €')
    assert.equal(ligneDe('18:00 — 21:00'), '10 Janvier 2026 18:00 — 21:00 3h 0m +22.1 kWh 5.51 €')
    const texte = uneLigne(tout)
    for (const attendu of [
      LEGENDE, 'Conducteur : Jeanne Martin', 'Véhicule (immatriculation) : AB-123-CD', GARAGE.id,
      `${AUJOURDHUI} · 5 sessions · Prix du kWh : 0.25 €`, 'COÛT TOTAL ESTIMÉ (0.25€/kWh)', '58.94 kWh', '14.74 €',
      'Fait le … — Signature :',
    ]) {
      assert.ok(texte.includes(attendu), attendu)
    }
    // 4.09 + 3.08 + 1.81 + 0.25 + 5.51 = 14.74; 16.3 + 12.3 + 7.3 + 1.0 + 22.1 = 59.0 printed over 58.94.
    assert.ok(texte.includes(NOTE))
    // The empty recipient field prints nothing.
    assert.ok(!texte.includes('Employeur'))

    // The sign prints at the size of the text and is not faded with the month name.
    await autre.emulateMedia({ media: 'print' })
    const signe = await autre.$eval('.date-error', (cellule) => {
      const opacite = (e) => (e === cellule.parentElement ? 1 : Number(getComputedStyle(e).opacity) * opacite(e.parentElement))
      const s = cellule.querySelector('.warning-clock')
      const mois = cellule.querySelector('.day-month')
      return { signe: opacite(s), mois: opacite(mois), taille: getComputedStyle(s).fontSize === getComputedStyle(mois).fontSize }
    })
    await autre.emulateMedia({ media: 'screen' })
    assert.deepEqual(signe, { signe: 1, mois: 0.6, taille: true })

    // January holds the wrong-clock rows (legend) and the New Year's Eve charge, filed under its end;
    // 3.08 + 1.81 + 0.25 + 5.51 = 10.65 €, and 12.3 + 7.3 + 1.0 + 22.1 = 42.7 printed over 42.60 kWh.
    const janvier = uneLigne(await imprimerPeriode('janvier 2026', 'rapport-janvier'))
    assert.ok(janvier.includes(LEGENDE))
    assert.ok(janvier.includes('42.60 kWh') && janvier.includes('10.65 €'))
    assert.ok(janvier.includes(NOTE))
    await autre.close()
  })

  it('prints as the total cost the sum of the rows, and says why the energies do not add up', async () => {
    const autre = await navigateur.ouvrir()
    await connecter(autre, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: {
        valeur: historique([
          { index: 0, debut: '2025-03-01 08:00:00', fin: '2025-03-01 09:00:00', energie: 16.34 },
          { index: 1, debut: '2025-03-02 08:00:00', fin: '2025-03-02 09:00:00', energie: 12.3 },
        ]),
      },
    })
    await autre.locator('.history-item').nth(1).waitFor()
    await autre.fill('#prix', '0.25')
    assert.deepEqual(await autre.locator('.h-cout').allTextContents(), ['4.09 €', '3.08 €'])
    await autre.emulateMedia({ media: 'print' })
    const texte = uneLigne((await imprimer(autre, 'rapport-arrondi')).join('\n'))
    await autre.emulateMedia({ media: 'screen' })
    // 4.09 + 3.08, where the exact cost of 28.64 kWh would be 7.16; the rows print 16.3 + 12.3 = 28.6 kWh.
    assert.ok(texte.includes('28.64 kWh') && texte.includes('7.17 €'))
    assert.ok(texte.includes(NOTE))
    assert.ok(!texte.includes('Montants par session'))
    await autre.close()
  })

  it('prints one month without a cost item when the price is 0, empty or not a number', async () => {
    await page.click('.filter-pills button:text-is("février 2025")')
    // "1e400" read as a number would be an endless price.
    for (const prix of ['0', '', '-', '1e', '1e400', '2e-1']) {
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
    // Without a price: no row cost and no price in the header.
    assert.ok(!tout.includes('€'))
    assert.ok(tout.includes(`${AUJOURDHUI} · 40 sessions\n`))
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

  it('names the document with the station name made fit for a file name, as the CSV file is named', async () => {
    const mars = historique([{ index: 0, debut: '2025-03-02 10:00:00', fin: '2025-03-02 11:00:00', energie: 10.0 }])
    for (const [nom, titre] of [
      ['Garage/Box 2', 'Rapport - Garage_Box 2 - mars 2025'],
      ['../../etc', 'Rapport - _.._etc - mars 2025'],
      ['.cache', 'Rapport - cache - mars 2025'],
      ['C:\\borne*?', 'Rapport - C__borne__ - mars 2025'],
      ['  ', 'Rapport - Borne - mars 2025'],
    ]) {
      const autre = await navigateur.ouvrir()
      await connecter(autre, [{ ...GARAGE, nom }], { cmd_version: { valeur: VERSIONS }, cmd_statut: { valeur: STATUT_EN_CHARGE }, cmd_historique: { valeur: mars } })
      await autre.locator('.history-item').waitFor()
      await autre.evaluate(() => {
        window.__titres = []
        window.print = () => window.__titres.push(document.title)
      })
      await autre.click('.btn-export')
      await autre.waitForFunction(() => window.__titres.length === 1)
      assert.deepEqual(await autre.evaluate(() => window.__titres), [titre], nom)
      await autre.close()
    }
  })
})
