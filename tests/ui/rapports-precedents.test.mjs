// A year report that holds every session: the station keeps its last 255 (from May on), four monthly
// reports it printed earlier bring back January to April; the screen and the paper say when the period
// begins before the oldest session held; each session prints once, the rows from a report marked, and
// the months and the price classes add up to the totals.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { demarrer, SORTIE } from './support/navigateur.mjs'
import * as canal from './support/faux-canal.mjs'
import { STATUT_EN_CHARGE, VERSIONS, connecter } from './support/donnees.mjs'
import { ajouterTarif, fermerPanneau, ouvrirPanneau } from './support/reglages.mjs'
import {
  ADRESSE,
  NOM,
  chargeDuJour,
  historiqueBorne,
  nomRapport,
  rapportMensuel,
} from '../../ui/tests/support/annee.js'
import { modeleSessions } from '../../ui/src/sessions/sessions.js'
import { texteRapportJson } from '../../ui/src/formats/donneesRapport.js'
import { reglagesVides } from '../../ui/src/formats/reglages.js'

const MOIS = ['2025-01', '2025-02', '2025-03', '2025-04']
const RAPPORTS = MOIS.map((mois) => ({
  nom: nomRapport(mois),
  // February's report left out the charge of Valentine's day: another vehicle's.
  texte: rapportMensuel(mois, mois === '2025-02' ? { ecartes: ['2025-02-14'] } : {}),
}))
const NOMS_MOIS = ['Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin', 'Juillet', 'Août', 'Septembre', 'Octobre', 'Novembre', 'Décembre']
const NOTE_MAI =
  "La plus ancienne session connue date du 1 mai 2025 : la borne garde au plus 255 sessions et sa mémoire est pleine ; les sessions antérieures n'apparaissent que si elles viennent d'un rapport précédent."
const uneLigne = (t) => t.replace(/\s+/g, ' ').trim()
// A figure in hundredths ("12.34" → 1234), "—" as none.
const centiemes = (t) => (t === '—' ? 0 : Math.round(Number(t) * 100))
const NOMBRE = String.raw`(\d+\.\d\d|—)`
// A line of the compact table a year prints its sessions in, and a month's subtotal line.
const LIGNE_SESSION = new RegExp(
  String.raw`^(\d{1,2} \p{L}+) (\d\d:\d\d — \d\d:\d\d) (?:\d+h \d+m|\d+ min|Durée inconnue) ${NOMBRE} ${NOMBRE} ${NOMBRE} ${NOMBRE}(?: rapport du (\d\d/\d\d/\d{4}))?$`,
  'u',
)
const LIGNE_MOIS = new RegExp(String.raw`^Total (\p{L}+ 2025) · (\d+) sessions? ${NOMBRE} ${NOMBRE} ${NOMBRE} ${NOMBRE}$`, 'u')
const LEGENDE_SOURCES =
  '« rapport du JJ/MM/AAAA » : session que la borne ne garde plus, reprise du rapport de cette borne édité ce jour-là.'

/** Prints the page to PDF in `nom`.pdf, with a picture of each page; gives the text of each page. */
async function imprimer(page, nom) {
  await page.emulateMedia({ media: 'print' })
  const fichier = join(SORTIE, `${nom}.pdf`)
  writeFileSync(fichier, await page.pdf({ format: 'A4', margin: { top: '1cm', bottom: '1cm', left: '1cm', right: '1cm' } }))
  await page.emulateMedia({ media: 'screen' })
  execFileSync('pdftoppm', ['-png', '-r', '70', fichier, join(SORTIE, `${nom}-page`)])
  return execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8' })
    .split('\f')
    .filter((p) => p.trim() !== '')
}

/** The day's row as the paper writes its date and times: "5 Janvier", "18:35 — 20:00". */
function ligneDuJour(k) {
  const c = chargeDuJour(k)
  const date = new Date(Date.UTC(2025, 0, 1 + k))
  return {
    date: `${date.getUTCDate()} ${NOMS_MOIS[date.getUTCMonth()]}`,
    heures: `${c.debut.slice(11, 16)} — ${c.fin.slice(11, 16)}`,
  }
}

describe('a year from the station and earlier reports', () => {
  let navigateur, page
  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir()
    await connecter(page, [{ id: ADRESSE, nom: NOM, rssi: -60 }], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: historiqueBorne() },
    })
    await page.locator('.history-item').first().waitFor()
    // Off-peak hours from 22:00: the evening charges run into them, so each row has two classes.
    await ouvrirPanneau(page)
    const id = await ajouterTarif(page)
    await page.fill(`#${id}-depuis`, '1 janvier 2025')
    await page.selectOption(`#${id}-option`, 'heures-creuses')
    await page.fill(`#${id}-prix-hp`, '0.27')
    await page.fill(`#${id}-prix-hc`, '0.2068')
    await page.fill(`#${id}-plages`, '22:00-06:00')
    await fermerPanneau(page)
    await page.selectOption('.period-year', '2025')
  })
  after(() => navigateur.arreter())

  it('says on screen and on paper that the year begins before the oldest session the station holds', async () => {
    assert.equal(await page.locator('.history-item').count(), 245)
    assert.equal(
      await page.locator('.note-memoire').textContent(),
      NOTE_MAI.replace(/\.$/, ' (« Ajouter des rapports précédents… », dans « Réglages du rapport »).'),
    )
    assert.equal(await page.getAttribute('.note-memoire', 'aria-live'), 'polite')
    const pages = await imprimer(page, 'annee-sans-rapports')
    const tout = uneLigne(pages.join(' '))
    assert.ok(tout.includes(NOTE_MAI), 'the note under the totals')
    assert.ok(!tout.includes('Ajouter des rapports'))
    // Under the totals.
    assert.ok(tout.indexOf('CONSOMMATION TOTALE') < tout.indexOf('La plus ancienne session connue'))
  })

  it('adds four monthly reports and prints the year: each session once, rows marked, months and classes adding up', async () => {
    await canal.reponsesAuto(page, { 'plugin:rapports|ouvrir': { valeur: RAPPORTS } })
    await ouvrirPanneau(page)
    await page.click('#rapports-ajouter')
    await page.locator('.rapports-message p', { hasText: '4 rapports ajoutés.' }).waitFor()
    assert.deepEqual(
      (await page.locator('.rapports-liste li .rapport-texte').allTextContents()).map(uneLigne),
      [
        `Rapport du 1 février 2025 (${RAPPORTS[0].nom}) : 31 sessions ajoutées sur 31`,
        `Rapport du 1 mars 2025 (${RAPPORTS[1].nom}) : 28 sessions ajoutées sur 28`,
        `Rapport du 1 avril 2025 (${RAPPORTS[2].nom}) : 31 sessions ajoutées sur 31`,
        `Rapport du 1 mai 2025 (${RAPPORTS[3].nom}) : 30 sessions ajoutées sur 30`,
      ],
    )
    assert.equal(await page.getAttribute('.btn-retirer-rapport >> nth=0', 'aria-label'), `Retirer le rapport ${RAPPORTS[0].nom}`)
    await fermerPanneau(page)

    // On screen: every day of the year, the first four months marked, Valentine's day left out again.
    assert.equal(await page.locator('.history-item').count(), 365)
    assert.equal(await page.locator('.history-item .h-source').count(), 120)
    assert.equal(await page.locator('.history-item.is-excluded').count(), 1)
    assert.equal(await page.locator('.note-memoire').textContent(), '')

    const pages = await imprimer(page, 'annee-avec-rapports')
    const lignes = pages.join('\n').split('\n').map(uneLigne)

    // Each day's session once, on a line of the compact table: its day, its times, its figures, and for
    // one from a report the short mark of the report it came from. Valentine's day is named under the
    // list, not printed as a line.
    const vues = lignes.map((l) => LIGNE_SESSION.exec(l)).filter(Boolean)
    const attendues = []
    for (let k = 0; k < 365; k++) {
      const { date, heures } = ligneDuJour(k)
      if (k !== 44) attendues.push(`${date.toLowerCase()} ${heures}`)
    }
    assert.deepEqual(vues.map((v) => `${v[1]} ${v[2]}`), attendues)
    // The lines from a report carry its edition day; the station's carry nothing.
    const marques = (jour) => vues.filter((v) => v[7] === jour).length
    assert.deepEqual(['01/02/2025', '01/03/2025', '01/04/2025', '01/05/2025'].map(marques), [31, 27, 31, 30])
    assert.equal(vues.filter((v) => !v[7]).length, 245)

    // Every sum: each month's line is the sum of its lines, per class too; the months add up to the
    // totals and to the classes' table.
    const somme = (xs) => xs.reduce((t, x) => t + x, 0)
    const parMois = []
    let courant = []
    for (const l of lignes) {
      const v = LIGNE_SESSION.exec(l)
      if (v) courant.push(v.slice(3, 7).map(centiemes))
      const m = LIGNE_MOIS.exec(l)
      if (!m) continue
      const ligne = m.slice(3, 7).map(centiemes)
      assert.deepEqual([0, 1, 2, 3].map((c) => somme(courant.map((x) => x[c]))), ligne, m[1])
      parMois.push({ sessions: Number(m[2]), figures: ligne })
      courant = []
    }
    assert.deepEqual(parMois.map((m) => m.sessions), [31, 27, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31])
    const total = uneLigne(pages.join(' ')).match(/(\d+\.\d\d) kWh (\d+\.\d\d) €/)
    const colonne = (c) => somme(parMois.map((m) => m.figures[c]))
    assert.deepEqual([colonne(0), colonne(3)], [centiemes(total[1]), centiemes(total[2])])
    const classe = (nom) => {
      const ligne = lignes.find((l) => new RegExp(`^${nom} \\d+\\.\\d\\d \\d+\\.\\d\\d$`).test(l))
      return ligne.split(' ').slice(1).map(centiemes)
    }
    const [hp, hc] = [classe('HP'), classe('HC')]
    assert.deepEqual([hp[0], hc[0]], [colonne(1), colonne(2)])
    assert.deepEqual([hp[0] + hc[0], hp[1] + hc[1]], [centiemes(total[1]), centiemes(total[2])])
    assert.ok(lignes.includes(LEGENDE_SOURCES), 'the marks said in words under the table')

    const tout = uneLigne(pages.join(' '))
    assert.ok(!tout.includes('La plus ancienne session connue'))
    assert.ok(tout.includes('1 session exclue du rapport (non comptée) : 14 février'))

    // "Tous" has no beginning of its own: the station is full, so it may have forgotten older ones.
    await page.click('.filter-pills button:text-is("Tous")')
    assert.match(await page.locator('.note-memoire').textContent(), /^La plus ancienne session connue date du 1 janvier 2025 : .* mémoire est pleine ;/)
  })
})

describe('a report of thousands of sessions', () => {
  let navigateur, page
  // One report of 3,000 sessions from January to April 2025 (the station holds May on), one every
  // 57 minutes, as this page writes it.
  const deux = (n) => String(n).padStart(2, '0')
  const texte = (d) =>
    `${d.getUTCFullYear()}-${deux(d.getUTCMonth() + 1)}-${deux(d.getUTCDate())} ${deux(d.getUTCHours())}:${deux(d.getUTCMinutes())}:00`
  const GRAND = (() => {
    const entrees = Array.from({ length: 3000 }, (_, k) => {
      const debut = new Date(Date.UTC(2025, 0, 1) + k * 57 * 60000)
      return { index: k % 255, debut: texte(debut), fin: texte(new Date(debut.getTime() + 1800000)), energie: 5 + (k % 40) / 10 }
    })
    const edition = new Date(Date.UTC(2025, 11, 31))
    return {
      nom: 'Rapport - Garage - Complet.pdf',
      texte: texteRapportJson({
        borne: { nom: NOM, adresse: ADRESSE, firmware: 'V1.2.7' },
        filtre: { modeFiltre: 'tout' },
        edition,
        reglages: reglagesVides(),
        prix: '0.25',
        sessions: modeleSessions(entrees, edition),
      }),
    }
  })()

  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir()
    await connecter(page, [{ id: ADRESSE, nom: NOM, rssi: -60 }], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: historiqueBorne() },
      'plugin:rapports|ouvrir': { valeur: [GRAND] },
    })
    await page.locator('.history-item').first().waitFor()
    await ouvrirPanneau(page)
    await page.click('#rapports-ajouter')
    await page.locator('.rapports-message p', { hasText: '1 rapport ajouté.' }).waitFor()
    await fermerPanneau(page)
  })
  after(() => navigateur.arreter())

  it('puts every row of the whole history on paper, even printed before its rows are all drawn', async () => {
    await page.evaluate(() => {
      window.__lignesImprimees = []
      window.print = () => window.__lignesImprimees.push(document.querySelectorAll('.history-item').length)
    })
    // The print asked for as soon as "Tous" shows: the paper does not wait for the frames to come.
    await page.evaluate(() => {
      ;[...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent === 'Tous').click()
      document.querySelector('.btn-export').click()
    })
    await page.waitForFunction(() => window.__lignesImprimees.length === 1)
    assert.deepEqual(await page.evaluate(() => window.__lignesImprimees), [3255])
    assert.equal(await page.locator('.history-item').count(), 3255)
  })
})
