// The page walked with the keyboard alone: after each key and each answer of the station, where the focus
// is (never the page's body) and what the live region has to read.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { animationsFinies, demarrer } from './support/navigateur.mjs'
import { attendreAppel, echouer, reponsesAuto, reussir } from './support/faux-canal.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, historique, sessionsSur } from './support/donnees.mjs'
import { rapportsImprimes } from './support/recus.mjs'

const AUTRE = { id: '11:22:33:44:55:66', nom: 'DALVEK-2', rssi: -80 }
const AUCUNE =
  'Aucune borne trouvée. Vérifiez que la borne est sous tension et à portée, puis relancez la recherche.'

// Lets pending answers and the page's next rendering run.
const calme = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))))

/**
 * The focused element as assistive technologies name it: [role, name, ...states] (a pressed pill gives
 * 'pressed', a heading its level), or ['body'] when focus is lost.
 */
async function focus(page) {
  if (await page.evaluate(() => !document.activeElement || document.activeElement === document.body)) return ['body']
  // A date field's calendar button has the focus inside the field, which :focus misses.
  const ligne = (await page.locator('*:focus, input:focus-within').ariaSnapshot()).split('\n')[0]
  const [, role, nom = '', etats = ''] = /^- (\w+)(?: "(.*?)")?((?: \[[^\]]*\])*)/.exec(ligne)
  return [role, nom, ...[...etats.matchAll(/\[([^\]]*)\]/g)].map((m) => m[1])]
}

/** A gesture: Tab (or `touche`) until the focus is on [role, name], never lost to the body on the way. */
const tabJusqua = (page, [role, nom], touche = 'Tab') => async () => {
  for (let i = 0; i < 80; i++) {
    await page.keyboard.press(touche)
    const [r, n] = await focus(page)
    assert.notEqual(r, 'body', `the focus fell to the body on the way to ${role} "${nom}"`)
    if (r === role && n === nom) return
  }
  assert.fail(`${role} "${nom}" never takes the focus`)
}

/** What the live region holds: the toast while it is shown, then the last news. */
const annonce = (page) =>
  page.$$eval('[role="status"]', (zones) =>
    zones.length === 0 ? '(no live region)' : [...zones[0].children].map((e) => e.textContent.trim()).filter((t) => t !== '').join(' + '),
  )

describe('keyboard walk', () => {
  let navigateur
  before(async () => (navigateur = await demarrer()))
  after(() => navigateur.arreter())

  it('goes from "Rechercher" to the cards, the dashboard and back, the focus always where the next step is', async () => {
    const page = await navigateur.ouvrir({ largeur: 800, hauteur: 600 })
    // The print dialog stands in: each call keeps the title the document had then.
    await page.evaluate(() => {
      window.impressions = []
      window.print = () => window.impressions.push(document.title)
    })
    const imprimes = () => page.evaluate(() => window.impressions)
    const ecrire = (texte) => () => page.keyboard.type(texte)
    const repondre = (nom, rang, reponse) => async () => {
      const appel = await attendreAppel(page, nom, rang)
      await ('erreur' in reponse ? echouer(page, appel, reponse.erreur) : reussir(page, appel, reponse.valeur))
    }
    // [what is done: a key, or the station's answer; what then has the focus; what the live region holds]
    const PARCOURS = [
      ['Tab', ['button', 'Rechercher'], ''],
      // The search runs: the button keeps the focus, busy (and said to be out of use meanwhile).
      ['Enter', ['button', 'Rechercher', 'disabled'], ''],
      [repondre('cmd_scanner', 1, { valeur: [] }), ['button', 'Rechercher'], AUCUNE],
      ['Enter', ['button', 'Rechercher', 'disabled'], ''],
      [repondre('cmd_scanner', 2, { erreur: 'Erreur scan : adaptateur absent' }), ['button', 'Rechercher'], '⚠️ Erreur scan : adaptateur absent'],
      ['Enter', ['button', 'Rechercher', 'disabled'], ''],
      // Stations found: the next step is the first of them.
      [repondre('cmd_scanner', 3, { valeur: [GARAGE, AUTRE] }), ['button', 'Garage 0A:1B:2C:3D:4E:5F -65 dBm'], ''],
      ['Tab', ['button', 'DALVEK-2 11:22:33:44:55:66 -80 dBm'], ''],
      ['Shift+Tab', ['button', 'Garage 0A:1B:2C:3D:4E:5F -65 dBm'], ''],
      // A connection that fails leaves the card where it was, and the focus on it.
      ['Enter', ['button', 'Garage 0A:1B:2C:3D:4E:5F -65 dBm'], ''],
      [repondre('cmd_connecter', 1, { erreur: 'Borne introuvable' }), ['button', 'Garage 0A:1B:2C:3D:4E:5F -65 dBm'], '⚠️ Borne introuvable'],
      ['Enter', ['button', 'Garage 0A:1B:2C:3D:4E:5F -65 dBm'], '⚠️ Borne introuvable'],
      // Connected: the card is gone, the dashboard's title has the focus.
      [repondre('cmd_connecter', 2, { valeur: null }), ['heading', 'Tableau de bord', 'level=1'], '⚠️ Borne introuvable + Connecté à Garage'],
      ['Tab', ['button', 'Actualiser les données'], '⚠️ Borne introuvable + Connecté à Garage'],
      ['Tab', ['button', 'Quitter la session'], '⚠️ Borne introuvable + Connecté à Garage'],
      // The pills say which one is shown: the newest month on arrival.
      ['Tab', ['button', 'Tous'], '⚠️ Borne introuvable + Connecté à Garage'],
      ['Tab', ['button', 'mars 2025', 'pressed'], '⚠️ Borne introuvable + Connecté à Garage'],
      ['Tab', ['button', 'février 2025'], '⚠️ Borne introuvable + Connecté à Garage'],
      // The full history's button goes away with the month: "Tous", now pressed, takes the focus.
      [tabJusqua(page, ['button', "Afficher l'historique complet"]), ['button', "Afficher l'historique complet"], '⚠️ Borne introuvable + Connecté à Garage'],
      ['Enter', ['button', 'Tous', 'pressed'], '⚠️ Borne introuvable + Connecté à Garage'],
      // A price, then the print button just before it in reading order; printing keeps the focus there.
      [tabJusqua(page, ['textbox', 'Prix du kWh (€) :']), ['textbox', 'Prix du kWh (€) :'], '⚠️ Borne introuvable + Connecté à Garage'],
      [ecrire('0.25'), ['textbox', 'Prix du kWh (€) :'], '⚠️ Borne introuvable + Connecté à Garage'],
      ['Shift+Tab', ['button', 'Rapport PDF du mois sélectionné'], '⚠️ Borne introuvable + Connecté à Garage'],
      ['Enter', ['button', 'Rapport PDF du mois sélectionné'], '⚠️ Borne introuvable + Connecté à Garage'],
      [tabJusqua(page, ['button', 'Quitter la session'], 'Shift+Tab'), ['button', 'Quitter la session'], '⚠️ Borne introuvable + Connecté à Garage'],
      // Left: the picker is back, the search where the user starts again.
      ['Enter', ['button', 'Rechercher'], '⚠️ Borne introuvable + Non connecté'],
    ]
    await reponsesAuto(page, {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: historique(sessionsSur(['2025-02', '2025-03'], 6)) },
      cmd_deconnecter: { valeur: null },
    })
    const vus = []
    for (const [geste, attendu, lu] of PARCOURS) {
      if (typeof geste === 'string') await page.keyboard.press(geste)
      else await geste()
      await calme(page)
      // The view's change and its reads settle before the focus is looked at.
      await animationsFinies(page)
      vus.push([await focus(page), await annonce(page)])
      assert.deepEqual(vus.at(-1), [attendu, lu], `after ${vus.length} steps:\n${vus.map(([f, a]) => `${f.join(' ')} | ${a}`).join('\n')}`)
    }
    // The report printed once, for the whole history, with the price typed on the way.
    assert.deepEqual(await imprimes(), ['Rapport - Garage - Complet'])
    await page.close()
  })

  it('opens the received reports, adds, counts, prints and removes them, and comes back, by the keyboard alone', async () => {
    const { novembre, modifie } = await rapportsImprimes(navigateur)
    const page = await navigateur.ouvrir({ largeur: 800, hauteur: 600 })
    await page.evaluate(() => {
      window.impressions = []
      window.print = () => window.impressions.push(document.title)
    })
    const dialogue = (rang) => async () => reussir(page, await attendreAppel(page, 'plugin:recus|ouvrir', rang), [novembre, modifie])
    const lu = (page) => page.locator('.recus-etat').textContent().then((t) => t.trim())
    const AJOUTES = '2 rapports ajoutés : 1 conforme, 1 non conforme.'
    // [what is done, what then has the focus, what the view's live region holds]
    const PARCOURS = [
      [tabJusqua(page, ['button', 'Rapports reçus…']), ['button', 'Rapports reçus…'], null],
      ['Enter', ['heading', 'Rapports reçus', 'level=1'], ''],
      ['Tab', ['button', 'Retour à la recherche de bornes'], ''],
      ['Tab', ['button', 'Ajouter des rapports…'], ''],
      ['Enter', ['button', 'Ajouter des rapports…'], 'Lecture des rapports…'],
      [dialogue(1), ['button', 'Ajouter des rapports…'], AJOUTES],
      [tabJusqua(page, ['checkbox', 'Compter dans le relevé']), ['checkbox', 'Compter dans le relevé'], AJOUTES],
      [' ', ['checkbox', 'Compter dans le relevé', 'checked'], AJOUTES],
      [tabJusqua(page, ['button', 'Imprimer le relevé']), ['button', 'Imprimer le relevé'], AJOUTES],
      ['Enter', ['button', 'Imprimer le relevé'], AJOUTES],
      // A removed card's button goes with it: the focus goes to the same button of the next card.
      [tabJusqua(page, ['button', `Retirer le rapport ${novembre.nom}`], 'Shift+Tab'), ['button', `Retirer le rapport ${novembre.nom}`], AJOUTES],
      ['Enter', ['button', `Retirer le rapport ${modifie.nom}`], `Rapport ${novembre.nom} retiré.`],
      ['Enter', ['button', 'Ajouter des rapports…'], `Rapport ${modifie.nom} retiré.`],
      ['Shift+Tab', ['button', 'Retour à la recherche de bornes'], `Rapport ${modifie.nom} retiré.`],
      // Back on the picker, on the button that opened the view.
      ['Enter', ['button', 'Rapports reçus…'], null],
    ]
    const vus = []
    for (const [geste, attendu, message] of PARCOURS) {
      if (typeof geste === 'string') await page.keyboard.press(geste)
      else await geste()
      await calme(page)
      await animationsFinies(page)
      const enVue = await page.locator('.recus-etat').count()
      vus.push([await focus(page), enVue ? await lu(page) : null])
      assert.deepEqual(vus.at(-1), [attendu, message], `after ${vus.length} steps:\n${vus.map(([f, a]) => `${f.join(' ')} | ${a}`).join('\n')}`)
    }
    assert.deepEqual(await page.evaluate(() => window.impressions), ['Relevé - novembre 2025'])
    await page.close()
  })
})
