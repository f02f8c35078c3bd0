// Dated tariffs typed in the settings panel (off-peak hours, Tempo) and the split of each session's
// energy: on screen, on paper and in the CSV; the settings saved to a file and opened again, from a
// settings file or from a report's data; and the files a printed report hands to the window.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { demarrer, SORTIE } from './support/navigateur.mjs'
import { appels, reponsesAuto } from './support/faux-canal.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique } from './support/donnees.mjs'
import { fermerPanneau, ouvrirPanneau } from './support/reglages.mjs'

const uneLigne = (t) => t.replace(/\s+/g, ' ').trim()
const textes = async (page, selecteur) => (await page.locator(selecteur).allTextContents()).map(uneLigne)

/** Prints to PDF in `nom`.pdf and gives its text on one line. */
async function imprimer(page, nom) {
  await page.emulateMedia({ media: 'print' })
  const fichier = join(SORTIE, `${nom}.pdf`)
  writeFileSync(fichier, await page.pdf({ format: 'A4', margin: { top: '1cm', bottom: '1cm', left: '1cm', right: '1cm' } }))
  const papier = {
    pdf: uneLigne(execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8' })),
    prix: await textes(page, '.print-prices p'),
    // The total's table of classes, a row a line, its cells joined by " | ".
    classes: await page.$$eval('.print-classes tr', (lignes) =>
      lignes.map((l) => [...l.cells].map((c) => c.textContent.trim()).join(' | ')),
    ),
    // The monthly subtotals, likewise, a month's classes one a line.
    mois: await page.$$eval('.print-subtotals tbody tr', (lignes) =>
      lignes.map((l) => [...l.cells].map((c) => c.innerText.trim().replace(/\n+/g, ' / ')).join(' | ')),
    ),
  }
  await page.emulateMedia({ media: 'screen' })
  return papier
}

// The worked session: 22.2 kWh from 20:00 to 07:00 the next morning, and a midday one out of the
// afternoon range's season.
const NOVEMBRE = historique([
  { index: 0, debut: '2025-11-03 20:00:00', fin: '2025-11-04 07:00:00', energie: 22.2 },
  { index: 1, debut: '2025-11-10 12:00:00', fin: '2025-11-10 13:00:00', energie: 7.4 },
  { index: 2, debut: '2026-01-14 21:00:00', fin: '2026-01-15 01:00:00', energie: 14.8 },
])

const LIGNE_HC =
  'À partir du 1 novembre 2025 : Heures creuses — HP 0.27 €/kWh, HC 0.2068 €/kWh ; heures creuses 22:00–06:00, 11:30–16:45 du 1er avril au 31 octobre — 2 sessions, 29.60 kWh'

describe('dated tariffs and the split of the energy', () => {
  let navigateur, page
  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir({ largeur: 1280, hauteur: 800 })
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: NOVEMBRE },
    })
    await page.locator('.history-item').first().waitFor()
    await page.click('.filter-pills button:text-is("novembre 2025")')
  })
  after(() => navigateur.arreter())

  it('types an off-peak tariff with two ranges by keyboard, each error beside its field', async () => {
    await ouvrirPanneau(page)
    await page.focus('#tarif-ajouter')
    await page.keyboard.press('Enter')
    // The new tariff's date takes the focus.
    const depuis = await page.evaluate(() => document.activeElement.id)
    assert.match(depuis, /^tarif-\d+-depuis$/)
    const id = depuis.replace(/-depuis$/, '')
    await page.keyboard.type('1er novembre 2025')
    await page.keyboard.press('Tab')
    assert.equal(await page.evaluate(() => document.activeElement.id), `${id}-option`)
    await page.keyboard.press('ArrowDown')
    assert.equal(await page.inputValue(`#${id}-option`), 'heures-creuses')
    await page.keyboard.press('Tab')
    await page.keyboard.type('0,27x')
    // A wrong price is named beside its field, which points at it.
    const erreurHp = await page.getAttribute(`#${id}-prix-hp`, 'aria-describedby')
    assert.equal(
      uneLigne(await page.locator(`#${erreurHp}`).textContent()),
      'Prix HP illisible : « 0,27x », « x » non compris. Écrivez un nombre sans signe, par exemple 0,2516 ou 0,2516 €/kWh.',
    )
    assert.equal(await page.getAttribute(`#${id}-prix-hp`, 'aria-invalid'), 'true')
    await page.keyboard.press('Backspace')
    assert.equal(uneLigne(await page.locator(`#${erreurHp}`).textContent()), '')
    await page.keyboard.press('Tab')
    await page.keyboard.type('0.2068')
    await page.keyboard.press('Tab')
    assert.equal(await page.evaluate(() => document.activeElement.id), `${id}-plages`)
    await page.keyboard.type('22:00-06:00')
    await page.keyboard.press('Enter')
    await page.keyboard.type('11:30-16:45 du 1 avril au 31 octobre')
    assert.equal(await page.getAttribute(`#${id}-plages`, 'aria-invalid'), 'false')
    // The split: full power from the start at 7.4 kW, as it comes.
    assert.equal(await page.isChecked('#repartition-pleine-puissance'), true)
    assert.equal(await page.inputValue('#puissance'), '7.4')
    await page.screenshot({ path: join(SORTIE, 'tarif-heures-creuses.png') })
    await fermerPanneau(page)

    // 14.8 kWh HP + 7.4 kWh HC = 5.53 €; the midday session is out of the afternoon range's season.
    assert.deepEqual(await textes(page, '.history-item .h-classes'), ['HP 14.80 kWh · HC 7.40 kWh', 'HP 7.40 kWh'])
    assert.deepEqual(await textes(page, '.h-cout'), ['5.53 €', '2.00 €'])
    const papier = await imprimer(page, 'rapport-heures-creuses')
    assert.deepEqual(papier.prix.slice(0, 2), [
      LIGNE_HC,
      "Répartition supposée de l'énergie : la borne n'enregistrant que le début, la fin et l'énergie des sessions, chaque session est comptée à pleine puissance (7.4 kW) dès le branchement jusqu'à ce que son énergie soit délivrée, ou répartie uniformément sur toute sa durée si elle est trop courte pour cela.",
    ])
    // The total's classes are the sums of the rows' figures (5.53 € is 4.00 HP + 1.53 HC, the midday
    // session 2.00 HP), and add up to the totals.
    assert.deepEqual(papier.classes, [
      'Classe | Énergie (kWh) | Coût (€)',
      'HP | 22.20 | 6.00',
      'HC | 7.40 | 1.53',
      'Total | 29.60 | 7.53',
    ])
    for (const attendu of ['HP 14.80 kWh · HC 7.40 kWh', '7.53 €', 'Heures creuses']) {
      assert.ok(papier.pdf.includes(attendu), attendu)
    }
  })

  it('changes the split: spread over the session, then programmed off-peak', async () => {
    for (const [mode, classes, cout] of [
      ['repartie', 'HP 6.05 kWh · HC 16.15 kWh', '4.97 €'],
      ['programmee', 'HC 22.20 kWh', '4.59 €'],
      ['pleine-puissance', 'HP 14.80 kWh · HC 7.40 kWh', '5.53 €'],
    ]) {
      await ouvrirPanneau(page)
      await page.focus(`#repartition-${mode}`)
      await page.keyboard.press('Space')
      await fermerPanneau(page)
      assert.deepEqual([(await textes(page, '.h-classes'))[0], (await textes(page, '.h-cout'))[0]], [classes, cout], mode)
    }
  })

  it('saves the settings to the documented file', async () => {
    await ouvrirPanneau(page)
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.click('#reglages-enregistrer')])
    assert.equal(telechargement.suggestedFilename(), 'reglages-rapport.json')
    const fichier = JSON.parse(readFileSync(await telechargement.path(), 'utf8'))
    assert.deepEqual(fichier, {
      format: 'zelvo-zoza-reglages',
      version: 1,
      reglages: {
        conducteur: '',
        vehicule: '',
        destinataire: '',
        kilometrageDebut: null,
        kilometrageFin: null,
        tarifs: [
          {
            depuis: '2025-11-01',
            option: 'heures-creuses',
            prix: { hp: '0.27', hc: '0.2068' },
            plages: [
              { debut: '22:00', fin: '06:00' },
              { debut: '11:30', fin: '16:45', du: '04-01', au: '10-31' },
            ],
          },
        ],
        repartition: { mode: 'pleine-puissance', puissance: '7.4' },
      },
    })
    await fermerPanneau(page)
  })

  it('hands the window the CSV "Exporter CSV" saves and the paper\'s totals when printing', async () => {
    await page.evaluate(() => {
      window.print = () => {}
    })
    await page.click('.btn-export')
    await page.waitForFunction(() => window.__faux.appels.some((a) => a.name === 'plugin:rapport|joindre'))
    const [{ args }] = (await appels(page)).filter((a) => a.name === 'plugin:rapport|joindre')
    assert.equal(args.titre, 'Rapport de charge — Garage — novembre 2025')
    assert.deepEqual(args.fichiers.map((f) => [f.nom, f.type]), [['sessions.csv', 'text/csv'], ['rapport.json', 'application/json']])
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.click('.btn-csv')])
    assert.equal(args.fichiers[0].texte, readFileSync(await telechargement.path(), 'utf8'))
    const donnees = JSON.parse(args.fichiers[1].texte)
    assert.deepEqual([donnees.totaux.cout, donnees.totaux.energieParClasse], ['7.53', { hp: '22.20', hc: '7.40' }])
    assert.equal(await page.locator('.cost-section .total-value').textContent(), `${donnees.totaux.cout} €`)
    // What the settings open from a report saved as PDF: its rapport.json.
    await page.evaluate((t) => (window.__rapportJson = t), args.fichiers[1].texte)
  })

  it('costs a Tempo month, its rows naming the day\'s colour in words', async () => {
    await ouvrirPanneau(page)
    await page.click('#tarif-ajouter')
    const id = (await page.evaluate(() => document.activeElement.id)).replace(/-depuis$/, '')
    await page.fill(`#${id}-depuis`, '1 janvier 2026')
    await page.selectOption(`#${id}-option`, 'tempo')
    const prix = { bleuHp: '0.1612', bleuHc: '0.1325', blancHp: '0.1871', blancHc: '0.1499', rougeHp: '0,7060', rougeHc: '0.1575' }
    for (const [cle, valeur] of Object.entries(prix)) await page.fill(`#${id}-prix-${cle}`, valeur)
    await page.fill(`#${id}-rouges`, 'mercredi 14 janvier 2026')
    await page.fill(`#${id}-blancs`, '14/01/2026')
    assert.equal(
      uneLigne(await page.locator(`#${id}-rouges-erreur`).textContent()),
      'Le 14 janvier 2026 est à la fois dans les jours blancs et dans les jours rouges.',
    )
    await page.fill(`#${id}-blancs`, '12/01/2026')
    await fermerPanneau(page)
    await page.click('.filter-pills button:text-is("janvier 2026")')
    assert.deepEqual(await textes(page, '.h-classes'), ['Rouge HP 7.40 kWh · Rouge HC 7.40 kWh · jour rouge'])
    assert.deepEqual(await textes(page, '.h-cout'), ['6.39 €'])
    const papier = await imprimer(page, 'rapport-tempo')
    assert.ok(papier.prix.includes('Jours rouges : 14 janvier 2026'), papier.prix.join('\n'))
    assert.ok(!papier.prix.some((l) => l.startsWith('Jours blancs')), 'no white day was used')
    // November under the off-peak tariff, January under Tempo: each month's classes add up to its
    // cost, each class's total to the months' figures, the classes to the total.
    await page.fill('.period-du', '2025-11-01')
    await page.fill('.period-au', '2026-01-31')
    const bilan = await imprimer(page, 'rapport-deux-tarifs')
    assert.deepEqual(bilan.mois, [
      'Novembre 2025 | 2 | 29.60 | 7.53 | HP : 22.20 kWh, 6.00 € / HC : 7.40 kWh, 1.53 €',
      'Janvier 2026 | 1 | 14.80 | 6.39 | Rouge HP : 7.40 kWh, 5.22 € / Rouge HC : 7.40 kWh, 1.17 €',
    ])
    assert.deepEqual(bilan.classes, [
      'Classe | Énergie (kWh) | Coût (€)',
      'HP | 22.20 | 6.00',
      'HC | 7.40 | 1.53',
      'Rouge HP | 7.40 | 5.22',
      'Rouge HC | 7.40 | 1.17',
      'Total | 44.40 | 13.92',
    ])
    assert.ok(bilan.pdf.includes('13.92 €'), bilan.pdf)
    await page.click('.filter-pills button:text-is("janvier 2026")')
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.click('.btn-csv')])
    const [entete, ligne] = readFileSync(await telechargement.path(), 'utf8').slice(1).split('\r\n')
    const champs = Object.fromEntries(entete.split(';').map((c, i) => [c, ligne.split(';')[i]]))
    assert.deepEqual(
      [champs['Coût (€)'], champs['Énergie Rouge HP (kWh)'], champs['Énergie Rouge HC (kWh)'], champs['Couleur Tempo']],
      ['6,39', '7,40', '7,40', 'rouge'],
    )
  })

  it('opens settings from a file, from a report\'s data, and refuses what is neither', async () => {
    const saisi = () => page.evaluate(() => [...document.querySelectorAll('.reglages-panneau input, .reglages-panneau textarea, .reglages-panneau select')].map((e) => (e.type === 'radio' ? e.checked : e.value)))
    const fichier = (conducteur) =>
      JSON.stringify({
        format: 'zelvo-zoza-reglages',
        version: 1,
        reglages: {
          conducteur,
          vehicule: 'AB-123-CD',
          destinataire: '',
          kilometrageDebut: 12000,
          kilometrageFin: null,
          tarifs: [{ depuis: '2025-02-01', option: 'heures-creuses', prix: { hp: '0.25', hc: '0.2' }, plages: [{ debut: '23:30', fin: '06:30' }] }],
          repartition: { mode: 'repartie', puissance: '11' },
        },
      })
    const rapportJson = await page.evaluate(() => window.__rapportJson)
    const cas = [
      // answer of the window → toast, or the fields shown
      [{ valeur: { nom: 'reglages.json', origine: 'reglages', texte: fichier('Jeanne Martin') } }, ''],
      [{ valeur: { nom: 'mars.json', origine: 'reglages', texte: '{"format":"autre"}' } }, "Réglages refusés : ce n'est pas un fichier de réglages de l'Éditeur de rapport."],
      [{ valeur: { nom: 'mars.json', origine: 'reglages', texte: fichier('Jeanne').replace('"0.25"', '"0,25"') } }, 'Réglages refusés : tarif 1, prix HP : « 0,25 » n\'est pas un prix ; écrivez un décimal sans signe avec un point, par exemple "0.2516".'],
      [{ erreur: "Ce PDF ne contient pas de rapport.json : ce n'est pas un rapport de l'Éditeur de rapport." }, "Ce PDF ne contient pas de rapport.json : ce n'est pas un rapport de l'Éditeur de rapport."],
      [{ valeur: null }, ''],
      [{ valeur: { nom: 'rapport.pdf', origine: 'pdf', texte: rapportJson } }, ''],
    ]
    let attendus
    for (const [reponse, toast] of cas) {
      await ouvrirPanneau(page)
      const avant = await saisi()
      await reponsesAuto(page, { 'plugin:reglages|ouvrir': reponse })
      await page.click('#reglages-ouvrir')
      const attendu = toast || (reponse.valeur ? `Réglages ouverts : ${reponse.valeur.nom}.` : '')
      await page.waitForFunction((t) => document.querySelector('#reglages-message').textContent.trim() === t, attendu)
      if (toast) {
        // Said in the panel, and in the toast behind it.
        assert.ok(uneLigne(await page.locator('.toast.error').textContent()).endsWith(toast), toast)
        assert.deepEqual(await saisi(), avant, 'the settings stay as they were')
      } else if (reponse.valeur === null) {
        assert.deepEqual(await saisi(), avant, 'cancelled')
      } else if (reponse.valeur.origine === 'reglages') {
        assert.equal(await page.inputValue('#champ-conducteur'), 'Jeanne Martin')
        assert.equal(await page.inputValue('#km-debut'), '12000')
        assert.equal(await page.inputValue('.tarif [id$="-plages"]'), '23:30–06:30')
        assert.equal(await page.isChecked('#repartition-repartie'), true)
        assert.equal(await page.inputValue('#puissance'), '11')
        attendus = await saisi()
      } else {
        // The report's settings: the off-peak tariff it was printed with.
        assert.equal(await page.locator('.tarif').count(), 1)
        assert.equal(await page.inputValue('#champ-conducteur'), '')
        assert.equal(await page.inputValue('.tarif [id$="-plages"]'), '22:00–06:00\n11:30–16:45 du 1er avril au 31 octobre')
        assert.notDeepEqual(await saisi(), attendus)
      }
      await fermerPanneau(page)
      await page.evaluate(() => (window.__faux.appels.length = 0))
    }
  })
})
