// The dashboard: state and versions, sessions by month, reads that fail, and leaving the session.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { demarrer } from './support/navigateur.mjs'
import { appels, attendreAppel, echouer, reponsesAuto, reussir } from './support/faux-canal.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique } from './support/donnees.mjs'

const texte = (page, selecteur) => page.locator(selecteur).textContent()
const textes = (page, selecteur) => page.locator(selecteur).allTextContents()
const nombre = (page, selecteur) => page.locator(selecteur).count()
// Lets pending answers and the page's next rendering run.
const calme = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))))

const TROIS_MOIS = historique([
  { index: 0, debut: '2025-01-10 08:00:00', fin: '2025-01-10 09:30:00', energie: 5.0 },
  { index: 1, debut: '2025-03-05 14:30:00', fin: '2025-03-05 16:45:00', energie: 12.34 },
  { index: 2, debut: '2025-02-11 10:00:00', fin: '2025-02-11 10:59:59', energie: 3.0 },
  { index: 3, debut: '2000-01-01 00:03:00', fin: '2025-03-06 10:00:00', energie: 2.5 },
  { index: 4, debut: '2000-01-01 00:10:00', fin: '2000-01-01 01:11:00', energie: 1.0 },
  { index: 5, debut: 'invalide([00, 00, 3C, 00, 00, 00, 00])', fin: 'invalide([00, 00, 00, 18, 00, 00, 00])', energie: 0.5 },
])

describe('dashboard', () => {
  let navigateur
  before(async () => (navigateur = await demarrer()))
  after(() => navigateur.arreter())

  it('shows the state, the versions and the sessions of the newest month', async () => {
    const page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: TROIS_MOIS },
    })
    await page.locator('.history-item').first().waitFor()

    assert.equal(await texte(page, '.dash-title-group h1'), 'Tableau de bord')
    assert.equal(await page.getAttribute('.btn-refresh', 'title'), 'Actualiser les données')
    assert.equal(await texte(page, '.btn-logout'), 'Quitter la session')
    assert.equal(await texte(page, '.version-tag'), 'FW: 1.2.3 | HW: HW-A')
    assert.equal(await nombre(page, '.status-indicator.state-1'), 1)
    assert.match(await texte(page, '.status-card'), /État du système\s*Fonctionnement optimal/)

    assert.deepEqual(await textes(page, '.filter-pills button'), ['Tous', 'mars 2025', 'février 2025', 'janvier 2025'])
    assert.deepEqual(await textes(page, '.filter-pills button.active'), ['mars 2025'])
    assert.equal(await texte(page, '.print-subtitle'), 'mars 2025')

    // March: index 1, the 2000→2025 entry and the two that carry March after it.
    const lignes = () =>
      page.$$eval('.history-item', (ls) =>
        ls.map((l) => [
          l.querySelector('.h-date').className,
          l.querySelector('.day-month').textContent,
          l.querySelector('.warning-clock')?.title ?? '',
          l.querySelector('.h-time').firstElementChild.textContent,
          l.querySelector('.h-duration').textContent,
          l.querySelector('.h-energy').textContent,
        ]),
      )
    assert.deepEqual(await lignes(), [
      ['h-date', '5 mars', '', '14:30 — 16:45', '2h 15m', '+12.3 kWh'],
      ['h-date date-error', 'mars', 'Heure borne incorrecte', 'Terminé à 10:00', 'Durée inconnue', '+2.5 kWh'],
      ['h-date date-error', 'mars', 'Heure borne incorrecte', 'Session #4', '1h 1m', '+1.0 kWh'],
      ['h-date date-error', 'mars', 'Heure borne incorrecte', 'Session #5', 'Durée inconnue', '+0.5 kWh'],
    ])
    assert.equal(await texte(page, '.total-value'), '16.34 kWh')
    assert.equal(await texte(page, '.btn-text-only'), "Afficher l'historique complet")

    await page.click('.filter-pills button:text-is("février 2025")')
    assert.deepEqual(await textes(page, '.h-duration'), ['59 min'])
    assert.equal(await texte(page, '.total-value'), '3.00 kWh')

    await page.click('.btn-text-only')
    assert.deepEqual(await textes(page, '.filter-pills button.active'), ['Tous'])
    assert.equal(await nombre(page, '.history-item'), 6)
    assert.equal(await nombre(page, '.history-footer'), 0)
    assert.equal(await texte(page, '.print-subtitle'), 'Historique complet')

    const visible = await page.locator('body').innerText()
    assert.doesNotMatch(visible, /NaN|undefined|Invalid Date|null/)
    assert.deepEqual(page.journal.erreurs, [])
    await page.close()
  })

  it('shows a period seen before as it is now: rows left out and costs typed meanwhile, the sessions of another station', async () => {
    const page = await navigateur.ouvrir()
    const autre = { id: '11:22:33:44:55:66', nom: 'DALVEK-2', rssi: -80 }
    await connecter(page, [GARAGE, autre], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: TROIS_MOIS },
    })
    await page.locator('.history-item').first().waitFor()
    const aller = (pilule) => page.click(`.filter-pills button:text-is("${pilule}")`)
    const lignes = () =>
      page.$$eval('.history-item', (ls) =>
        ls.map((l) => [
          l.querySelector('.h-time').firstElementChild.textContent,
          l.querySelector('.h-cout')?.textContent ?? l.querySelector('.h-exclue')?.textContent ?? '',
          l.querySelector('.btn-exclure').getAttribute('aria-pressed'),
        ]),
      )
    // Every list shown once, then February's one session left out and a price typed there.
    await aller('Tous')
    await aller('février 2025')
    await page.click('.btn-exclure')
    await page.fill('#prix', '0.25')

    await aller('Tous')
    assert.deepEqual(await lignes(), [
      ['08:00 — 09:30', '1.25 €', 'false'],
      ['14:30 — 16:45', '3.09 €', 'false'],
      ['10:00 — 10:59', 'Exclue', 'true'],
      ['Terminé à 10:00', '0.63 €', 'false'],
      ['Session #4', '0.25 €', 'false'],
      ['Session #5', '0.13 €', 'false'],
    ])
    await aller('mars 2025')
    assert.deepEqual((await lignes()).map((l) => l[1]), ['3.09 €', '0.63 €', '0.25 €', '0.13 €'])
    assert.equal(await nombre(page, '.history-list'), 1)

    // Another station: "Tous" lists its sessions, not the last one's.
    await reponsesAuto(page, {
      cmd_deconnecter: { valeur: null },
      cmd_historique: {
        valeur: historique([{ index: 0, debut: '2025-02-03 20:00:00', fin: '2025-02-03 21:00:00', energie: 7.0 }]),
      },
    })
    await page.click('.btn-logout')
    await page.locator('.view-scan').waitFor()
    await page.click('.borne-card:has-text("DALVEK-2")')
    await page.locator('.filter-pills button:text-is("février 2025")').waitFor()
    await aller('Tous')
    assert.deepEqual(await lignes(), [['20:00 — 21:00', '1.75 €', 'false']])
    await page.close()
  })

  it('says the station is unreachable when its status cannot be read, at the connection as on a refresh', async () => {
    const page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { erreur: 'Délai dépassé' },
      cmd_historique: { valeur: historique([]) },
    })
    await page.waitForFunction(() => document.querySelector('.version-tag').textContent.includes('1.2.3'))
    await page.waitForFunction(() => window.__faux.appels.length === 5)
    await page.attendreConsole('Délai dépassé')
    await calme(page)
    // Nothing is known of its state: no fault nobody reported, no state colour, no pulse.
    assert.equal(await texte(page, '.toast.error'),
      "⚠️ Pas de réponse valable de la borne Garage (Délai dépassé). " +
      "Vérifiez qu'elle est sous tension et à portée, puis quittez la session et connectez-la à nouveau.")
    assert.equal(await texte(page, '.status-card strong'), 'Borne injoignable')
    assert.equal(await nombre(page, '.status-indicator[class*="state-"]'), 0)
    assert.equal(await nombre(page, '.connection-status .pulse'), 0)
    assert.ok(page.journal.console.some((l) => l.startsWith('error:') && l.includes('Délai dépassé')))

    await reponsesAuto(page, { cmd_statut: { valeur: { ...STATUT_EN_CHARGE, etat_charge: 4, type_erreur: 3 } } })
    await page.click('.btn-refresh')
    await page.locator('.status-indicator.state-4').waitFor()
    assert.match(await texte(page, '.status-card'), /Défaut détecté/)
    assert.equal(await nombre(page, '.toast'), 0)

    // A refresh without an answer: the station named, what happened, what to do; no state, no pulse.
    await reponsesAuto(page, { cmd_statut: { erreur: 'Erreur subscribe : la borne n\'est plus connectée' } })
    await page.click('.btn-refresh')
    await page.locator('.toast.error').waitFor()
    assert.equal(await texte(page, '.toast.error'),
      "⚠️ Pas de réponse valable de la borne Garage (Erreur subscribe : la borne n'est plus connectée). " +
      "Vérifiez qu'elle est sous tension et à portée, puis quittez la session et connectez-la à nouveau.")
    assert.equal(await texte(page, '.status-card strong'), 'Borne injoignable')
    assert.equal(await nombre(page, '.status-indicator[class*="state-"]'), 0)
    assert.equal(await nombre(page, '.connection-status .pulse'), 0)
    assert.equal(await texte(page, '.connection-status'), 'Garage ')

    // The next valid answer takes it back.
    await reponsesAuto(page, { cmd_statut: { valeur: STATUT_EN_CHARGE } })
    await page.click('.btn-refresh')
    await page.locator('.status-indicator.state-1').waitFor()
    assert.equal(await texte(page, '.status-card strong'), 'Fonctionnement optimal')
    assert.equal(await nombre(page, '.toast'), 0)
    assert.equal(await nombre(page, '.connection-status .pulse'), 1)
    await page.close()
  })

  it('shows the status and versions as being read until they come, not those of the station before', async () => {
    const page = await navigateur.ouvrir()
    const autre = { id: '11:22:33:44:55:66', nom: 'DALVEK-2', rssi: -80 }
    await connecter(page, [GARAGE, autre], {})
    const statut = await attendreAppel(page, 'cmd_statut')
    await calme(page)
    assert.equal(await texte(page, '.status-card strong'), "Lecture de l'état…")
    assert.equal(await texte(page, '.version-tag'), 'Lecture des versions…')
    assert.equal(await nombre(page, '.status-indicator[class*="state-"]'), 0)
    await reussir(page, statut, STATUT_EN_CHARGE)
    await page.locator('.status-indicator.state-1').waitFor()
    assert.equal(await texte(page, '.status-card strong'), 'Fonctionnement optimal')
    assert.equal(await texte(page, '.version-tag'), 'Lecture des versions…')
    await reussir(page, await attendreAppel(page, 'cmd_version'), VERSIONS)
    await page.waitForFunction(() => document.querySelector('.version-tag').textContent.includes('1.2.3'))
    await reussir(page, await attendreAppel(page, 'cmd_historique'), historique([]))

    // Another station: nothing of the first is shown while its own reads run.
    await reponsesAuto(page, { cmd_deconnecter: { valeur: null } })
    await page.click('.btn-logout')
    await page.locator('.view-scan').waitFor()
    await page.click('.borne-card:has-text("DALVEK-2")')
    await attendreAppel(page, 'cmd_statut', 2)
    await calme(page)
    assert.equal(await texte(page, '.status-card strong'), "Lecture de l'état…")
    assert.equal(await texte(page, '.version-tag'), 'Lecture des versions…')
    assert.equal(await nombre(page, '.status-indicator[class*="state-"]'), 0)
    await page.close()
  })

  it('shows what another station said in no case after reads that failed: the status and versions are unknown', async () => {
    const autre = { id: '11:22:33:44:55:66', nom: 'DALVEK-2', rssi: -80 }
    const perdue = (erreur) =>
      `⚠️ Pas de réponse valable de la borne DALVEK-2 (${erreur}). ` +
      "Vérifiez qu'elle est sous tension et à portée, puis quittez la session et connectez-la à nouveau."
    const DELAI = 'Timeout : pas de réponse de la borne'
    const AUTRES_VERSIONS = { version_soft: '9.9', version_hard: 'HW-B' }
    const cas = [
      {
        quoi: 'the status read fails',
        lectures: { cmd_statut: { erreur: DELAI }, cmd_version: { valeur: AUTRES_VERSIONS } },
        etat: 'Borne injoignable', etats: 0, version: 'FW: 9.9 | HW: HW-B', toast: perdue(DELAI), pulsation: 0,
      },
      {
        quoi: 'the versions read fails',
        lectures: { cmd_statut: { valeur: { ...STATUT_EN_CHARGE, etat_charge: 2 } }, cmd_version: { erreur: 'Trame invalide' } },
        etat: 'Fonctionnement optimal', etats: 1, version: 'Versions inconnues', toast: perdue('Trame invalide'), pulsation: 1,
      },
      {
        quoi: 'both fail',
        lectures: { cmd_statut: { erreur: DELAI }, cmd_version: { erreur: 'Trame invalide' } },
        etat: 'Borne injoignable', etats: 0, version: 'Versions inconnues', toast: perdue('Trame invalide'), pulsation: 0,
      },
    ]
    for (const c of cas) {
      // The first station read in full and left, then the other, whose reads fail.
      const page = await navigateur.ouvrir()
      await connecter(page, [GARAGE, autre], {
        cmd_version: { valeur: VERSIONS },
        cmd_statut: { valeur: STATUT_EN_CHARGE },
        cmd_historique: { valeur: historique([]) },
        cmd_deconnecter: { valeur: null },
      })
      await page.waitForFunction(() => document.querySelector('.version-tag').textContent === 'FW: 1.2.3 | HW: HW-A')
      await page.locator('.status-indicator.state-1').waitFor()
      await page.click('.btn-logout')
      await reponsesAuto(page, c.lectures)
      await page.click('.borne-card:has-text("DALVEK-2")')
      await page.locator('.view-dashboard').waitFor()
      await page.waitForFunction(
        () => !document.querySelector('.status-card strong').textContent.startsWith('Lecture') &&
          !document.querySelector('.version-tag').textContent.startsWith('Lecture'),
      )
      await calme(page)
      const vu = await page.evaluate(() => ({
        etat: document.querySelector('.status-card strong').textContent,
        etats: document.querySelectorAll('.status-indicator[class*="state-"]').length,
        version: document.querySelector('.version-tag').textContent,
        toast: document.querySelector('.toast.error')?.textContent ?? '',
        pulsation: document.querySelectorAll('.connection-status .pulse').length,
      }))
      const { quoi, lectures, ...attendu } = c
      assert.deepEqual(vu, attendu, quoi)
      assert.equal(await nombre(page, '.status-indicator.state-1'), 0, quoi)
      await page.close()
    }
  })

  it('shows a failed history read in the toast, with the empty text and "Tous" alone', async () => {
    const page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { erreur: 'Trame historique invalide (index_depart=13)' },
    })
    await page.locator('.toast.error').waitFor()
    assert.equal(await texte(page, '.toast.error'), '⚠️ Trame historique invalide (index_depart=13)')
    assert.equal(await texte(page, '.history-empty'), 'Aucune session enregistrée pour cette période.')
    assert.deepEqual(await textes(page, '.filter-pills button'), ['Tous'])
    assert.equal(await nombre(page, '.history-footer'), 0)
    await page.close()
  })

  it('returns to the picker on "Quitter la session", with the last list and the toast, and connects again', async () => {
    const page = await navigateur.ouvrir()
    const autre = { id: '11:22:33:44:55:66', nom: 'DALVEK-2', rssi: -80 }
    await connecter(page, [GARAGE, autre], {
      cmd_version: { erreur: 'Délai de réponse dépassé' },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: TROIS_MOIS },
    })
    await page.locator('.toast.error').waitFor()

    await page.click('.filter-pills button:text-is("janvier 2025")')
    await reponsesAuto(page, { cmd_deconnecter: { valeur: null } })
    await page.click('.btn-logout')
    await page.locator('.view-scan').waitFor()
    assert.equal(await texte(page, '.connection-status'), 'Non connecté ')
    assert.deepEqual(await textes(page, '.borne-nom'), ['Garage', 'DALVEK-2'])
    assert.equal(await nombre(page, '.borne-card.is-loading'), 0)
    assert.equal(await texte(page, '.toast.error'),
      "⚠️ Pas de réponse valable de la borne Garage (Délai de réponse dépassé). " +
      "Vérifiez qu'elle est sous tension et à portée, puis quittez la session et connectez-la à nouveau.")

    // The same station again: the month chosen before stays selected.
    await reponsesAuto(page, { cmd_version: { valeur: VERSIONS } })
    await page.click('.borne-card:has-text("Garage")')
    await page.locator('.view-dashboard').waitFor()
    await page.locator('.history-item').first().waitFor()
    assert.deepEqual(await textes(page, '.filter-pills button.active'), ['janvier 2025'])
    const connexions = (await appels(page)).filter((a) => a.name === 'cmd_connecter').map((a) => a.args)
    assert.deepEqual(connexions, [{ borneId: GARAGE.id }, { borneId: GARAGE.id }])
    await page.close()
  })

  it('leaves a station whose disconnection fails all the same, says so, and connects it again', async () => {
    const page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: TROIS_MOIS },
    })
    await page.locator('.history-item').first().waitFor()
    await reponsesAuto(page, { cmd_deconnecter: { erreur: "Erreur déconnexion : la borne n'est plus connectée" } })
    await page.click('.btn-logout')
    await page.locator('.view-scan').waitFor()
    assert.equal(await texte(page, '.connection-status'), 'Non connecté ')
    assert.equal(await texte(page, '.toast.error'),
      "⚠️ La borne Garage n'a pas répondu à la déconnexion (Erreur déconnexion : la borne n'est plus connectée) : " +
      'la session est fermée. Elle pourra être connectée à nouveau une fois sous tension et à portée.')
    await page.click('.borne-card:has-text("Garage")')
    await page.locator('.view-dashboard').waitFor()
    await page.locator('.status-indicator.state-1').waitFor()
    await page.close()
  })

  it('reports the first failing read when the version and history reads both fail', async () => {
    const page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {})
    const version = await attendreAppel(page, 'cmd_version')
    const hist = await attendreAppel(page, 'cmd_historique')
    await echouer(page, hist, 'Aucune borne connectée')
    await echouer(page, version, 'Délai de réponse dépassé')
    await page.locator('.toast.error').waitFor()
    await calme(page)
    assert.equal(await texte(page, '.toast.error'), '⚠️ Aucune borne connectée')
    await reussir(page, await attendreAppel(page, 'cmd_statut'), STATUT_EN_CHARGE)
    await page.locator('.status-indicator.state-1').waitFor()
    await page.close()
  })
})

describe('on a desktop set to Paris time', () => {
  let navigateur
  before(async () => (navigateur = await demarrer({ fuseau: 'Europe/Paris' })))
  after(() => navigateur.arreter())

  it('counts the night summer time starts as the station lived it: three hours, on screen and in the CSV', async () => {
    const page = await navigateur.ouvrir()
    assert.equal(await page.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone), 'Europe/Paris')
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: {
        valeur: historique([
          { index: 0, debut: '2025-03-30 01:00:00', fin: '2025-03-30 04:00:00', energie: 22.2 },
          { index: 1, debut: '2025-10-26 01:00:00', fin: '2025-10-26 04:00:00', energie: 11.1 },
        ]),
      },
    })
    await page.locator('.history-item').first().waitFor()
    await page.click('.filter-pills button:text-is("Tous")')
    assert.deepEqual(await textes(page, '.h-duration'), ['3h 0m', '3h 0m'])
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.click('.btn-csv')])
    const lignes = readFileSync(await telechargement.path(), 'utf8').slice(1).split('\r\n')
    assert.deepEqual(lignes.slice(1, 3).map((l) => l.split(';')[5]), ['180', '180'])
    await page.close()
  })
})
