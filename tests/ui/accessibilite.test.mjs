// axe-core over the page in each of its states, in a window of 800 × 600. What axe finds is also kept in
// the output folder (axe-<state>.json) for a person to read.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { animationsFinies, demarrer, SORTIE } from './support/navigateur.mjs'
import { attendreAppel, echouer, reussir } from './support/faux-canal.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique, sessionsSur } from './support/donnees.mjs'
import { analyser, resumer } from './support/axe.mjs'
import { ajouterTarifsBase } from './support/reglages.mjs'
import { SANS_DONNEES, ajouterParDialogue, deposer, ouvrirVue } from './support/recus.mjs'
import { HEURES_CREUSES, REGLAGES_VIDES, avecPapier, rapportRecu } from '../../ui/tests/support/recus.js'

// Texts whose colours are the product's look: they stay as they are, below the contrast axe asks for.
// Every other text, and the focus ring, meets it.
const CONTRASTES_ADMIS = [
  { selecteur: '.connection-status:not(.is-connected)', couleur: '#868686 on #ffffff', raison: 'the badge without a station is written in the soft grey' },
  { selecteur: '.hero p', couleur: '#868686 on #ffffff', raison: "the picker's line under its title is in the soft grey" },
  { selecteur: '.btn-main', couleur: '#ffffff on #95c11f', raison: 'the search button is white on the brand green' },
  { selecteur: '.borne-rssi', couleur: '#95c11f or #868686 on #ffffff', raison: 'the signal is green when strong, grey otherwise' },
  { selecteur: '.btn-logout', couleur: '#868686 on #ffffff', raison: 'the leave button is written in the soft grey' },
  { selecteur: '.price-input-wrapper label', couleur: '#868686 on #f4f4f4', raison: "the price's label is in the soft grey on its grey box" },
  { selecteur: '.h-duration', couleur: '#868686 on #ffffff', raison: "a session's duration is in the soft grey" },
  { selecteur: '.h-energy', couleur: '#95c11f on #ffffff', raison: "a session's energy is in the brand green" },
  { selecteur: '.date-error .day-month, .date-error .warning-clock', couleur: '#868686 at 60 % on #ffffff', raison: 'a date the station cannot vouch for is faded' },
  { selecteur: '.history-empty', couleur: '#868686 on #ffffff', raison: 'the empty list says so in the soft grey' },
  { selecteur: '.btn-text-only', couleur: '#95c11f on #ffffff', raison: 'the full history button is written in the brand green' },
  { selecteur: '.print-borne-name', couleur: '#95c11f on #ffffff', raison: "the report names the station in the brand green" },
  { selecteur: '.print-subtitle', couleur: '#868686 on #ffffff', raison: "the report's period is in the soft grey" },
  { selecteur: '.total-label', couleur: '#868686 on #f8f8f8', raison: "the totals' labels are in the soft grey" },
  { selecteur: '.total-value, .total-value span', couleur: '#95c11f on #f8f8f8', raison: "the totals' figures are in the brand green" },
]

const ADMIS = CONTRASTES_ADMIS.map((c) => c.selecteur)

const STATIONS = [
  GARAGE,
  { id: '11:22:33:44:55:66', nom: 'DALVEK-2', rssi: -70 },
  { id: '11:22:33:44:55:88', nom: 'BLE sans signal', rssi: null },
]
const HISTOIRE = historique([
  ...sessionsSur(['2025-01', '2025-03'], 12),
  { index: 12, debut: '2000-01-01 00:10:00', fin: '2000-01-01 01:10:00', energie: 4.25 }, // date estimated
])

/** Waits for the animations in flight (the views fade in): axe reads the colours as they end. */
const calme = animationsFinies

async function chercher(page) {
  await page.click('.btn-main')
  return attendreAppel(page, 'cmd_scanner')
}

async function tableauDeBord(page) {
  await connecter(page, [GARAGE], {
    cmd_version: { valeur: VERSIONS },
    cmd_statut: { valeur: STATUT_EN_CHARGE },
    cmd_historique: { valeur: HISTOIRE },
  })
  await page.locator('.history-item').first().waitFor()
  await page.fill('#prix', '0.25')
}

async function annee(page) {
  await tableauDeBord(page)
  await page.selectOption('.period-year', '2025')
  await page.click('.chart-toggle')
  await page.locator('.energy-chart').waitFor()
}

/**
 * The settings panel open over the year 2025, with a Base tariff from February (the note under the list
 * names the January sessions before it) and a tariff whose date it cannot read.
 */
async function reglages(page) {
  await tableauDeBord(page)
  await page.selectOption('.period-year', '2025')
  await page.click('.btn-reglages')
  await page.locator('.reglages-panneau[open]').waitFor()
  await page.fill('#champ-conducteur', 'Jeanne Martin')
  await ajouterTarifsBase(page, [['1 février 2025', '0.25'], ['pas une date', '0.3']])
  await page.locator('.tarif [aria-invalid="true"]').first().waitFor()
  await page.waitForFunction(() => document.querySelector('#tarifs-remarque')?.textContent.trim() !== '')
}

// Received reports of each verdict: made by the page's modules, one with a figure changed on its paper.
const RECUS = (() => {
  const parametres = {
    entrees: [
      [1, '2025-11-03 20:00:00', '2025-11-04 07:00:00', 22.2],
      [2, '2025-11-08 12:00:00', '2025-11-08 14:00:00', 7.4],
    ],
    reglages: { ...REGLAGES_VIDES, conducteur: 'Jeanne Martin', vehicule: 'AB-123-CD', tarifs: [HEURES_CREUSES] },
    filtre: { modeFiltre: 'mois', moisSelectionne: '2025-11' },
  }
  const conforme = rapportRecu({ ...parametres, nom: 'Rapport - Garage - novembre 2025.pdf' }).recu
  const modifie = avecPapier(
    rapportRecu({ ...parametres, nom: 'novembre (modifié).pdf', edition: new Date(2025, 11, 3) }).recu,
    '5.53 €',
    '9.53 €',
  )
  return [conforme, modifie, SANS_DONNEES]
})()

async function recus(page) {
  await ouvrirVue(page)
  await ajouterParDialogue(page, RECUS)
  await page.locator('.recu').nth(2).waitFor()
  await page.locator('.recu-ecarts summary').click()
  await page.getByLabel('Compter dans le relevé').check()
}

const ETATS = [
  ['before a search', 'avant-recherche', async () => {}],
  ['a search running', 'recherche-en-cours', chercher],
  ['a search that found nothing', 'recherche-vide', async (page) => {
    await reussir(page, await chercher(page), [])
    await page.locator('.recherche-vide').waitFor()
  }],
  ['a failed search and its message', 'recherche-echouee', async (page) => {
    await echouer(page, await chercher(page), 'Erreur scan : adaptateur absent')
    await page.locator('.toast').waitFor()
  }],
  ['the station cards', 'cartes', async (page) => {
    await reussir(page, await chercher(page), STATIONS)
    await page.locator('.borne-card').nth(2).waitFor()
  }],
  ['a card connecting', 'carte-en-connexion', async (page) => {
    await reussir(page, await chercher(page), STATIONS)
    await page.locator('.borne-card').nth(1).click()
    await page.locator('.borne-card.is-loading').waitFor()
  }],
  ['the dashboard with a price', 'tableau-prix', tableauDeBord],
  ['a year with its chart', 'annee-graphique', annee],
  ['the settings panel with an off-peak and a Tempo tariff, one price wrong', 'reglages-tarifs', async (page) => {
    await tableauDeBord(page)
    await page.click('.btn-reglages')
    for (const [option, prix] of [
      ['heures-creuses', { hp: '0.27', hc: '0,2068x' }],
      ['tempo', { bleuHp: '0.1612', bleuHc: '0.1325', blancHp: '0.1871', blancHc: '0.1499', rougeHp: '0.7060', rougeHc: '0.1575' }],
    ]) {
      await page.click('#tarif-ajouter')
      const id = (await page.evaluate(() => document.activeElement.id)).replace(/-depuis$/, '')
      await page.fill(`#${id}-depuis`, option === 'tempo' ? '1 janvier 2026' : '1 janvier 2025')
      await page.selectOption(`#${id}-option`, option)
      for (const [cle, valeur] of Object.entries(prix)) await page.fill(`#${id}-prix-${cle}`, valeur)
    }
    await page.locator('.tarif [aria-invalid="true"]').first().waitFor()
  }],
  ['the year report in print media', 'impression', async (page) => {
    await annee(page)
    await page.emulateMedia({ media: 'print' })
  }],
  ['the settings panel open', 'reglages', reglages],
  ['the received reports: a verdict of each kind, a difference shown, the statement', 'recus', recus],
  ['received reports being read, files dragged over the window', 'recus-lecture', async (page) => {
    await ouvrirVue(page)
    await deposer(page, [{ nom: 'a.pdf', octets: Buffer.from('%PDF') }])
    await attendreAppel(page, 'plugin:recus|lire')
    await page.evaluate(() => document.querySelector('.zone-depot').dispatchEvent(new DragEvent('dragover', { dataTransfer: new DataTransfer(), bubbles: true })))
    await page.locator('.recus-progression').waitFor()
  }],
  ['the statement in print media', 'recus-impression', async (page) => {
    await recus(page)
    await page.emulateMedia({ media: 'print' })
  }],
]

describe('axe-core finds nothing to mend', () => {
  let navigateur
  before(async () => (navigateur = await demarrer()))
  after(() => navigateur.arreter())

  for (const [nom, fichier, preparer] of ETATS) {
    it(`in the state: ${nom}`, async () => {
      const page = await navigateur.ouvrir({ largeur: 800, hauteur: 600 })
      await preparer(page)
      await calme(page)
      const resultat = await analyser(page, ADMIS)
      writeFileSync(join(SORTIE, `axe-${fichier}.json`), JSON.stringify(resultat, null, 2))
      await page.close()
      assert.deepEqual(resultat.violations, [], `\n${resumer(resultat.violations)}`)
    })
  }
})

describe('what a screen reader reads on the dashboard', () => {
  let navigateur
  before(async () => (navigateur = await demarrer()))
  after(() => navigateur.arreter())

  it('the sessions as a list read date, times, duration, energy, cost; the wrong-clock sign in words; the chart month by month', async () => {
    const page = await navigateur.ouvrir({ largeur: 800, hauteur: 600 })
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: {
        valeur: historique([
          ...sessionsSur(['2025-01', '2025-03'], 3),
          { index: 3, debut: '2000-01-01 00:10:00', fin: '2000-01-01 01:10:00', energie: 4.25 },
        ]),
      },
    })
    await page.locator('.history-item').first().waitFor()
    await page.fill('#prix', '0.25')
    await page.selectOption('.period-year', '2025')
    await page.click('.chart-toggle')
    // The lines of an accessibility snapshot that hold what is read of each item ("- text: …", "- row …").
    const lus = async (selecteur, genre) =>
      (await page.locator(selecteur).ariaSnapshot())
        .split('\n')
        .map((l) => l.trim())
        .filter((l) => l.startsWith(`- ${genre}`))
    const liste = (await page.locator('.history-list').ariaSnapshot()).split('\n')
    assert.equal(liste[0], '- list:')
    assert.equal(liste.filter((l) => l.trim() === '- listitem:').length, 4)
    assert.deepEqual(await lus('.history-list', 'text:'), [
      '- text: 1 janvier 06:00 — 07:00 60 min +1.0 kWh 0.25 €',
      '- text: 2 mars 06:05 — 07:05 60 min +1.1 kWh 0.28 €',
      '- text: 3 janvier 06:10 — 07:10 60 min +1.2 kWh 0.30 €',
      '- text: "janvier Heure borne incorrecte Session #3 60 min +4.3 kWh 1.06 €"',
    ])
    const MOIS = ['janvier', 'février', 'mars', 'avril', 'mai', 'juin', 'juillet', 'août', 'septembre', 'octobre', 'novembre', 'décembre']
    const VALEURS = { janvier: '6.5', mars: '1.1' }
    assert.deepEqual(await lus('.energy-chart', 'row "'), [
      '- row "Mois Énergie (kWh)":',
      ...MOIS.map((m) => `- row "${m} 2025 ${VALEURS[m] ?? '0.0'}":`),
    ])
    await page.close()
  })
})
