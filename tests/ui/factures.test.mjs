// Tariffs as bills and RTE write them, typed or pasted in the settings panel: a refused tariff keeps
// the report from being printed or exported (nothing printed, no file saved, the panel's reason said
// beside the buttons); once mended, the paper costs it and names its supplier; a Tempo calendar opened
// from RTE's file fills the white and red days, and a file refused leaves them as they were.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { createRequire } from 'node:module'
import { join } from 'node:path'
import { demarrer, SORTIE } from './support/navigateur.mjs'
import { appels, reponsesAuto } from './support/faux-canal.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique } from './support/donnees.mjs'
import { ajouterTarif, fermerPanneau, ouvrirPanneau } from './support/reglages.mjs'

const { strToU8, zipSync } = createRequire(new URL('../../ui/package.json', import.meta.url))('fflate')

const uneLigne = (t) => t.replace(/\s+/g, ' ').trim()
const texte = async (page, selecteur) => uneLigne((await page.locator(selecteur).textContent()) ?? '')
const textes = async (page, selecteur) => (await page.locator(selecteur).allTextContents()).map(uneLigne)

// 22.2 kWh from 20:00 to 07:00: at 7.4 kW, 14.8 kWh before 22:00 and 7.4 kWh after. A Tempo night in
// January.
const HISTOIRE = historique([
  { index: 0, debut: '2025-11-03 20:00:00', fin: '2025-11-04 07:00:00', energie: 22.2 },
  { index: 1, debut: '2026-01-14 21:00:00', fin: '2026-01-15 01:00:00', energie: 14.8 },
])

const HP_REFUSE =
  'Prix HP illisible : « 0,27 € HT », « HT » non compris. Écrivez un nombre sans signe, par exemple 0,2516 ou 0,2516 €/kWh.'
const FOURNISSEUR = 'Fournisseur X — offre Heures creuses, facture du 12/01/2026'

/** RTE's download for a season, built here in its shape: a ZIP holding the .xls text in Latin-1. */
function calendrierRte(jours) {
  const mention = "RTE ne pourra être tenu responsable de l'usage qui pourrait être fait des données."
  const texteXls = ['Date\tType de jour TEMPO', ...jours.map((j) => j.join('\t')), `${mention}\t`, ''].join('\n')
  const latin1 = Uint8Array.from(texteXls, (c) => c.charCodeAt(0))
  return Buffer.from(zipSync({ 'eCO2mix_RTE_tempo_2025-2026.xls': latin1 })).toString('base64')
}

/** Counts, in the page, each print and each file handed to a download. */
async function compterSorties(page) {
  await page.evaluate(() => {
    window.__sorties = { impressions: 0, fichiers: 0 }
    window.print = () => window.__sorties.impressions++
    const creer = URL.createObjectURL.bind(URL)
    URL.createObjectURL = (objet) => {
      window.__sorties.fichiers++
      return creer(objet)
    }
  })
}
const sorties = (page) => page.evaluate(() => ({ ...window.__sorties }))
const jointures = async (page) => (await appels(page)).filter((a) => a.name === 'plugin:rapport|joindre').length

describe('tariffs pasted from a bill, and the Tempo calendar from RTE', () => {
  let navigateur, page, hc, tempo
  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir({ largeur: 1280, hauteur: 800 })
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: HISTOIRE },
    })
    await page.locator('.history-item').first().waitFor()
    await page.click('.filter-pills button:text-is("novembre 2025")')
    await compterSorties(page)
  })
  after(() => navigateur.arreter())

  it('refuses to print or export while a tariff is refused, and says why beside the buttons', async () => {
    // Tariff 1: Base 0,20 from 1 January; tariff 2: off-peak hours with HP typed before tax.
    await ouvrirPanneau(page)
    const base = await ajouterTarif(page)
    await page.fill(`#${base}-depuis`, '1 janvier 2025')
    await page.fill(`#${base}-prix-base`, '0,20')
    hc = await ajouterTarif(page)
    await page.fill(`#${hc}-depuis`, '1ᵉʳ nov. 2025')
    await page.selectOption(`#${hc}-option`, 'heures-creuses')
    await page.fill(`#${hc}-prix-hp`, '0,27 € HT')
    await page.fill(`#${hc}-prix-hc`, '0,2068 €/kWh')
    await page.fill(`#${hc}-plages`, 'HC (22H00-6H00)')
    assert.equal(await texte(page, `#${hc}-prix-hp-erreur`), HP_REFUSE)
    assert.equal(await texte(page, `#${hc}-prix-hc-erreur`), '')
    assert.equal(await texte(page, `#${hc}-plages-erreur`), '')
    await fermerPanneau(page)
    assert.equal(await texte(page, '#reglages-resume'), 'Le rapport imprimé portera : 1 tarif : Base 0.20 €/kWh')

    const raison = `Tarif 2 : ${HP_REFUSE}`
    await page.click('.btn-export')
    assert.equal(await texte(page, '.action-refus'), raison)
    assert.equal(await page.getAttribute('.action-refus', 'role'), 'alert')
    await page.click('.btn-csv')
    assert.equal(await texte(page, '.action-refus'), raison)
    // Nothing printed, nothing handed to the window for a PDF, no file saved.
    assert.deepEqual(await sorties(page), { impressions: 0, fichiers: 0 })
    assert.equal(await jointures(page), 0)
    await page.screenshot({ path: join(SORTIE, 'refus-tarif.png') })
  })

  it('prints and exports once the price reads, the paper naming the tariff and its supplier', async () => {
    await ouvrirPanneau(page)
    await page.fill(`#${hc}-prix-hp`, '0,27 €')
    await page.fill(`#${hc}-fournisseur`, FOURNISSEUR)
    await fermerPanneau(page)
    assert.equal(await texte(page, '.action-refus'), '')
    assert.equal(await texte(page, '#reglages-resume'), 'Le rapport imprimé portera : 2 tarifs : Base, Heures creuses')
    // 14.8 kWh HP at 0.27 + 7.4 kWh HC at 0.2068 = 5.53 €, not 4.44 € at Base.
    assert.deepEqual(await textes(page, '.h-cout'), ['5.53 €'])
    await page.click('.btn-export')
    await page.waitForFunction(() => window.__sorties.impressions === 1)
    assert.equal(await jointures(page), 1)
    assert.deepEqual(await textes(page, '.print-prices p:not(.print-repartition):not(.print-note)'), [
      'À partir du 1 novembre 2025 : Heures creuses — HP 0.27 €/kWh, HC 0.2068 €/kWh ; heures creuses 22:00–06:00 — 1 session, 22.20 kWh',
      `Fournisseur et offre : ${FOURNISSEUR}`,
    ])
    await page.click('.btn-csv')
    assert.equal((await sorties(page)).fichiers, 1)
  })

  it('fills a Tempo tariff\'s days from RTE\'s calendar by keyboard, and refuses a file whole', async () => {
    await ouvrirPanneau(page)
    tempo = await ajouterTarif(page)
    await page.fill(`#${tempo}-depuis`, '1 janvier 2026')
    await page.selectOption(`#${tempo}-option`, 'tempo')
    const prix = { bleuHp: '0,1612 €', bleuHc: '0,1325 €', blancHp: '0,1871 €', blancHc: '0,1499 €', rougeHp: '0,7060 €/kWh', rougeHc: '0,1575 € TTC' }
    for (const [cle, valeur] of Object.entries(prix)) await page.fill(`#${tempo}-prix-${cle}`, valeur)
    // A day typed by hand that the calendar says is blue, and one it does not name.
    await page.fill(`#${tempo}-blancs`, 'mercredi, 14 janvier 2026, 2 févr. 2026')

    const jours = [
      ['2026-01-13', 'BLANC'],
      ['2026-01-14', 'ROUGE'],
      ['2026-01-15', 'BLEU'],
      ['2026-01-16', 'ROUGE'],
    ]
    await reponsesAuto(page, {
      'plugin:tempo|ouvrir': { valeur: { nom: 'eCO2mix_RTE_tempo_2025-2026.zip', octets: calendrierRte(jours) } },
    })
    const bouton = `#${tempo}-calendrier`
    assert.equal(await page.getAttribute(bouton, 'aria-label'), 'Ouvrir un calendrier Tempo… (tarif 3)')
    assert.equal(await texte(page, bouton), 'Ouvrir un calendrier Tempo…')
    await page.focus(bouton)
    await page.keyboard.press('Enter')
    const message = `#${tempo}-calendrier-message`
    await page.waitForFunction((s) => document.querySelector(s).textContent.trim() !== '', message)
    assert.equal(await texte(page, message), '4 jours lus du 13 janvier 2026 au 16 janvier 2026 : 1 blanc, 2 rouges.')
    assert.equal(await page.getAttribute(message, 'aria-live'), 'polite')
    assert.equal(await page.getAttribute(bouton, 'aria-describedby'), message.slice(1))
    assert.equal(await page.inputValue(`#${tempo}-blancs`), '13/01/2026\n02/02/2026')
    assert.equal(await page.inputValue(`#${tempo}-rouges`), '14/01/2026\n16/01/2026')
    assert.equal(await texte(page, `#${tempo}-rouges-erreur`), '')
    await page.screenshot({ path: join(SORTIE, 'calendrier-tempo.png') })

    // A file with a colour it does not know: refused whole, in the panel and the toast.
    await reponsesAuto(page, {
      'plugin:tempo|ouvrir': { valeur: { nom: 'tempo.zip', octets: calendrierRte([...jours, ['2026-01-17', 'VERT']]) } },
    })
    await page.keyboard.press('Enter')
    const refus = "Calendrier Tempo « tempo.zip » refusé : ligne 6 : couleur « VERT » inconnue (BLEU, BLANC ou ROUGE)."
    await page.waitForFunction(([s, t]) => document.querySelector(s).textContent.trim() === t, [message, refus])
    assert.ok(uneLigne(await page.locator('.toast.error').textContent()).endsWith(refus))
    assert.equal(await page.inputValue(`#${tempo}-rouges`), '14/01/2026\n16/01/2026')
    // A dialog cancelled says nothing new.
    await reponsesAuto(page, { 'plugin:tempo|ouvrir': { valeur: null } })
    await page.keyboard.press('Enter')
    await page.waitForFunction(() => window.__faux.appels.filter((a) => a.name === 'plugin:tempo|ouvrir').length === 3)
    assert.equal(await texte(page, message), refus)
    await fermerPanneau(page)

    // The red night of 14 January costs at Tempo's red prices.
    await page.click('.filter-pills button:text-is("janvier 2026")')
    assert.deepEqual(await textes(page, '.h-classes'), ['Rouge HP 7.40 kWh · Rouge HC 7.40 kWh · jour rouge'])
    assert.deepEqual(await textes(page, '.h-cout'), ['6.39 €'])
  })
})
