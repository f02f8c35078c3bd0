// The report's settings panel and the sessions of another vehicle, worked with the keyboard, on screen,
// on paper and in the CSV.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { demarrer, SORTIE } from './support/navigateur.mjs'
import { reponsesAuto } from './support/faux-canal.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique } from './support/donnees.mjs'

const texte = (page, selecteur) => page.locator(selecteur).textContent()
const uneLigne = (t) => t.replace(/\s+/g, ' ')
const actif = (page) =>
  page.evaluate(() => {
    const e = document.activeElement
    return { id: e.id, classe: e.className, balise: e.tagName, dansPanneau: Boolean(e.closest('dialog')) }
  })
const panneauOuvert = (page) => page.$eval('.reglages-panneau', (d) => d.open)

/** Prints to PDF in `nom`.pdf and gives its text on one line. */
async function imprimer(page, nom) {
  await page.emulateMedia({ media: 'print' })
  const fichier = join(SORTIE, `${nom}.pdf`)
  writeFileSync(fichier, await page.pdf({ format: 'A4', margin: { top: '1cm', bottom: '1cm', left: '1cm', right: '1cm' } }))
  await page.emulateMedia({ media: 'screen' })
  execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', '-singlefile', fichier, join(SORTIE, `${nom}-page1`)])
  return uneLigne(execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8' }))
}

/** Presses Tab until the focus is on `selecteur`; fails if it never gets there. */
async function tabulerJusqua(page, selecteur, touche = 'Tab') {
  for (let i = 0; i < 60; i++) {
    if (await page.evaluate((s) => document.activeElement?.matches(s), selecteur)) return
    await page.keyboard.press(touche)
  }
  assert.fail(`${selecteur} never takes the focus`)
}

const MARS = historique([
  { index: 0, debut: '2025-03-05 14:30:00', fin: '2025-03-05 16:45:00', energie: 16.34 },
  { index: 1, debut: '2025-03-08 18:00:00', fin: '2025-03-08 19:30:00', energie: 12.3 },
  { index: 2, debut: '2025-03-12 21:00:00', fin: '2025-03-13 01:00:00', energie: 22.05 },
])

describe('the report settings panel', () => {
  let navigateur, page
  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir({ largeur: 1280, hauteur: 800 })
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: MARS },
    })
    await page.locator('.history-item').first().waitFor()
  })
  after(() => navigateur.arreter())

  it('opens, is filled and closes with the keyboard alone; the paper carries what it holds', async () => {
    assert.equal(await panneauOuvert(page), false)
    assert.equal(await texte(page, '#reglages-resume'), 'Le rapport imprimé portera : Aucun réglage')
    assert.equal(await page.getAttribute('.btn-reglages', 'aria-describedby'), 'reglages-resume')

    await page.locator('body').focus()
    await tabulerJusqua(page, '#prix')
    await page.keyboard.type('0,2516')
    await tabulerJusqua(page, '.btn-reglages')
    await page.keyboard.press('Enter')
    assert.equal(await panneauOuvert(page), true)
    assert.equal((await actif(page)).id, 'champ-conducteur')
    for (const [id, valeur] of [
      ['champ-conducteur', 'Jeanne Martin'],
      ['champ-vehicule', 'AB-123-CD'],
      ['champ-destinataire', 'Société Durand'],
      ['km-debut', '12000'],
      ['km-fin', '12 850'],
    ]) {
      assert.equal((await actif(page)).id, id)
      await page.keyboard.type(valeur)
      await page.keyboard.press('Tab')
    }
    // A Base tariff for each price: "Ajouter un tarif" gives the new tariff's date the focus, then its
    // option (Base, as given), its price, its supplier (left empty), and the button again.
    for (const [depuis, prix] of [
      ['1 février 2025', '0,2016'],
      ['10 mars 2025', '0.2516'],
    ]) {
      assert.equal((await actif(page)).id, 'tarif-ajouter')
      await page.keyboard.press('Enter')
      const id = (await actif(page)).id.replace(/-depuis$/, '')
      assert.match(id, /^tarif-\d+$/)
      await page.keyboard.type(depuis)
      for (const suivant of ['option', 'prix-base']) {
        await page.keyboard.press('Tab')
        assert.equal((await actif(page)).id, `${id}-${suivant}`)
      }
      await page.keyboard.type(prix)
      await page.keyboard.press('Tab')
      assert.equal((await actif(page)).id, `${id}-fournisseur`)
      await page.keyboard.press('Tab')
    }
    assert.equal((await actif(page)).id, 'tarif-ajouter')
    // Each tariff added is said, not shown.
    const annonce = page.locator('.tarifs p[aria-live]', { hasText: 'Tarif 2 ajouté.' })
    assert.ok((await annonce.boundingBox()).width <= 1, 'the announcement is not shown')
    // The keyboard stays in the panel while it is open.
    for (let i = 0; i < 12; i++) {
      await page.keyboard.press('Tab')
      const ou = await actif(page)
      // (The body stands for the browser's own controls, which a page cannot hold.)
      assert.ok(ou.dansPanneau || ou.balise === 'BODY', `focus left the panel for ${ou.balise} ${ou.id} ${ou.classe}`)
    }
    await page.keyboard.press('Escape')
    assert.equal(await panneauOuvert(page), false)
    assert.match((await actif(page)).classe, /btn-reglages/)
    assert.equal(
      await texte(page, '#reglages-resume'),
      'Le rapport imprimé portera : Jeanne Martin · AB-123-CD · Société Durand · 12000 → 12850 km · 2 tarifs : Base',
    )
    await page.screenshot({ path: join(SORTIE, 'reglages-ferme.png') })

    // "Fermer" closes it too, and the focus comes back the same way.
    await page.keyboard.press('Space')
    assert.equal(await panneauOuvert(page), true)
    await page.screenshot({ path: join(SORTIE, 'reglages-ouvert.png') })
    await tabulerJusqua(page, '.btn-fermer')
    await page.keyboard.press('Enter')
    assert.equal(await panneauOuvert(page), false)
    assert.match((await actif(page)).classe, /btn-reglages/)

    const papier = await imprimer(page, 'rapport-reglages')
    for (const attendu of [
      'Conducteur : Jeanne Martin',
      'Véhicule (immatriculation) : AB-123-CD',
      'Employeur / destinataire : Société Durand',
      'Kilométrage : 12000 km → 12850 km (850 km parcourus)',
      'COÛT TOTAL ESTIMÉ (prix datés)',
      'Prix appliqués',
      'À partir du 1 février 2025 : 0.2016 €/kWh — 2 sessions, 28.64 kWh',
      'À partir du 10 mars 2025 : 0.2516 €/kWh — 1 session, 22.05 kWh',
      // 3.29 + 2.48 + 5.55
      '11.32 €',
    ]) {
      assert.ok(papier.includes(attendu), attendu)
    }
    for (const absent of ['Réglages du rapport', 'Fermer', 'Aucun réglage', 'Exclure']) assert.ok(!papier.includes(absent), absent)
  })

  it('names a wrong odometer in the panel and on the dashboard, and prints nothing until it is mended', async () => {
    await page.evaluate(() => {
      window.__impressions = 0
      window.print = () => window.__impressions++
    })
    await page.click('.btn-reglages')
    await page.fill('#km-fin', '11500')
    const raison = "Le kilométrage de fin est inférieur au kilométrage de début : corrigez l'un des deux."
    assert.equal(await texte(page, '#km-erreur'), raison)
    assert.equal(await page.getAttribute('#km-erreur', 'role'), 'alert')
    assert.equal(await page.getAttribute('#km-fin', 'aria-invalid'), 'true')
    await page.keyboard.press('Escape')
    assert.match(await texte(page, '#reglages-resume'), /⚠️ kilométrage à corriger/)
    await page.click('.btn-export')
    assert.equal(await texte(page, '.action-refus'), raison)
    assert.equal(await page.evaluate(() => window.__impressions), 0)

    await page.click('.btn-reglages')
    await page.fill('#km-fin', '12850')
    assert.equal(await texte(page, '#km-erreur'), '')
    await page.keyboard.press('Escape')
    assert.equal(await texte(page, '.action-refus'), '')
    await page.click('.btn-export')
    await page.waitForFunction(() => window.__impressions === 1)
  })
})

describe('sessions of another vehicle', () => {
  let navigateur
  before(async () => (navigateur = await demarrer()))
  after(() => navigateur.arreter())

  it('leaves one out with the keyboard: set apart on screen, counted nowhere, named on paper, marked in the CSV', async () => {
    const page = await navigateur.ouvrir({ largeur: 1280, hauteur: 800 })
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: MARS },
    })
    await page.locator('.history-item').nth(2).waitFor()
    await page.fill('#prix', '0.25')
    const boutons = await page.$$eval('.btn-exclure', (bs) => bs.map((b) => [b.getAttribute('aria-label'), b.getAttribute('aria-pressed'), b.textContent.trim()]))
    assert.deepEqual(boutons, [
      ['Exclure la session du 5 mars (14:30 — 16:45)', 'false', 'Exclure'],
      ['Exclure la session du 8 mars (18:00 — 19:30)', 'false', 'Exclure'],
      ['Exclure la session du 12 mars (21:00 — 01:00)', 'false', 'Exclure'],
    ])

    await page.focus('.btn-exclure >> nth=1')
    await page.keyboard.press('Space')
    const ligne = page.locator('.history-item').nth(1)
    assert.equal(await page.getAttribute('.btn-exclure >> nth=1', 'aria-pressed'), 'true')
    // Set apart by words and a struck energy, not by colour alone; its cost gives way to the words.
    assert.equal(await ligne.locator('.h-exclue').textContent(), 'Exclue')
    assert.equal(await ligne.locator('.h-cout').count(), 0)
    assert.equal(await ligne.locator('.h-energy').evaluate((e) => getComputedStyle(e).textDecorationLine), 'line-through')
    assert.deepEqual(await page.locator('.h-cout').allTextContents(), ['4.09 €', '5.51 €'])
    await page.screenshot({ path: join(SORTIE, 'session-exclue.png') })

    const papier = await imprimer(page, 'rapport-exclusion')
    for (const attendu of [
      '2 sessions',
      '1 session exclue du rapport (non comptée) : 8 mars (18:00 — 19:30).',
      '38.39 kWh',
      '9.60 €',
    ]) {
      assert.ok(papier.includes(attendu), attendu)
    }
    assert.ok(!papier.includes('18:00 — 19:30 1h 30m'), 'the left-out row is not printed')
    assert.ok(!papier.includes('3.08 €'))

    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.click('.btn-csv')])
    const lignes = readFileSync(await telechargement.path(), 'utf8').slice(1).split('\r\n')
    assert.deepEqual(lignes.slice(1, 4).map((l) => l.split(';').slice(-4).join(';')), ['4,09;non;non;borne', ';non;oui;borne', '5,51;non;non;borne'])

    // Turned back in: it counts again.
    await page.keyboard.press('Escape')
    await page.focus('.btn-exclure >> nth=1')
    await page.keyboard.press('Enter')
    assert.equal(await page.getAttribute('.btn-exclure >> nth=1', 'aria-pressed'), 'false')
    assert.deepEqual(await page.locator('.h-cout').allTextContents(), ['4.09 €', '3.08 €', '5.51 €'])
    assert.equal(await texte(page, '.total-value >> nth=1'), '12.68 €')
    await page.close()
  })

  it('forgets the choices when the session is left', async () => {
    const page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: MARS },
    })
    await page.locator('.history-item').nth(2).waitFor()
    await page.click('.btn-exclure >> nth=0')
    assert.equal(await page.locator('.history-item.is-excluded').count(), 1)
    await reponsesAuto(page, { cmd_deconnecter: { valeur: null } })
    await page.click('.btn-logout')
    await page.locator('.view-scan').waitFor()
    await page.click('.borne-card')
    await page.locator('.history-item').nth(2).waitFor()
    assert.equal(await page.locator('.history-item.is-excluded').count(), 0)
    assert.equal(await page.locator('.btn-exclure[aria-pressed="true"]').count(), 0)
    await page.close()
  })
})
