// Debian's Chromium driven by playwright-core (taken from the page project's node_modules), with a fresh
// profile, serving the built page, and pages that get the stand-in channel.
import { createRequire } from 'node:module'
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { servirPage } from './serveur.mjs'
import * as canal from './faux-canal.mjs'

const exiger = createRequire(new URL('../../../ui/package.json', import.meta.url))
const { chromium } = exiger('playwright-core')

/** Where pictures and PDFs are kept for a person to look at. */
export const SORTIE = process.env.UI_TEST_OUTPUT || fileURLToPath(new URL('../output/', import.meta.url))
mkdirSync(SORTIE, { recursive: true })

/** Starts Chromium; `fuseau` sets the desktop's time zone (an IANA name), else the machine's is kept. */
export async function demarrer({ fuseau } = {}) {
  const profil = mkdtempSync(join(tmpdir(), 'zelvo-ui-'))
  const serveur = await servirPage()
  const contexte = await chromium.launchPersistentContext(profil, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    locale: 'fr-FR',
    ...(fuseau ? { timezoneId: fuseau } : {}),
    viewport: { width: 1200, height: 800 },
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  })
  return {
    url: serveur.url,
    /**
     * A new page showing the picker, with the stand-in channel and a log of what the page reports.
     * `avantChargement(page)` runs before the page is loaded (a script of the test's to run first).
     */
    async ouvrir({ largeur = 1200, hauteur = 800, avantChargement } = {}) {
      const page = await contexte.newPage()
      page.journal = { console: [], dialogues: [], erreurs: [] }
      page.on('console', (m) => page.journal.console.push(`${m.type()}: ${m.text()}`))
      page.on('pageerror', (e) => page.journal.erreurs.push(String(e)))
      // Resolves once the page has written a console line holding `fragment`, now or before.
      page.attendreConsole = async (fragment) => {
        if (page.journal.console.some((l) => l.includes(fragment))) return
        await page.waitForEvent('console', (m) => m.text().includes(fragment))
      }
      page.on('dialog', (d) => {
        page.journal.dialogues.push(d.message())
        d.dismiss().catch(() => {})
      })
      await page.setViewportSize({ width: largeur, height: hauteur })
      await canal.installer(page)
      await avantChargement?.(page)
      await page.goto(serveur.url)
      // The picker's markup is in the built page: it is the script's once window.invoke is set.
      await page.waitForFunction(() => typeof window.invoke === 'function')
      await page.locator('.view-scan').waitFor()
      return page
    },
    async arreter() {
      await contexte.close()
      await serveur.fermer()
      rmSync(profil, { recursive: true, force: true })
    },
  }
}

/**
 * Waits until the page's transitions and animations in flight have ended (the views fade in), looping
 * while new ones start. One that is cancelled (a class changed under it) is over too: its `finished`
 * rejects, which is not a failure. Endless ones (a spinner) are left alone. With `focus`, only the
 * focused element's own.
 */
export const animationsFinies = (page, { focus = false } = {}) =>
  page.evaluate(async (duFocus) => {
    for (let tour = 0; tour < 50; tour++) {
      const source = duFocus ? document.activeElement : document
      const enCours = (source?.getAnimations() ?? []).filter(
        (a) => a.playState !== 'finished' && a.effect?.getTiming().iterations !== Infinity,
      )
      if (enCours.length === 0) return
      await Promise.allSettled(enCours.map((a) => a.finished))
    }
  }, focus)
