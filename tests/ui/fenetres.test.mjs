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
      const titre = await page.locator('.dash-title-group h2').boundingBox()
      const entete = await page.locator('.dash-header').boundingBox()
      assert.equal(bouton.y + bouton.height <= titre.y, boutonAuDessus)
      // The leave button keeps to the right edge in every width.
      assert.ok(Math.abs(bouton.x + bouton.width - (entete.x + entete.width)) < 1)
      await page.close()
    })
  }
})
