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
const centiemes = (t) => Math.round(Number(t) * 100)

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
    const lignes = pages.join('\n').split('\n')

    // Each day's session once: its date and its times (on its line or the one above, as the row's cells
    // wrap). Valentine's day is named under the list, not printed as a row.
    const imprimees = []
    for (const [i, l] of lignes.entries()) {
      const m = new RegExp(`^\\s*(\\d{1,2} (${NOMS_MOIS.join('|')}))\\s`).exec(l)
      if (!m) continue
      const heures = /\d\d:\d\d — \d\d:\d\d/.exec(`${lignes[i - 1]} ${l}`)?.[0]
      imprimees.push(`${m[1]} ${heures}`)
    }
    const attendues = []
    for (let k = 0; k < 365; k++) {
      const { date, heures } = ligneDuJour(k)
      if (k !== 44) attendues.push(`${date} ${heures}`)
    }
    assert.deepEqual(imprimees, attendues)

    // Every sum: the rows' costs, the months' and the classes' add up to the totals.
    const somme = (xs) => xs.reduce((t, x) => t + x, 0)
    const couts = lignes.flatMap((l) => /\+\d+\.\d kWh\s+(\d+\.\d\d) €\s*$/.exec(l)?.[1] ?? []).map(centiemes)
    assert.equal(couts.length, 364)
    const mois = lignes.flatMap((l) => {
      const m = /^\s*(\S+) 2025\s+(\d+)\s+(\d+\.\d\d)\s+(\d+\.\d\d)\s*$/.exec(l)
      return m ? [{ sessions: Number(m[2]), kwh: centiemes(m[3]), cout: centiemes(m[4]) }] : []
    })
    assert.deepEqual(mois.map((m) => m.sessions), [31, 27, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31])
    const total = uneLigne(pages.join(' ')).match(/(\d+\.\d\d) kWh (\d+\.\d\d) €/)
    assert.equal(somme(mois.map((m) => m.kwh)), centiemes(total[1]))
    assert.equal(somme(mois.map((m) => m.cout)), centiemes(total[2]))
    assert.equal(somme(couts), centiemes(total[2]))
    const classe = (nom) => {
      const parMois = lignes.flatMap((l) => {
        const m = new RegExp(`^\\s*${nom} : (\\d+\\.\\d\\d) kWh, (\\d+\\.\\d\\d) €\\s*$`).exec(l)
        return m ? [[centiemes(m[1]), centiemes(m[2])]] : []
      })
      const ligne = lignes.find((l) => new RegExp(`^\\s*${nom}\\s+\\d+\\.\\d\\d\\s+\\d+\\.\\d\\d\\s*$`).test(l))
      const [kwh, cout] = ligne.trim().split(/\s+/).slice(1).map(centiemes)
      assert.equal(parMois.length, 12, nom)
      assert.deepEqual([somme(parMois.map((c) => c[0])), somme(parMois.map((c) => c[1]))], [kwh, cout], nom)
      return [kwh, cout]
    }
    const [hp, hc] = [classe('HP'), classe('HC')]
    assert.deepEqual([hp[0] + hc[0], hp[1] + hc[1]], [centiemes(total[1]), centiemes(total[2])])

    const tout = uneLigne(pages.join(' '))
    // The rows from a report are marked with its edition day; the others are not.
    const marques = (jour) => tout.split(`d'après le rapport du ${jour}`).length - 1
    assert.deepEqual(
      ['1 février 2025', '1 mars 2025', '1 avril 2025', '1 mai 2025'].map(marques),
      [31, 27, 31, 30],
    )
    assert.ok(!tout.includes('La plus ancienne session connue'))
    assert.ok(tout.includes('1 session exclue du rapport (non comptée) : 14 février'))

    // "Tous" has no beginning of its own: the station is full, so it may have forgotten older ones.
    await page.click('.filter-pills button:text-is("Tous")')
    assert.match(await page.locator('.note-memoire').textContent(), /^La plus ancienne session connue date du 1 janvier 2025 : .* mémoire est pleine ;/)
  })
})
