// The station picker and the connection step, against the stand-in channel.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { animationsFinies, demarrer, SORTIE } from './support/navigateur.mjs'
import { appels, attendreAppel, echouer, reussir } from './support/faux-canal.mjs'
import { GARAGE } from './support/donnees.mjs'

const VERT = 'rgb(149, 193, 31)'
const GRIS = 'rgb(134, 134, 134)'

// What the focus ring looks like: solid, 3px, and at 3:1 at least against the background it is drawn
// over, which is what the same pixels show without the focus (white around the green button, the grey of
// the price's box).
const RING_LISIBLE = { style: 'solid', largeur: '3px', contrasteFond: true }

/** The focused element's name (a field's label, a card's station) and its ring, once its transitions end. */
async function anneau(page) {
  await animationsFinies(page, { focus: true })
  return page.evaluate(() => {
    const lire = (c) => {
      const [r, g, b, a = 1] = c.match(/[\d.]+/g).map(Number)
      return { rgb: [r, g, b], a }
    }
    const luminance = ({ rgb }) => {
      const [r, g, b] = rgb.map((v) => v / 255).map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4))
      return 0.2126 * r + 0.7152 * g + 0.0722 * b
    }
    const contraste = (x, y) => {
      const [h, b] = [luminance(x), luminance(y)].sort((p, q) => q - p)
      return (h + 0.05) / (b + 0.05)
    }
    const e = document.activeElement
    let fond = e.parentElement
    while (fond && lire(getComputedStyle(fond).backgroundColor).a === 0) fond = fond.parentElement
    const s = getComputedStyle(e)
    const anneau = lire(s.outlineColor)
    return {
      nom: (e.labels?.[0] ?? e.querySelector('.borne-nom') ?? e).textContent.trim(),
      style: s.outlineStyle,
      largeur: s.outlineWidth,
      contrasteFond: contraste(anneau, fond ? lire(getComputedStyle(fond).backgroundColor) : lire('rgb(255,255,255)')) >= 3,
    }
  })
}

const texte = (page, selecteur) => page.locator(selecteur).textContent()
const nombre = (page, selecteur) => page.locator(selecteur).count()
const nomsAppeles = async (page) => (await appels(page)).map((a) => a.name)

describe('station picker', () => {
  let navigateur
  before(async () => (navigateur = await demarrer()))
  after(() => navigateur.arreter())

  it('is painted from the built page itself, then taken over by the script rather than drawn again', async () => {
    const html = await (await fetch(navigateur.url)).text()
    assert.match(html, /<button[^>]*class="btn-main"[^>]*>(<!---->)?Rechercher<\/button>/)
    assert.doesNotMatch(html, /rel="stylesheet"/, 'its styles are in the page: nothing to fetch before the paint')
    const page = await navigateur.ouvrir({
      // The button as the HTML parser makes it, before any script of the page runs.
      avantChargement: (p) => p.addInitScript(() => {
        new MutationObserver((_, observateur) => {
          const bouton = document.querySelector('.btn-main')
          if (!bouton) return
          window.boutonDuHtml = bouton
          observateur.disconnect()
        }).observe(document, { childList: true, subtree: true })
      }),
    })
    assert.equal(await page.evaluate(() => window.boutonDuHtml === document.querySelector('.btn-main')), true)
    assert.deepEqual(page.journal.console.filter((l) => /hydrat|mismatch/i.test(l)), [])
    await page.click('.btn-main')
    await reussir(page, await attendreAppel(page, 'cmd_scanner'), [])
    await page.close()
  })

  it('starts without a connection and lists one card per station, with the signal in colour', async () => {
    const page = await navigateur.ouvrir()
    assert.equal(await page.title(), 'Zelvo Zoza rapport')
    assert.equal(await texte(page, '.connection-status'), 'Non connecté ')
    assert.equal(await texte(page, '.btn-main'), 'Rechercher')

    await page.click('.btn-main')
    const scan = await attendreAppel(page, 'cmd_scanner')
    // Busy, and still named by its text: it stays enabled for the focus, which it keeps.
    const etatBouton = () =>
      page.$eval('.btn-main', (b) => [b.getAttribute('aria-disabled'), b.getAttribute('aria-busy'), b.textContent, !!b.querySelector('.loader'), b === document.activeElement])
    assert.deepEqual(await etatBouton(), ['true', 'true', 'Rechercher', true, true])
    // A second press while the search runs does nothing.
    await page.click('.btn-main', { force: true })
    assert.deepEqual(await nomsAppeles(page), ['cmd_scanner'])

    const bornes = [
      GARAGE,
      { id: '11:22:33:44:55:66', nom: 'DALVEK-2', rssi: -70 },
      { id: '11:22:33:44:55:77', nom: 'ZARO 3', rssi: 0 },
      { id: '11:22:33:44:55:88', nom: 'BLE sans signal', rssi: null },
    ]
    await reussir(page, scan, bornes)
    await page.locator('.borne-card').nth(3).waitFor()
    assert.deepEqual(await etatBouton(), ['false', 'false', 'Rechercher', false, false])

    const cartes = await page.$$eval('.borne-card', (cs) =>
      cs.map((c) => ({
        nom: c.querySelector('.borne-nom').textContent,
        id: c.querySelector('.borne-id').textContent,
        icone: c.querySelector('.borne-icon-container .icon').textContent,
        rssi: c.querySelector('.borne-rssi').textContent,
        couleur: getComputedStyle(c.querySelector('.borne-rssi')).color,
        fleche: c.querySelector('.arrow').textContent,
      })),
    )
    assert.deepEqual(cartes, [
      { nom: 'Garage', id: GARAGE.id, icone: '🔌', rssi: '-65 dBm ', couleur: VERT, fleche: '→' },
      { nom: 'DALVEK-2', id: '11:22:33:44:55:66', icone: '🔌', rssi: '-70 dBm ', couleur: GRIS, fleche: '→' },
      { nom: 'ZARO 3', id: '11:22:33:44:55:77', icone: '🔌', rssi: '0 dBm ', couleur: GRIS, fleche: '→' },
      { nom: 'BLE sans signal', id: '11:22:33:44:55:88', icone: '🔌', rssi: ' dBm ', couleur: GRIS, fleche: '→' },
    ])
    await page.screenshot({ path: `${SORTIE}/recherche.png` })
    await page.close()
  })

  it('says what to check when a search finds nothing, until the next search', async () => {
    const page = await navigateur.ouvrir()
    await page.click('.btn-main')
    await reussir(page, await attendreAppel(page, 'cmd_scanner'), [])
    await page.locator('.btn-main:not([disabled])').waitFor()
    assert.equal(await nombre(page, '.borne-grid'), 0)
    assert.equal(await nombre(page, '.toast'), 0)
    assert.equal(
      await texte(page, '.recherche-vide'),
      'Aucune borne trouvée. Vérifiez que la borne est sous tension et à portée, puis relancez la recherche.',
    )
    // The next search takes the text away; one that fails shows its toast instead.
    await page.click('.btn-main')
    await echouer(page, await attendreAppel(page, 'cmd_scanner', 2), 'Erreur scan : adaptateur absent')
    await page.locator('.toast.error').waitFor()
    assert.equal(await nombre(page, '.recherche-vide'), 0)
    await page.close()
  })

  it('opens a card from the keyboard, names it by its text, and rings what has the focus on every background', async () => {
    const page = await navigateur.ouvrir()
    const autre = { id: '11:22:33:44:55:66', nom: 'DALVEK-2', rssi: null }
    await page.keyboard.press('Tab')
    assert.equal(await page.evaluate(() => document.activeElement.className), 'btn-main')
    const boutonRecherche = await anneau(page)
    await page.keyboard.press('Enter')
    await reussir(page, await attendreAppel(page, 'cmd_scanner'), [GARAGE, autre])
    await page.locator('.borne-card').nth(1).waitFor()

    // A card is a button named by what it shows, in that order; the plug and the arrow are not read.
    assert.equal(
      await page.locator('.borne-grid').ariaSnapshot(),
      ['- button "Garage 0A:1B:2C:3D:4E:5F -65 dBm"', '- button "DALVEK-2 11:22:33:44:55:66 dBm"'].join('\n'),
    )
    assert.equal(await nombre(page, '.borne-card h1, .borne-card h2, .borne-card h3'), 0)
    // The answer took the focus to the first card; Tab goes on to the next.
    const premiere = await anneau(page)
    await page.keyboard.press('Tab')
    const seconde = await anneau(page)
    for (const [nom, vu] of [['Rechercher', boutonRecherche], ['Garage', premiere], ['DALVEK-2', seconde]]) {
      assert.deepEqual(vu, { ...RING_LISIBLE, nom }, nom)
    }
    await page.keyboard.press('Shift+Tab')

    await page.keyboard.press('Space')
    await echouer(page, await attendreAppel(page, 'cmd_connecter'), 'Borne introuvable')
    await page.locator('.toast.error').waitFor()
    await page.keyboard.press('Enter')
    await reussir(page, await attendreAppel(page, 'cmd_connecter', 2), null)
    await page.locator('.view-dashboard').waitFor()
    const connexions = (await appels(page)).filter((a) => a.name === 'cmd_connecter').map((a) => a.args)
    assert.deepEqual(connexions, [{ borneId: GARAGE.id }, { borneId: GARAGE.id }])

    // On the dashboard every button, pill and field shows the ring when reached with Tab, on its own
    // background (the price's grey box, the period's pill, the page).
    await reussir(page, await attendreAppel(page, 'cmd_historique'), {
      total_enregistrements: 1, enregistrements_paquet: 1,
      entrees: [{ index: 0, debut: '2025-03-05 10:00:00', fin: '2025-03-05 11:00:00', energie: 2 }],
    })
    await page.locator('.history-footer').waitFor()
    const vus = []
    // Enough steps for every control: the period's date fields take one step per part of the date.
    for (let i = 0; i < 30; i++) {
      await page.keyboard.press('Tab')
      // Past the last control the focus leaves the page for a step.
      if (await page.evaluate(() => document.activeElement === document.body)) continue
      const vu = await anneau(page)
      vus.push(vu.nom)
      assert.deepEqual(vu, { ...RING_LISIBLE, nom: vu.nom }, vu.nom)
    }
    for (const attendu of ['Quitter la session', 'Tous', 'mars 2025', 'Prix du kWh (€) :', 'Rapport PDF du mois sélectionné', "Afficher l'historique complet"]) {
      assert.ok(vus.includes(attendu), `${attendu} in ${vus.join(' | ')}`)
    }
    await page.close()
  })

  it('shows a failed search in the toast until the next search starts', async () => {
    const page = await navigateur.ouvrir()
    await page.click('.btn-main')
    await echouer(page, await attendreAppel(page, 'cmd_scanner'), 'Erreur scan : adaptateur absent')
    await page.locator('.toast.error').waitFor()
    assert.equal(await texte(page, '.toast.error'), '⚠️ Erreur scan : adaptateur absent')
    assert.equal(await nombre(page, '.borne-grid'), 0)

    await page.click('.btn-main')
    await attendreAppel(page, 'cmd_scanner', 2)
    await page.locator('.toast').waitFor({ state: 'detached' })
    await page.close()
  })

  it('keeps the picker after a failed connection, the card back to its resting look', async () => {
    const page = await navigateur.ouvrir()
    await page.click('.btn-main')
    await reussir(page, await attendreAppel(page, 'cmd_scanner'), [GARAGE])
    await page.click('.borne-card')
    const connexion = await attendreAppel(page, 'cmd_connecter')
    assert.equal(await nombre(page, '.borne-card.is-loading .mini-loader'), 1)
    assert.equal(await nombre(page, '.borne-card .icon'), 0)

    await echouer(page, connexion, 'Borne introuvable')
    await page.locator('.toast.error').waitFor()
    assert.equal(await texte(page, '.toast.error'), '⚠️ Borne introuvable')
    assert.equal(await nombre(page, '.view-scan'), 1)
    assert.equal(await nombre(page, '.borne-card.is-loading'), 0)
    assert.equal(await texte(page, '.borne-card .icon'), '🔌')
    await page.close()
  })

  it("fetches the dashboard's files once the picker has painted, and runs them when a station is being connected", async () => {
    const page = await navigateur.ouvrir()
    const recus = () => page.evaluate(() => performance.getEntriesByType('resource').map((r) => new URL(r.name).pathname))
    // Running the dashboard's chunk is what puts its style sheet in the page.
    const styleDuTableau = () => nombre(page, 'link[rel="stylesheet"][href*="/TableauDeBord-"]')
    await page.waitForFunction(() =>
      performance.getEntriesByType('resource').some((r) => /\/TableauDeBord-[^/]*\.css$/.test(r.name)),
    )
    const avant = await recus()
    for (const fichier of [/\/TableauDeBord-[^/]*\.js$/, /\/tarifs-[^/]*\.js$/, /\/rapport-[^/]*\.js$/]) {
      assert.ok(avant.some((c) => fichier.test(c)), `${fichier} not fetched: ${avant.join(' ')}`)
    }
    assert.equal(await styleDuTableau(), 0)

    await page.click('.btn-main')
    await reussir(page, await attendreAppel(page, 'cmd_scanner'), [GARAGE])
    assert.equal(await styleDuTableau(), 0)
    await page.click('.borne-card')
    await attendreAppel(page, 'cmd_connecter')
    // Still connecting: the dashboard's code runs meanwhile.
    await page.locator('link[rel="stylesheet"][href*="/TableauDeBord-"]').waitFor({ state: 'attached' })
    assert.equal(await nombre(page, '.view-scan'), 1)
    await page.close()
  })

  it('shows the dashboard as soon as the station is connected, then starts the three reads together', async () => {
    const page = await navigateur.ouvrir()
    await page.click('.btn-main')
    await reussir(page, await attendreAppel(page, 'cmd_scanner'), [GARAGE])
    await page.click('.borne-card')
    const connexion = await attendreAppel(page, 'cmd_connecter')
    await reussir(page, connexion, null)

    await page.locator('.view-dashboard').waitFor()
    await attendreAppel(page, 'cmd_historique')
    const faits = await appels(page)
    assert.deepEqual(
      faits.map((a) => [a.name, a.args]),
      [
        ['cmd_scanner', {}],
        ['cmd_connecter', { borneId: GARAGE.id }],
        ['cmd_version', {}],
        ['cmd_statut', {}],
        ['cmd_historique', {}],
      ],
    )
    // None of the reads has answered yet: the dashboard waits, the list saying the history is being read.
    assert.equal(await texte(page, '.connection-status'), 'Garage ')
    assert.equal(await nombre(page, '.connection-status.is-connected .pulse'), 1)
    assert.equal(await texte(page, '.version-tag'), 'Lecture des versions…')
    assert.equal(await texte(page, '.status-card strong'), "Lecture de l'état…")
    assert.equal(await texte(page, '.history-loading'), "Lecture de l'historique…")
    assert.equal(await nombre(page, '.history-loading .loader'), 1)
    assert.equal(await nombre(page, '.history-empty'), 0)
    // An empty history: the progress line gives way to the empty text.
    await reussir(page, await attendreAppel(page, 'cmd_historique'), { total_enregistrements: 0, enregistrements_paquet: 0, entrees: [] })
    await page.locator('.history-empty').waitFor()
    assert.equal(await texte(page, '.history-empty'), 'Aucune session enregistrée pour cette période.')
    assert.equal(await nombre(page, '.history-loading'), 0)
    await page.close()
  })

  it('shows a station name that looks like markup as plain text, and runs nothing from it', async () => {
    const page = await navigateur.ouvrir()
    const nom = '<img src=x onerror=alert(1)>'
    await page.click('.btn-main')
    await reussir(page, await attendreAppel(page, 'cmd_scanner'), [{ id: '<b>id</b>', nom, rssi: -50 }])
    await page.locator('.borne-card').waitFor()
    assert.equal(await texte(page, '.borne-nom'), nom)
    assert.equal(await texte(page, '.borne-id'), '<b>id</b>')

    await page.click('.borne-card')
    await reussir(page, await attendreAppel(page, 'cmd_connecter'), null)
    await page.locator('.view-dashboard').waitFor()
    await reussir(page, await attendreAppel(page, 'cmd_version'), { version_soft: '<script>alert(2)</script>', version_hard: nom })
    await page.locator('.version-tag', { hasText: 'script' }).waitFor()

    assert.equal(await texte(page, '.connection-status'), `${nom} `)
    assert.equal(await texte(page, '.print-borne-name'), nom)
    assert.equal(await texte(page, '.version-tag'), `FW: <script>alert(2)</script> | HW: ${nom}`)
    assert.equal(await nombre(page, 'img:not(.pdf-logo)'), 0)
    assert.equal(await nombre(page, 'b, .version-tag script'), 0)
    assert.deepEqual(page.journal.dialogues, [])
    await page.close()
  })
})
