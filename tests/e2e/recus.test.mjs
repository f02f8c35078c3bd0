// Received reports in the real window with no station and no Bluetooth adapter: reports the application
// printed through the system print dialog (one of them with its data's tariff changed afterwards by a PDF
// tool, qpdf), added through the window's own dialog and by a drop on the window, read by the window's PDF
// module, checked by the page; the statement printed through the print dialog with its own files, every
// column adding up, and its payroll CSV saved through the save dialog.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs'
import { basename, join } from 'node:path'
import { execFileSync } from 'node:child_process'
import {
  RACINE, accepterEnregistrement, accepterImpression, accepterRecus, attendre, capturer, demarrerApplication,
  demarrerStations, demarrerXvfb, dossierTemporaire, fenetres, pdfsDans, texteDuPdf,
} from './pilote.mjs'

const BINAIRE = process.env.ZELVO_APPLICATION
const SORTIE = process.env.E2E_OUTPUT ?? join(RACINE, 'build/e2e-output')
const TITRE = 'Zelvo Zoza rapport'
const DALVEK = '0A:1B:2C:3D:4E:5F'
const uneLigne = (t) => t.replace(/\s+/g, ' ').trim()
const centiemes = (t) => Number(t.replace('.', ''))

/** Prints the dashboard's period through the print dialog; gives the PDF it saved. */
async function imprimer(app, xvfb, dossier, vus) {
  await app.cdp.evaluer(`setTimeout(() => document.querySelector('.btn-export').click(), 0)`)
  await accepterImpression(xvfb.display, app.proc.pid, TITRE)
  const pdf = await attendre(() => pdfsDans(dossier).find((f) => !vus.has(f)), 'le PDF imprimé', 60000)
  await attendre(() => { try { return texteDuPdf(pdf).includes('Fait le') } catch { return false } }, 'le PDF écrit')
  vus.add(pdf)
  return pdf
}

describe('received reports in the real window, with no station and no adapter', { timeout: 400000 }, () => {
  let dossier, recus, xvfb, app, page
  const imprimes = {}

  before(async () => {
    assert.ok(BINAIRE && existsSync(BINAIRE), `ZELVO_APPLICATION must name the built application (${BINAIRE})`)
    mkdirSync(SORTIE, { recursive: true })
    dossier = dossierTemporaire('zelvo-e2e-recus-')
    recus = join(dossier, 'recus')
    mkdirSync(recus)
    xvfb = await demarrerXvfb()
    // The reports, printed by the application against a simulated station.
    const stations = await demarrerStations(join(RACINE, 'tests/e2e/stations.json'), dossier)
    const imprimeur = await demarrerApplication({ binaire: BINAIRE, display: xvfb.display, bus: stations.env, dossier })
    try {
      const p = imprimeur.cdp
      await p.attendre(`document.querySelector('.btn-main') !== null && typeof window.invoke === 'function'`, 'la page affichée')
      await p.evaluer(`document.querySelector('.btn-main').click()`)
      await p.attendre(`[...document.querySelectorAll('.borne-card')].some((c) => c.textContent.includes('${DALVEK}'))`, 'la borne', 30000)
      await p.evaluer(`[...document.querySelectorAll('.borne-card')].find((c) => c.textContent.includes('${DALVEK}')).click()`)
      await p.attendre(`document.querySelectorAll('.filter-pills button').length > 2`, 'les mois', 30000)
      await p.evaluer(`(() => {
        const saisir = (selecteur, texte) => {
          const i = document.querySelector(selecteur)
          i.value = texte
          i.dispatchEvent(new Event('input', { bubbles: true }))
        }
        saisir('.price-input-wrapper input', '0.25')
        saisir('#champ-conducteur', 'Jeanne Martin')
        saisir('#champ-vehicule', 'AB-123-CD')
      })()`)
      const vus = new Set()
      for (const [nom, choix] of [
        ['mars', `[...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent.trim() === 'mars 2025').click()`],
        ['avril', `[...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent.trim() === 'avril 2025').click()`],
        ['annee', `(() => { const s = document.querySelector('.period-year'); s.value = '2025'; s.dispatchEvent(new Event('change')) })()`],
      ]) {
        await p.evaluer(choix)
        const pdf = await imprimer(imprimeur, xvfb, dossier, vus)
        imprimes[nom] = join(recus, basename(pdf))
        copyFileSync(pdf, imprimes[nom])
      }
    } finally {
      await imprimeur.arreter()
      await stations.arreter()
    }
    // March again, its data's price changed by a PDF tool, the paper and the costs left as printed.
    const extraits = join(dossier, 'extraits')
    mkdirSync(extraits)
    execFileSync('pdfdetach', ['-saveall', '-o', extraits, imprimes.mars])
    const donnees = JSON.parse(readFileSync(join(extraits, 'rapport.json'), 'utf8'))
    donnees.prixKwh = '0.30'
    writeFileSync(join(extraits, 'rapport.json'), JSON.stringify(donnees, null, 2))
    imprimes.modifie = join(dossier, 'mars modifié.pdf')
    execFileSync('qpdf', [imprimes.mars, '--add-attachment', join(extraits, 'rapport.json'), '--key=rapport.json', '--replace', '--', imprimes.modifie])

    // The application again, on a system bus that does not exist: no station, no adapter.
    app = await demarrerApplication({
      binaire: BINAIRE,
      display: xvfb.display,
      bus: { DBUS_SYSTEM_BUS_ADDRESS: `unix:path=${join(dossier, 'aucun-bus')}` },
      dossier,
    })
    page = app.cdp
    await page.attendre(`document.querySelector('.btn-recus') !== null && typeof window.invoke === 'function'`, 'la page affichée')
  })

  after(async () => {
    await app?.arreter()
    await xvfb?.arreter()
  })

  test('"Rapports reçus…" adds reports through the window\'s dialog and by a drop; each is checked', async () => {
    await page.evaluer(`document.querySelector('.btn-recus').click()`)
    await page.attendre(`document.querySelector('.btn-ajouter-recus') !== null`, 'la vue des rapports reçus', 30000)
    await page.evaluer(`setTimeout(() => document.querySelector('.btn-ajouter-recus').click(), 0)`)
    await accepterRecus(xvfb.display, app.proc.pid, recus, [imprimes.mars, imprimes.avril, imprimes.annee].map((f) => basename(f)))
    await page.attendre(`document.querySelectorAll('.recu').length === 3 && !document.querySelector('.recus-progression')`, 'les trois rapports vérifiés', 60000)
    // The altered copy, dropped on the window: its bytes go through the page to the window.
    const octets = readFileSync(imprimes.modifie).toString('base64')
    await page.evaluer(`(() => {
      const octets = Uint8Array.from(atob(${JSON.stringify(octets)}), (c) => c.charCodeAt(0))
      const transfert = new DataTransfer()
      transfert.items.add(new File([octets], 'mars modifié.pdf', { type: 'application/pdf' }))
      const zone = document.querySelector('.zone-depot')
      for (const type of ['dragenter', 'dragover', 'drop']) {
        zone.dispatchEvent(new DragEvent(type, { dataTransfer: transfert, bubbles: true, cancelable: true }))
      }
    })()`)
    await page.attendre(`document.querySelectorAll('.recu').length === 4 && !document.querySelector('.recus-progression')`, 'le rapport déposé', 60000)
    const cartes = await page.evaluer(`[...document.querySelectorAll('.recu')].map((c) => ({
      nom: c.querySelector('.recu-nom').textContent, verdict: c.querySelector('.verdict').textContent,
      empreinte: c.querySelector('.recu-empreinte')?.textContent ?? '',
      ecarts: [...c.querySelectorAll('.recu-ecarts li')].map((l) => l.textContent) }))`)
    assert.deepEqual(cartes.map((c) => [c.nom, c.verdict]), [
      [basename(imprimes.mars), 'Conforme'],
      [basename(imprimes.avril), 'Conforme'],
      [basename(imprimes.annee), 'Conforme'],
      ['mars modifié.pdf', 'Non conforme'],
    ])
    // The fingerprint is the file's.
    const sha = execFileSync('sha256sum', [imprimes.mars], { encoding: 'utf8' }).split(' ')[0]
    assert.equal(cartes[0].empreinte, `SHA-256 : ${sha}`)
    // The price changed in the data: every row's cost and the total differ from their recomputation.
    assert.ok(cartes[3].ecarts.some((e) => /^Total du rapport, coût : \d+\.\d\d € dans le recalcul, \d+\.\d\d € dans les données\.$/.test(e)), cartes[3].ecarts.join('\n'))
    assert.ok(cartes[3].ecarts.every((e) => / dans le recalcul, /.test(e)), 'only the recomputation differs')
    capturer(xvfb.display, fenetres(xvfb.display, app.proc.pid).find((f) => f.nom === TITRE).id, join(SORTIE, 'rapports-recus.png'))
  })

  test('the statement, printed through the print dialog, carries its data and every column adds up', async () => {
    const avant = new Set(readdirSync(dossier).filter((f) => f.endsWith('.pdf')).map((f) => join(dossier, f)))
    await page.evaluer(`setTimeout(() => document.querySelector('.btn-imprimer-releve').click(), 0)`)
    await accepterImpression(xvfb.display, app.proc.pid, TITRE)
    const pdf = await attendre(() => pdfsDans(dossier).find((f) => !avant.has(f)), 'le relevé imprimé', 60000)
    await attendre(() => { try { return texteDuPdf(pdf).includes('Vérifié le') } catch { return false } }, 'le PDF écrit')
    assert.match(basename(pdf), /^Relevé - /)
    copyFileSync(pdf, join(SORTIE, 'releve.pdf'))
    execFileSync('pdftoppm', ['-png', '-r', '60', pdf, join(SORTIE, 'releve-page')])
    const liste = execFileSync('pdfdetach', ['-list', pdf], { encoding: 'utf8' })
    assert.match(liste, /releve\.csv/)
    assert.match(liste, /releve\.json/)
    const texte = texteDuPdf(pdf)
    const lignes = texte.split('\n').map(uneLigne)
    const mois = lignes.filter((l) => /^\p{L}+ 2025 \d+ \d+\.\d\d \d+\.\d\d/u.test(l)).map((l) => l.split(' ').slice(2, 5))
    assert.ok(mois.length >= 3, lignes.join('\n'))
    const total = lignes.find((l) => l.startsWith('Total du relevé')).match(/ (\d+) (\d+\.\d\d) (\d+\.\d\d)$/).slice(1)
    const groupe = lignes.find((l) => l.startsWith('Total Jeanne Martin')).match(/ (\d+) (\d+\.\d\d) (\d+\.\d\d)$/).slice(1)
    for (let c = 0; c < 3; c++) {
      const somme = mois.reduce((s, m) => s + centiemes(m[c]), 0)
      assert.equal(centiemes(groupe[c]), somme)
      assert.equal(centiemes(total[c]), somme)
    }
    // The year and the months claim the same sessions: counted once; the altered report left out.
    const un = uneLigne(texte)
    assert.match(un, /mêmes sessions \(même borne, même début\) : comptées une fois/)
    assert.match(un, /« mars modifié\.pdf » : Non conforme \(\d+ différences\), non compté dans les totaux\./)
  })

  test('the payroll CSV is saved through the save dialog', async () => {
    const chemin = join(dossier, 'releve.csv')
    await page.evaluer(`setTimeout(() => document.querySelector('.btn-exporter-releve').click(), 0)`)
    await accepterEnregistrement(xvfb.display, app.proc.pid, chemin)
    await attendre(() => existsSync(chemin) && readFileSync(chemin).length > 0, 'le relevé CSV')
    const [entete, ...lignes] = readFileSync(chemin, 'utf8').split('\r\n').filter(Boolean)
    assert.equal(entete, '\uFEFFConducteur;Véhicule;Destinataire;Borne;Mois;Sessions;Énergie (kWh);Coût (€);Sessions sans prix;Rapports')
    assert.ok(lignes.length >= 3)
    for (const l of lignes) assert.match(l, /^Jeanne Martin;AB-123-CD;;;\d\d\/2025;\d+;\d+,\d\d;\d+,\d\d;\d+;/)
  })
})
