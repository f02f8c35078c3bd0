// The dashboard in narrow windows. Screenshots are kept in the output folder for a person to look at.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { join } from 'node:path'
import { demarrer, SORTIE } from './support/navigateur.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique, sessionsSur } from './support/donnees.mjs'

const HISTOIRE = historique(sessionsSur(['2025-02', '2025-03'], 12))

describe('narrow windows', () => {
  let navigateur
  before(async () => (navigateur = await demarrer()))
  after(() => navigateur.arreter())

  for (const [largeur, sens, boutonAuDessus] of [
    [800, 'row', false],
    [700, 'column', false],
    [500, 'column', true],
  ]) {
    it(`lays the dashboard out for a window ${largeur}px wide`, async () => {
      const page = await navigateur.ouvrir({ largeur, hauteur: 900 })
      await connecter(page, [GARAGE], {
        cmd_version: { valeur: VERSIONS },
        cmd_statut: { valeur: STATUT_EN_CHARGE },
        cmd_historique: { valeur: HISTOIRE },
      })
      await page.locator('.history-item').first().waitFor()
      await page.screenshot({ path: join(SORTIE, `tableau-${largeur}.png`) })

      assert.equal(await page.$eval('.info-row', (e) => getComputedStyle(e).flexDirection), sens)
      const bouton = await page.locator('.btn-logout').boundingBox()
      const titre = await page.locator('.dash-title-group h1').boundingBox()
      const entete = await page.locator('.dash-header').boundingBox()
      assert.equal(bouton.y + bouton.height <= titre.y, boutonAuDessus)
      // The leave button keeps to the right edge in every width.
      assert.ok(Math.abs(bouton.x + bouton.width - (entete.x + entete.width)) < 1)
      await page.close()
    })
  }

  // The window opens at 800×600: the sessions come before the report's settings and the chart.
  // Fourteen months of history: fifteen pills, more than a line holds.
  const QUATORZE_MOIS = Array.from({ length: 14 }, (_, i) => `${2025 + Math.floor(i / 12)}-${String((i % 12) + 1).padStart(2, '0')}`)
  for (const [largeur, hauteur, mois] of [
    [800, 600, ['2025-01', '2025-02', '2025-03']],
    [800, 600, QUATORZE_MOIS],
    [1280, 800, QUATORZE_MOIS],
  ]) {
    it(`shows the first session without scrolling in a window of ${largeur}×${hauteur}, ${mois.length} months of history, for a month and a year`, async () => {
      const page = await navigateur.ouvrir({ largeur, hauteur })
      await connecter(page, [GARAGE], {
        cmd_version: { valeur: VERSIONS },
        cmd_statut: { valeur: STATUT_EN_CHARGE },
        cmd_historique: { valeur: historique(sessionsSur(mois, 30)) },
      })
      await page.locator('.history-item').first().waitFor()
      await page.fill('#prix', '0.2516')
      for (const [vue, choisir] of [
        ['mois', async () => {}],
        ['annee', () => page.selectOption('.period-year', '2025')],
      ]) {
        await choisir()
        // Transitions run to their end for the picture.
        await page.screenshot({ path: join(SORTIE, `tableau-${vue}-${mois.length}mois-${largeur}x${hauteur}.png`), animations: 'disabled' })
        const ligne = await page.locator('.history-item').first().boundingBox()
        assert.equal(await page.$eval('.content', (c) => c.scrollTop), 0)
        // Every pill stays within reach: the last one scrolled to, the first one back.
        for (const pilule of ['.filter-pills button >> nth=-1', '.filter-pills button >> nth=0']) {
          await page.focus(pilule)
          const boite = await page.locator(pilule).boundingBox()
          assert.ok(boite.x >= 0 && boite.x + boite.width <= largeur, `${pilule} at ${boite.x}`)
        }
        assert.ok(ligne.y + ligne.height <= hauteur, `${vue}: first row ends at ${ligne.y + ligne.height}px`)
      }
      await page.close()
    })
  }
})
