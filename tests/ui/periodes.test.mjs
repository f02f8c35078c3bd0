// Years, "Du … au …" periods, the energy chart, dated prices and the CSV export, on screen and on paper.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { demarrer, SORTIE } from './support/navigateur.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique, sessionsSur } from './support/donnees.mjs'
import { ajouterTarifsBase, fermerPanneau, ouvrirPanneau, retirerTarifs } from './support/reglages.mjs'

const texte = (page, selecteur) => page.locator(selecteur).textContent()
const textes = (page, selecteur) => page.locator(selecteur).allTextContents()
const nombre = (page, selecteur) => page.locator(selecteur).count()

// Three months of 2025 (40 sessions each), a session that crosses into 2026, and an estimated one.
const SESSIONS = [
  ...sessionsSur(['2025-01', '2025-03', '2025-04'], 120),
  { index: 120, debut: '2025-12-31 23:00:00', fin: '2026-01-01 01:30:00', energie: 8.5 },
  { index: 121, debut: '2000-01-01 00:10:00', fin: '2000-01-01 01:10:00', energie: 4.25 }, // ⚠️ January 2026
]
const HISTOIRE = historique(SESSIONS)
const de = (mois) => SESSIONS.filter((s) => s.index < 120 && s.fin.startsWith(mois))
const kwh = (liste) => liste.reduce((t, s) => t + Math.round(s.energie * 100), 0)
const texteKwh = (liste) => (kwh(liste) / 100).toFixed(2)

/** Prints the page to PDF in `nom`.pdf, keeps a picture of each page, and gives the text of each page. */
async function imprimer(page, nom) {
  await page.emulateMedia({ media: 'print' })
  const fichier = join(SORTIE, `${nom}.pdf`)
  writeFileSync(fichier, await page.pdf({ format: 'A4', margin: { top: '1cm', bottom: '1cm', left: '1cm', right: '1cm' } }))
  await page.emulateMedia({ media: 'screen' })
  execFileSync('pdftoppm', ['-png', '-r', '60', fichier, join(SORTIE, `${nom}-page`)])
  return execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8' })
    .split('\f')
    .filter((p) => p.trim() !== '')
}

async function choisirPeriode(page, du, au) {
  await page.fill('.period-du', du)
  await page.fill('.period-au', au)
}

describe('years and periods', () => {
  let navigateur, page
  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: HISTOIRE },
    })
    await page.locator('.history-item').first().waitFor()
  })
  after(() => navigateur.arreter())

  it('shows a year: its sessions, no month pill active, the chart of its twelve months', async () => {
    assert.deepEqual(await textes(page, '.period-year option'), ['Année…', '2026', '2025'])
    await page.selectOption('.period-year', '2025')
    assert.equal(await nombre(page, '.history-item'), 120) // the one that crosses into 2026 is filed there
    assert.deepEqual(await textes(page, '.filter-pills button.active'), [])
    assert.equal(await nombre(page, '.period-year.active'), 1)
    assert.equal(await texte(page, '.print-subtitle'), 'Année 2025')
    assert.equal(await nombre(page, '.history-footer'), 0)

    const barres = await page.$$eval('.chart-bar', (bs) =>
      bs.map((b) => [b.querySelector('.chart-month').textContent.trim(), b.querySelector('.chart-value').textContent.trim()]),
    )
    assert.equal(barres.length, 12)
    assert.deepEqual(barres.slice(0, 4), [
      ['janv.', (kwh(de('2025-01')) / 100).toFixed(1)],
      ['févr.', '0.0'],
      ['mars', (kwh(de('2025-03')) / 100).toFixed(1)],
      ['avr.', (kwh(de('2025-04')) / 100).toFixed(1)],
    ])
    assert.equal(await nombre(page, '.chart-bar.is-selected'), 0)
    // Folded on screen until asked for, so the sessions come first.
    const ouvert = async () => [await page.locator('.energy-chart').isVisible(), await page.getAttribute('.chart-toggle', 'aria-expanded')]
    assert.deepEqual(await ouvert(), [false, 'false'])
    assert.equal(await page.getAttribute('.chart-toggle', 'aria-controls'), await page.getAttribute('.energy-chart svg', 'id'))
    await page.focus('.chart-toggle')
    await page.keyboard.press('Enter')
    assert.deepEqual(await ouvert(), [true, 'true'])
  })

  it('prints a year with its chart, per-month subtotals before the totals, and the note on estimated dates', async () => {
    await page.selectOption('.period-year', '2025')
    await page.fill('#prix', '0.25')
    const pages = await imprimer(page, 'rapport-annee')
    const tout = pages.join('\n')
    assert.ok(tout.includes('Année 2025'))
    assert.ok(tout.includes('Énergie par mois (kWh)'), 'chart on paper')
    assert.ok(!tout.includes('Année…') && !tout.includes('Exporter CSV') && !tout.includes('Tarifs datés'))
    // From the monthly detail on: the sessions' compact table before it prints its own month lines.
    const derniere = tout.slice(tout.indexOf('Détail par mois'))
    for (const [label, liste] of [['Janvier 2025', de('2025-01')], ['Mars 2025', de('2025-03')], ['Avril 2025', de('2025-04')]]) {
      const ligne = derniere.split('\n').find((l) => l.trimStart().startsWith(label))
      assert.ok(ligne, `${label} subtotal`)
      assert.match(ligne, new RegExp(`${label}\\s+${liste.length}\\s+${texteKwh(liste).replace('.', '\\.')}\\s+\\d+\\.\\d\\d`))
    }
    assert.ok(derniere.indexOf('Détail par mois') < derniere.indexOf('CONSOMMATION TOTALE'))
    const annee = SESSIONS.filter((s) => s.index < 120)
    assert.ok(derniere.includes(`${texteKwh(annee)} kWh`))
    // The estimated session is filed under January 2026: not in 2025, so no note.
    assert.ok(!tout.includes('comptées dans le mois'))
  })

  it('keeps the chart off paper for one month, and marks the month on screen', async () => {
    await page.click('.filter-pills button:text-is("mars 2025")')
    assert.equal(await nombre(page, '.history-item'), 40)
    assert.deepEqual(await textes(page, '.chart-bar.is-selected .chart-month'), ['mars'])
    assert.equal(await nombre(page, '.chart-bar'), 12)
    const pages = await imprimer(page, 'rapport-mois-mars')
    const tout = pages.join('\n')
    assert.ok(tout.includes('Mars 2025'))
    assert.ok(!tout.includes('Énergie par mois'))
    assert.ok(!tout.includes('Détail par mois'))
  })

  it('shows a range of days, both days included, and refuses a reversed one', async () => {
    await choisirPeriode(page, '2025-04-15', '2025-03-01')
    assert.equal(await texte(page, '.period-error'), 'Période impossible : la date de fin précède la date de début. Choisissez une fin le même jour que le début ou après.')
    assert.equal(await nombre(page, '.history-item'), 0)
    assert.equal(await texte(page, '.history-empty'), 'Aucune session enregistrée pour cette période.')

    await choisirPeriode(page, '2025-03-01', '2025-04-15')
    assert.equal(await nombre(page, '.period-error'), 0)
    const attendues = SESSIONS.filter((s) => s.index < 120 && s.fin >= '2025-03-01' && s.fin.slice(0, 10) <= '2025-04-15')
    assert.equal(await nombre(page, '.history-item'), attendues.length)
    assert.equal(await nombre(page, '.period-range.active'), 1)
    assert.deepEqual(await textes(page, '.chart-month'), ['mars', 'avr.'])
    const pages = await imprimer(page, 'rapport-periode')
    const tout = pages.join('\n')
    assert.ok(tout.includes('Du 1 mars 2025 au 15 avril 2025'), 'subtitle not capitalised word by word')
    assert.ok(tout.includes(`${texteKwh(attendues)} kWh`))
  })

  it('names the period in the document title while printing', async () => {
    await page.evaluate(() => {
      window.print = () => window.__titres.push(document.title)
      window.__titres = []
    })
    await page.click('.btn-export')
    await page.selectOption('.period-year', '2025')
    await page.click('.btn-export')
    await page.waitForFunction(() => window.__titres.length === 2)
    assert.deepEqual(await page.evaluate(() => window.__titres), [
      'Rapport - Garage - Du 1 mars 2025 au 15 avril 2025',
      'Rapport - Garage - Année 2025',
    ])
  })

  it('neither saves nor prints an incomplete or reversed period, and says why', async () => {
    const telechargements = []
    page.on('download', (d) => telechargements.push(d.suggestedFilename()))
    const titres = await page.evaluate(() => window.__titres.length)
    for (const [du, au, raison] of [
      ['2025-03-01', '', 'Choisissez la date de début et la date de fin de la période.'],
      ['2025-04-15', '2025-03-01', 'Période impossible : la date de fin précède la date de début. Choisissez une fin le même jour que le début ou après.'],
    ]) {
      await choisirPeriode(page, du, au)
      for (const bouton of ['.btn-csv', '.btn-export']) {
        await page.click(bouton)
        assert.equal(await texte(page, '.action-refus'), raison, `${bouton} ${du}–${au}`)
        assert.equal(await page.getAttribute('.action-refus', 'role'), 'alert')
      }
    }
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))))
    assert.deepEqual(telechargements, [])
    assert.equal(await page.evaluate(() => window.__titres.length), titres)
    // A readable period takes the reason away.
    await choisirPeriode(page, '2025-03-01', '2025-04-15')
    assert.equal(await texte(page, '.action-refus'), '')
  })

  it('says on paper that estimated sessions count in their filed month', async () => {
    await page.selectOption('.period-year', '2026')
    assert.equal(await nombre(page, '.history-item'), 2)
    const tout = (await imprimer(page, 'rapport-annee-2026')).join('\n')
    assert.ok(tout.includes('Année 2026'))
    assert.match(tout.replace(/\s+/g, ' '), /Les sessions à date estimée sont comptées dans le mois sous lequel elles sont classées/)
  })
})

describe('dated prices and the CSV export', () => {
  let navigateur, page
  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: {
        valeur: historique([
          { index: 0, debut: '2025-01-31 22:00:00', fin: '2025-01-31 23:00:00', energie: 10 },
          { index: 1, debut: '2025-01-31 23:00:00', fin: '2025-02-01 01:00:00', energie: 16.34 },
          { index: 2, debut: '2000-01-01 00:00:00', fin: '2000-01-01 02:00:00', energie: 2.5 },
          { index: 3, debut: '2025-08-01 08:00:00', fin: '2025-08-01 09:00:00', energie: 5 },
        ]),
      },
    })
    await page.locator('.history-item').first().waitFor()
    await page.selectOption('.period-year', '2025')
  })
  after(() => navigateur.arreter())

  it('names a tariff date it cannot read, and costs each session at the price in force on its day', async () => {
    await page.fill('#prix', '0.10')
    await ouvrirPanneau(page)
    const [, , bientot] = await ajouterTarifsBase(page, [['1 février 2025', '0,2016'], ['1er août 2025', '0.25'], ['bientôt', '0.3']])
    // Only the third tariff's date is wrong, and it says so beside it.
    assert.deepEqual(await page.$$eval('.tarif [aria-invalid="true"]', (champs) => champs.map((c) => c.id)), [`${bientot}-depuis`])
    assert.equal(await texte(page, `#${bientot}-depuis-erreur`), "Date d'effet illisible : « bientôt ». Écrivez par exemple « 1 février 2025 ».")
    assert.equal(await texte(page, '#tarifs-remarque'), '1 session antérieure au 1 février 2025 : aucun prix en vigueur, elle n\'est pas comptée dans le coût.')
    assert.equal(await page.getAttribute('#tarifs-remarque', 'aria-live'), 'polite')
    await fermerPanneau(page)
    const tout = (await imprimer(page, 'rapport-prix-dates')).join('\n')
    // 16.34 × 0.2016 = 3.294144 → 3.29, 2.5 × 0.2016 = 0.504 → 0.50, 5 × 0.25 = 1.25: 5.04 in all
    assert.ok(tout.includes('COÛT TOTAL ESTIMÉ (prix datés)'))
    assert.ok(tout.includes('5.04 €'))
    assert.ok(tout.includes('Prix appliqués'))
    assert.ok(tout.includes('À partir du 1 février 2025 : 0.2016 €/kWh — 2 sessions, 18.84 kWh'))
    assert.ok(tout.includes('À partir du 1 août 2025 : 0.25 €/kWh — 1 session, 5.00 kWh'))
    assert.ok(tout.includes('chiffrée au prix en vigueur le 1er jour du mois'))
  })

  it('saves the shown sessions as CSV with a safe suggested name, once no tariff is refused', async () => {
    // While the third tariff's date cannot be read, nothing is saved, and the panel's reason is said.
    const telechargements = []
    const noter = (t) => telechargements.push(t)
    page.on('download', noter)
    await page.click('.btn-csv')
    assert.equal(await texte(page, '.action-refus'), "Tarif 3 : Date d'effet illisible : « bientôt ». Écrivez par exemple « 1 février 2025 ».")
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))))
    assert.deepEqual(telechargements, [])
    page.off('download', noter)
    await ouvrirPanneau(page)
    await page.click('button[aria-label="Retirer le tarif 3"]')
    await fermerPanneau(page)
    assert.equal(await texte(page, '.action-refus'), '')
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.click('.btn-csv')])
    assert.equal(telechargement.suggestedFilename(), 'sessions-Garage-2025.csv')
    const octets = readFileSync(await telechargement.path())
    writeFileSync(join(SORTIE, 'sessions-annee.csv'), octets)
    assert.deepEqual([...octets.subarray(0, 3)], [0xef, 0xbb, 0xbf])
    assert.deepEqual(octets.toString('utf8').slice(1).split('\r\n'), [
      'N°;Date de début;Heure de début;Date de fin;Heure de fin;Durée (min);Énergie (kWh);Coût (€);Date estimée;Exclue du rapport;Source',
      '0;31/01/2025;22:00;31/01/2025;23:00;60;10;;non;non;borne',
      '1;31/01/2025;23:00;01/02/2025;01:00;120;16,34;3,29;non;non;borne',
      '2;01/01/2000;00:00;01/01/2000;02:00;120;2,5;0,50;oui;non;borne',
      '3;01/08/2025;08:00;01/08/2025;09:00;60;5;1,25;non;non;borne',
      '',
    ])

    // No list: the single price again; one month.
    await ouvrirPanneau(page)
    await retirerTarifs(page)
    await fermerPanneau(page)
    await page.click('.filter-pills button:text-is("janvier 2025")')
    const [autre] = await Promise.all([page.waitForEvent('download'), page.click('.btn-csv')])
    assert.equal(autre.suggestedFilename(), 'sessions-Garage-2025-01.csv')
    const lignes = readFileSync(await autre.path(), 'utf8').slice(1).split('\r\n')
    assert.deepEqual(lignes.slice(1, 2), ['0;31/01/2025;22:00;31/01/2025;23:00;60;10;1,00;non;non;borne'])
  })
})

describe('the chart over two years', () => {
  // One session on the 10th and one on the 20th of every month of 2025 and 2026: the short labels
  // ("janv.") repeat, the months do not.
  const MOIS = Array.from({ length: 24 }, (_, i) => `${2025 + Math.floor(i / 12)}-${String((i % 12) + 1).padStart(2, '0')}`)
  const DEUX_ANS = MOIS.flatMap((mois, i) => [
    { index: 2 * i, debut: `${mois}-10 08:00:00`, fin: `${mois}-10 09:00:00`, energie: i + 1 },
    { index: 2 * i + 1, debut: `${mois}-20 08:00:00`, fin: `${mois}-20 09:00:00`, energie: 0.5 },
  ])
  const format = new Intl.DateTimeFormat('fr-FR', { month: 'long', year: 'numeric' })
  const label = (mois) => format.format(new Date(Number(mois.slice(0, 4)), Number(mois.slice(5)) - 1, 1))
  const suivant = (m) => {
    const [a, n] = m.split('-').map(Number)
    return n === 12 ? `${a + 1}-01` : `${a}-${String(n + 1).padStart(2, '0')}`
  }
  // The bars a filter must show: each month from `premier` to `dernier`, with the sessions `compte` keeps.
  const attendues = (premier, dernier, compte = () => true) => {
    const barres = []
    for (let m = premier; m <= dernier; m = suivant(m)) {
      const kwh = DEUX_ANS.filter((s) => s.fin.startsWith(m) && compte(s)).reduce((t, s) => t + s.energie, 0)
      barres.push(`${label(m)} : ${kwh.toFixed(1)} kWh`)
    }
    return barres
  }
  const dansPeriode = (du, au) => (s) => s.fin.slice(0, 10) >= du && s.fin.slice(0, 10) <= au

  let navigateur, page
  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: historique(DEUX_ANS) },
    })
    await page.locator('.history-item').first().waitFor()
    await page.click('.chart-toggle')
    await page.locator('.energy-chart svg').waitFor()
  })
  after(() => navigateur.arreter())

  it('draws exactly the months shown, with their values, across a table of period switches', async () => {
    const etapes = [
      ['Tous', () => page.click('.filter-pills button:text-is("Tous")'), attendues('2025-01', '2026-12')],
      [
        '15/02/2025–01/08/2026',
        () => choisirPeriode(page, '2025-02-15', '2026-08-01'),
        attendues('2025-02', '2026-08', dansPeriode('2025-02-15', '2026-08-01')),
      ],
      ['Tous again', () => page.click('.filter-pills button:text-is("Tous")'), attendues('2025-01', '2026-12')],
      ['2026', () => page.selectOption('.period-year', '2026'), attendues('2026-01', '2026-12')],
      // One month: the twelve months up to it (those before the history drawn empty).
      ['mars 2025', () => page.click('.filter-pills button:text-is("mars 2025")'), attendues('2024-04', '2025-03')],
      [
        '20/11/2025–10/02/2026',
        () => choisirPeriode(page, '2025-11-20', '2026-02-10'),
        attendues('2025-11', '2026-02', dansPeriode('2025-11-20', '2026-02-10')),
      ],
      ['2025', () => page.selectOption('.period-year', '2025'), attendues('2025-01', '2025-12')],
      ['Tous at last', () => page.click('.filter-pills button:text-is("Tous")'), attendues('2025-01', '2026-12')],
    ]
    for (const [nom, choisir, barres] of etapes) {
      await choisir()
      const vues = await page.$$eval('.chart-bar title', (ts) => ts.map((t) => t.textContent))
      assert.deepEqual(vues, barres, nom)
    }
    await page.screenshot({ path: join(SORTIE, 'graphique-deux-ans.png') })
  })
})
