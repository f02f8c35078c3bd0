// A year of daily charges on paper: the year report prints its sessions as a compact table, one line a
// session and each month's subtotal between the months, so that the year takes a few pages; the month
// report keeps its rows.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { demarrer, SORTIE } from './support/navigateur.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique } from './support/donnees.mjs'
import { ajouterTarif, fermerPanneau, ouvrirPanneau } from './support/reglages.mjs'

const deux = (n) => String(n).padStart(2, '0')
const uneLigne = (t) => t.replace(/\s+/g, ' ').trim()

// One charge a day of 2025, each evening from 17:00 to 21:00 for one to three hours, at any second; a
// fixed pseudo-random sequence, so every run prints the same year. More than a station keeps (255):
// a year as the station's history and earlier reports give it together, numbered in order.
let graine = 2025
const hasard = (n) => {
  graine = (graine * 1103515245 + 12345) % 2 ** 31
  return Math.floor((graine / 2 ** 31) * n)
}
const texte = (ms) => {
  const d = new Date(ms)
  return `${d.getUTCFullYear()}-${deux(d.getUTCMonth() + 1)}-${deux(d.getUTCDate())} ${deux(d.getUTCHours())}:${deux(d.getUTCMinutes())}:${deux(d.getUTCSeconds())}`
}
const ANNEE = Array.from({ length: 365 }, (_, i) => {
  const debut = Date.UTC(2025, 0, 1 + i, 17) + hasard(4 * 3600) * 1000
  const fin = debut + (3600 + hasard(2 * 3600)) * 1000
  return {
    index: i,
    debut: texte(debut),
    fin: texte(fin),
    energie: (300 + hasard(2700)) / 100,
  }
})
// Two stamps that date nothing: the clock reset during the charge of 15 June (its end written in 2000),
// and the 30 April one that ends on "31 April".
const JUIN = ANNEE.findIndex((s) => s.debut.startsWith('2025-06-15'))
ANNEE[JUIN] = { ...ANNEE[JUIN], fin: '2000-01-01 00:10:00' }
const AVRIL = ANNEE.findIndex((s) => s.debut.startsWith('2025-04-30'))
ANNEE[AVRIL] = {
  ...ANNEE[AVRIL],
  debut: '2025-04-30 21:00:00',
  fin: '2025-04-31 00:30:00',
}

const NOTE_PRIX_MAXIMAL =
  '⚠️ Une session sans début daté de façon fiable ou sans durée connue est chiffrée entière au prix le plus élevé de son jour de classement (pour une session à date estimée, le 1er jour du mois sous lequel elle est classée).'

/** Prints to PDF in `nom`.pdf (A4, the print dialog's usual 1 cm margins), keeps each page as a picture, gives each page's text. */
async function imprimer(page, nom) {
  await page.emulateMedia({ media: 'print' })
  const fichier = join(SORTIE, `${nom}.pdf`)
  writeFileSync(
    fichier,
    await page.pdf({
      format: 'A4',
      margin: { top: '1cm', bottom: '1cm', left: '1cm', right: '1cm' },
    }),
  )
  await page.emulateMedia({ media: 'screen' })
  execFileSync('pdftoppm', ['-png', '-r', '80', fichier, join(SORTIE, `${nom}-page`)])
  return execFileSync('pdftotext', ['-layout', fichier, '-'], {
    encoding: 'utf8',
  })
    .split('\f')
    .filter((p) => p.trim() !== '')
}

// A figure in hundredths ("12.34" → 1234), "—" as none.
const centiemes = (t) => (t === '—' ? 0 : Number(t.replace('.', '')))
const NOMBRE = String.raw`(\d+\.\d\d|—)`
const LIGNE_SESSION = new RegExp(
  String.raw`^(\d{1,2} \p{L}+) (\d\d:\d\d — \d\d:\d\d) (\d+h \d+m|\d+ min|Durée inconnue) ${NOMBRE} ${NOMBRE} ${NOMBRE} ${NOMBRE}( ⚠️)?$`,
  'u',
)
const LIGNE_MOIS = new RegExp(String.raw`^Total (\p{L}+ 2025) · (\d+) sessions? ${NOMBRE} ${NOMBRE} ${NOMBRE} ${NOMBRE}$`, 'u')

describe('a year of daily charges on paper', () => {
  let navigateur, page
  before(async () => {
    navigateur = await demarrer()
    page = await navigateur.ouvrir()
    await connecter(page, [GARAGE], {
      cmd_version: { valeur: VERSIONS },
      cmd_statut: { valeur: STATUT_EN_CHARGE },
      cmd_historique: { valeur: historique(ANNEE) },
    })
    await page.locator('.history-item').first().waitFor()
    await ouvrirPanneau(page)
    const id = await ajouterTarif(page)
    await page.fill(`#${id}-depuis`, '1 janvier 2025')
    await page.selectOption(`#${id}-option`, 'heures-creuses')
    await page.fill(`#${id}-prix-hp`, '0.2700')
    await page.fill(`#${id}-prix-hc`, '0.2068')
    await page.fill(`#${id}-plages`, '22:00-06:00')
    await fermerPanneau(page)
    await page.selectOption('.period-year', '2025')
  })
  after(() => navigateur.arreter())

  it('prints every session once on a line of its own, each month closed by the sum of its lines, on a few pages', async (t) => {
    assert.equal(await page.locator('.history-item').count(), 365)
    // Paper only: the screen keeps its rows.
    assert.equal(await page.locator('.tableau-sessions').isVisible(), false)
    await page.emulateMedia({ media: 'print' })
    assert.deepEqual(
      await page.evaluate(() => [
        document.querySelector('.history-list').checkVisibility(),
        [...new Set([...document.querySelectorAll('.tableau-sessions tr')].map((l) => getComputedStyle(l).breakInside))],
      ]),
      [false, ['avoid']],
    )
    const pages = await imprimer(page, 'rapport-annee-compact')
    // About ten pages for a year of daily charges (thirty as rows): header and chart, the table, the
    // monthly detail and the totals.
    t.diagnostic(`${pages.length} pages`)
    assert.ok(pages.length <= 11, `${pages.length} pages`)
    const lignes = pages.flatMap((p, numero) => p.split('\n').map((l) => ({ numero, texte: uneLigne(l) })))

    // Every session once, with its day and times as the station wrote them; its classes add up to its
    // energy, the station's to the hundredth.
    const jourDe = new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'long' })
    const vues = lignes.filter((l) => LIGNE_SESSION.test(l.texte)).map((l) => l.texte.match(LIGNE_SESSION))
    assert.equal(vues.length, 365)
    for (const s of ANNEE) {
      const jour = jourDe.format(new Date(`${s.debut.slice(0, 10)}T12:00:00`))
      const heure = `${s.debut.slice(11, 16)} — ${s.fin.slice(11, 16)}`
      const ou = vues.filter((v) => v[1] === jour && v[2] === heure)
      assert.equal(ou.length, 1, `${jour} ${heure}`)
      const [, , , , energie, hp, hc] = ou[0]
      assert.equal(centiemes(energie), Math.round(s.energie * 100), `${jour} energy`)
      assert.equal(centiemes(hp) + centiemes(hc), centiemes(energie), `${jour} classes`)
    }
    // Only the two stamps that date nothing are marked, and said the same way as the other ⚠️ rows.
    assert.deepEqual(
      vues.filter((v) => v[8]).map((v) => [v[1], v[3]]),
      [
        ['30 avril', 'Durée inconnue'],
        ['15 juin', 'Durée inconnue'],
      ],
    )
    assert.ok(uneLigne(pages.join('\n')).includes(NOTE_PRIX_MAXIMAL))

    // Each month's line is the sum of the lines above it since the month before, per class too, and
    // the figures of "Détail par mois".
    const detail = await page.$$eval('.print-subtotals tbody tr', (ls) => ls.map((l) => [...l.cells].map((c) => c.innerText.trim())))
    let courant = { sessions: 0, sommes: [0, 0, 0, 0] }
    const total = [0, 0, 0, 0]
    const mois = []
    for (const { texte } of lignes) {
      const session = texte.match(LIGNE_SESSION)
      if (session) {
        courant.sessions++
        session.slice(4, 8).forEach((t, i) => (courant.sommes[i] += centiemes(t)))
        continue
      }
      const m = texte.match(LIGNE_MOIS)
      if (!m) continue
      const [, nom, sessions, ...figures] = m
      assert.equal(Number(sessions), courant.sessions, nom)
      assert.deepEqual(figures.map(centiemes), courant.sommes, nom)
      figures.forEach((t, i) => (total[i] += centiemes(t)))
      mois.push([nom, sessions, figures[0], figures[3]])
      courant = { sessions: 0, sommes: [0, 0, 0, 0] }
    }
    assert.equal(mois.length, 12)
    assert.deepEqual(
      mois,
      detail.map(([nom, sessions, kwh, cout]) => [nom.toLowerCase(), sessions, kwh, cout]),
    )
    // The months add up to the totals and to the classes' table.
    const ecrit = (c) => `${Math.floor(c / 100)}.${deux(c % 100)}`
    const classes = await page.$$eval('.print-classes tbody tr, .print-classes tfoot tr', (ls) =>
      ls.map((l) => [...l.cells].map((c) => c.textContent.trim())),
    )
    assert.deepEqual(
      classes.map((l) => l.slice(0, 2)),
      [
        ['HP', ecrit(total[1])],
        ['HC', ecrit(total[2])],
        ['Total', ecrit(total[0])],
      ],
    )
    assert.equal(classes[2][2], ecrit(total[3]))
    const fin = uneLigne(pages.join('\n'))
    assert.ok(fin.includes(`${ecrit(total[0])} kWh ${ecrit(total[3])} €`), 'the totals card')

    // Every page the table runs over starts with its head, and no line is cut.
    const tete = 'Jour Horaires Durée Énergie (kWh) HP (kWh) HC (kWh) Coût (€) Remarques'
    const pagesDuTableau = [...new Set(lignes.filter((l) => LIGNE_SESSION.test(l.texte)).map((l) => l.numero))]
    for (const numero of pagesDuTableau.slice(1)) {
      assert.equal(lignes.find((l) => l.numero === numero && l.texte !== '').texte, tete, `page ${numero + 1}`)
    }
    assert.equal(lignes.filter((l) => l.texte === tete).length, pagesDuTableau.length)
  })

  it('keeps the rows of a month and of the whole history on paper', async () => {
    for (const pilule of ['juin 2025', 'Tous']) {
      await page.click(`.filter-pills button:text-is("${pilule}")`)
      await page.emulateMedia({ media: 'print' })
      const vu = await page.evaluate(() => [
        document.querySelectorAll('.tableau-sessions').length,
        document.querySelector('.history-list').checkVisibility(),
      ])
      await page.emulateMedia({ media: 'screen' })
      assert.deepEqual(vu, [0, true], pilule)
    }
  })
})
