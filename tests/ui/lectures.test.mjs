// The files the window reads for the page (settings, earlier reports, a Tempo calendar): once picked,
// the page says they are being read, as far as the window tells it, until the window answers.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { demarrer } from './support/navigateur.mjs'
import * as canal from './support/faux-canal.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique, sessionsSur } from './support/donnees.mjs'
import { ajouterTarif, ouvrirPanneau } from './support/reglages.mjs'

const texte = (page, selecteur) => page.locator(selecteur).evaluate((e) => e.textContent.trim())
const attendreTexte = (page, selecteur, attendu) =>
  page.waitForFunction(([s, t]) => document.querySelector(s)?.textContent.trim() === t, [selecteur, attendu])

describe('a file the window reads', () => {
  let navigateur, page
  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: historique(sessionsSur(['2025-11'], 3)) },
    })
    await page.locator('.history-item').first().waitFor()
    await ouvrirPanneau(page)
  })
  after(() => navigateur?.arreter())

  it('says earlier reports are being read, one file after another, until the window answers', async () => {
    await page.click('#rapports-ajouter')
    const appel = await canal.attendreAppel(page, 'plugin:rapports|ouvrir')
    assert.equal(await texte(page, '#rapports-progression'), '')
    const operation = 'plugin:rapports|ouvrir'
    await canal.avancer(page, operation, 0, 3)
    await attendreTexte(page, '#rapports-progression', 'Lecture des rapports : 1 sur 3…')
    assert.equal(await page.getAttribute('#rapports-ajouter', 'aria-busy'), 'true')
    await canal.avancer(page, operation, 2, 3)
    await attendreTexte(page, '#rapports-progression', 'Lecture des rapports : 3 sur 3…')
    // Another operation's reading says nothing here.
    await canal.avancer(page, 'plugin:reglages|ouvrir', 0, 1)
    assert.equal(await texte(page, '#reglages-message'), '')
    await canal.reussir(page, appel, [{ nom: 'a.pdf', erreur: 'Fichier illisible : PDF endommagé ou protégé' }])
    await attendreTexte(page, '.rapports-message', 'Rapport « a.pdf » refusé : fichier illisible : PDF endommagé ou protégé.')
    assert.equal(await texte(page, '#rapports-progression'), '')
    assert.equal(await page.getAttribute('#rapports-ajouter', 'aria-busy'), 'false')
  })

  it('says settings are being read until the window answers', async () => {
    await page.click('#reglages-ouvrir')
    const appel = await canal.attendreAppel(page, 'plugin:reglages|ouvrir')
    await canal.avancer(page, 'plugin:reglages|ouvrir', 0, 1)
    await attendreTexte(page, '#reglages-message', 'Lecture du fichier…')
    assert.equal(await page.getAttribute('#reglages-message', 'aria-live'), 'polite')
    await canal.echouer(page, appel, 'Fichier trop volumineux (plus de 12 Mio)')
    await attendreTexte(page, '#reglages-message', 'Fichier trop volumineux (plus de 12 Mio)')
  })

  it("says a Tempo calendar is being read under its tariff's button until the window answers", async () => {
    const id = await ajouterTarif(page)
    await page.selectOption(`#${id}-option`, 'tempo')
    await page.click(`#${id}-calendrier`)
    const appel = await canal.attendreAppel(page, 'plugin:tempo|ouvrir')
    const message = `#${id}-calendrier-message`
    await canal.avancer(page, 'plugin:tempo|ouvrir', 0, 1)
    await attendreTexte(page, message, 'Lecture du fichier…')
    await canal.echouer(page, appel, 'Fichier trop volumineux (plus de 1 Mio)')
    await attendreTexte(page, message, 'Fichier trop volumineux (plus de 1 Mio)')
  })
})

// A file opened is read on the page's background thread (a Web Worker of the page's own files); where
// that thread cannot load, the page reads it itself, with the same answer, and the console says why.
describe('a file read off the page', () => {
  const REGLAGES = JSON.stringify({
    format: 'zelvo-zoza-reglages',
    version: 1,
    reglages: {
      conducteur: 'Jeanne Martin',
      vehicule: '',
      destinataire: '',
      kilometrageDebut: 12000,
      kilometrageFin: null,
      tarifs: [{ depuis: '2025-02-01', option: 'tempo', prix: { bleuHp: '0.1612', bleuHc: '0.1325', blancHp: '0.1871', blancHc: '0.1499', rougeHp: '0.706', rougeHc: '0.1575' }, blancs: ['2025-02-03'], rouges: ['2025-02-04'] }],
      repartition: { mode: 'repartie', puissance: '7.4' },
    },
  })
  const INDISPONIBLE = 'lectures en arrière-plan indisponibles'

  for (const [cas, bloque] of [
    ['on its background thread', false],
    ['in the page, where the thread\'s script cannot be fetched', true],
  ]) {
    it(`reads settings ${cas}`, async () => {
      const navigateur = await demarrer()
      try {
        const page = await navigateur.ouvrir({
          avantChargement: (p) => bloque && p.route('**/travailleurLectures-*.js', (r) => r.abort()),
        })
        await connecter(page, [GARAGE], {
          cmd_version: { valeur: VERSIONS },
          cmd_statut: { valeur: STATUT_EN_CHARGE },
          cmd_historique: { valeur: historique(sessionsSur(['2025-02'], 3)) },
        })
        await page.locator('.history-item').first().waitFor()
        await ouvrirPanneau(page)
        await canal.reponsesAuto(page, {
          'plugin:reglages|ouvrir': { valeur: { nom: 'reglages.json', origine: 'reglages', texte: REGLAGES } },
        })
        await page.click('#reglages-ouvrir')
        await attendreTexte(page, '#reglages-message', 'Réglages ouverts : reglages.json.')
        assert.equal(await page.inputValue('#champ-conducteur'), 'Jeanne Martin')
        assert.equal(await page.inputValue('.tarif [id$="-blancs"]'), '03/02/2025')
        assert.equal(await page.inputValue('.tarif [id$="-rouges"]'), '04/02/2025')
        const fils = page.workers().filter((w) => w.url().includes('travailleurLectures'))
        assert.equal(fils.length, bloque ? 0 : 1, page.workers().map((w) => w.url()).join(', '))
        assert.equal(page.journal.console.some((l) => l.includes(INDISPONIBLE)), bloque, page.journal.console.join('\n'))
        assert.deepEqual(page.journal.erreurs, [])
      } finally {
        await navigateur.arreter()
      }
    })
  }
})
