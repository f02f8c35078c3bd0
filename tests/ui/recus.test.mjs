// The received reports' view in Chromium, with the stand-in for the window answering "plugin:recus|…":
// reached from the picker with no station, reports added by the dialog and by a drop (in the window's
// batches, with progress), each checked (reports this page printed, one with a figure changed on its paper,
// a PDF without data), the statement counted, printed with its data and exported, everything forgotten
// when the view is left.
import { after, before, describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { demarrer, SORTIE, animationsFinies } from './support/navigateur.mjs'
import * as canal from './support/faux-canal.mjs'
import { SANS_DONNEES, ajouterParDialogue, deposer, ouvrirVue, rapportsImprimes } from './support/recus.mjs'

const uneLigne = (t) => t.replace(/\s+/g, ' ').trim()
const centiemes = (t) => Number(t.replace('.', ''))

describe('received reports', () => {
  let navigateur, rapports
  before(async () => {
    navigateur = await demarrer()
    rapports = await rapportsImprimes(navigateur)
  })
  after(() => navigateur.arreter())

  it('opens from the picker with no station, the focus on its title, and says what the check can and cannot', async () => {
    const page = await navigateur.ouvrir()
    await ouvrirVue(page)
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Rapports reçus')
    assert.match(
      await page.locator('.recus-phrase').textContent(),
      /^La vérification retrouve un papier ou des données modifiés après l'impression ; elle ne peut pas prouver que les sessions de la borne ont réellement eu lieu\.$/,
    )
    // Nothing of a station was asked.
    assert.deepEqual((await canal.appels(page)).map((a) => a.name), [])
    await page.close()
  })

  it('checks each report added by the dialog and shows its verdict and differences', async () => {
    const page = await navigateur.ouvrir()
    await ouvrirVue(page)
    await ajouterParDialogue(page, [rapports.novembre, rapports.modifie, SANS_DONNEES])
    await page.locator('.recu').nth(2).waitFor()
    assert.deepEqual(await page.locator('.recu .verdict').allTextContents(), ['Conforme', 'Non conforme', 'Non vérifiable'])
    assert.equal(uneLigne(await page.locator('.recus-etat').textContent()), '3 rapports ajoutés : 1 conforme, 1 non conforme, 1 non vérifiable.')
    const modifie = page.locator('.recu').nth(1)
    await modifie.locator('summary').click()
    assert.deepEqual(await modifie.locator('.recu-ecarts li').allTextContents(), [
      'Session du 21 novembre 2025 à 20:00, coût : 9.53 € sur le papier, 5.53 € dans les données.',
    ])
    assert.match(await page.locator('.recu').nth(2).locator('.recu-raison').textContent(), /ne porte pas les données d'un rapport/)
    assert.match(await page.locator('.recu').first().locator('.recu-infos').textContent(), /Borne Garage \(0A:1B:2C:3D:4E:5F\) · Novembre 2025|Borne Garage \(0A:1B:2C:3D:4E:5F\) · novembre 2025/)
    await page.screenshot({ path: join(SORTIE, 'recus-verdicts.png'), fullPage: true })
    await page.close()
  })

  it('reads dropped files in the window\'s batches, with progress, and a drop never opens the file', async () => {
    const page = await navigateur.ouvrir()
    await ouvrirVue(page)
    const url = page.url()
    const fichiers = Array.from({ length: 17 }, (_, i) => ({ nom: `r${i + 1}.pdf`, octets: Buffer.from(`%PDF-1.7 n° ${i + 1}`) }))
    await deposer(page, fichiers)
    const premier = await canal.attendreAppel(page, 'plugin:recus|lire')
    const appel = (await canal.appels(page)).find((a) => a.callId === premier)
    assert.equal(appel.args.fichiers.length, 16)
    assert.deepEqual(appel.args.fichiers[3], { nom: 'r4.pdf', octets: fichiers[3].octets.toString('base64') })
    await page.locator('.recus-progression:has-text("Lecture des rapports : 0 sur 17…")').waitFor()
    const reponse = (f) => ({ nom: f.nom, taille: f.octets.length, empreinte: '', rapport: null, sessionsCsv: null, pages: null, erreur: `Fichier illisible : ${f.nom} n'est pas un PDF.` })
    await canal.reussir(page, premier, fichiers.slice(0, 16).map(reponse))
    const second = await canal.attendreAppel(page, 'plugin:recus|lire', 2)
    await page.locator('.recus-progression:has-text("Lecture des rapports : 16 sur 17…")').waitFor()
    await canal.reussir(page, second, [reponse(fichiers[16])])
    await page.locator('.recu').nth(16).waitFor()
    assert.equal(await page.locator('.recu').nth(16).locator('.recu-raison').textContent(), "Fichier illisible : r17.pdf n'est pas un PDF.")
    assert.equal(page.url(), url)
    await page.close()
  })

  it('adds a file once, counts a "Non conforme" report only when asked, and forgets them all when left', async () => {
    const page = await navigateur.ouvrir()
    await ouvrirVue(page)
    await ajouterParDialogue(page, [rapports.decembre, rapports.modifie])
    await page.locator('.recu').nth(1).waitFor()
    await ajouterParDialogue(page, [rapports.decembre])
    await page.locator('.recus-messages li:has-text("déjà dans la liste")').waitFor()
    assert.equal(await page.locator('.recu').count(), 2)
    const total = () => page.locator('.releve-total tbody td').allTextContents()
    // December's two sessions; then November's three with them, at the costs of its data (not of its paper).
    assert.deepEqual(await total(), ['2', '28.39', '6.63', ''])
    await page.getByLabel('Compter dans le relevé').check()
    assert.deepEqual(await total(), ['5', '74.18', '18.53', ''])
    assert.match(await page.locator('.releve-alertes').textContent(), /Non conforme, compté dans les totaux à votre demande\./)
    await page.getByRole('button', { name: 'Retour à la recherche de bornes' }).click()
    await page.locator('.view-scan').waitFor()
    assert.equal(await page.evaluate(() => document.activeElement.textContent.trim()), 'Rapports reçus…')
    await ouvrirVue(page)
    assert.equal(await page.locator('.recus-vide').textContent(), 'Aucun rapport reçu ajouté.')
    await page.close()
  })

  it('prints the statement alone, its PDF carrying its data, every column adding up', async () => {
    const page = await navigateur.ouvrir()
    await ouvrirVue(page)
    await ajouterParDialogue(page, [rapports.novembre, rapports.decembre, rapports.annee, rapports.modifie, SANS_DONNEES])
    await page.locator('.recu').nth(4).waitFor()
    await page.evaluate(() => {
      window.print = () => console.log('impression')
    })
    await page.getByRole('button', { name: 'Imprimer le relevé' }).click()
    const id = await canal.attendreAppel(page, 'plugin:rapport|joindre')
    const { args } = (await canal.appels(page)).find((a) => a.callId === id)
    assert.equal(args.titre, 'Relevé des rapports reçus — de novembre 2025 à décembre 2025')
    assert.deepEqual(args.fichiers.map((f) => [f.nom, f.type]), [['releve.csv', 'text/csv'], ['releve.json', 'application/json']])
    const json = JSON.parse(args.fichiers[1].texte)
    assert.equal(json.format, 'zelvo-zoza-releve')
    await page.attendreConsole('impression')

    await page.emulateMedia({ media: 'print' })
    const pdf = join(SORTIE, 'releve.pdf')
    writeFileSync(pdf, await page.pdf({ format: 'A4', margin: { top: '1cm', bottom: '1cm', left: '1cm', right: '1cm' } }))
    await page.emulateMedia({ media: 'screen' })
    execFileSync('pdftoppm', ['-png', '-r', '70', pdf, join(SORTIE, 'releve-page')])
    const texte = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' })
    for (const absent of ['Rechercher', 'Ajouter des rapports…', 'Imprimer le relevé', 'Retirer', 'Zelvo Zoza']) {
      assert.ok(!texte.includes(absent), absent)
    }
    // The month lines of the one group, then its total, then the statement's: each the sum above it.
    const lignes = texte.split('\n').map(uneLigne)
    const mois = lignes.filter((l) => /^(Novembre|Décembre) 2025 \d+ \d+\.\d\d \d+\.\d\d/.test(l)).map((l) => l.split(' ').slice(2, 5))
    assert.equal(mois.length, 2)
    const totalGroupe = lignes.find((l) => l.startsWith('Total Jeanne Martin')).match(/ (\d+) (\d+\.\d\d) (\d+\.\d\d)$/).slice(1)
    const totalReleve = lignes.find((l) => l.startsWith('Total du relevé')).match(/ (\d+) (\d+\.\d\d) (\d+\.\d\d)$/).slice(1)
    for (let c = 0; c < 3; c++) {
      const somme = mois.reduce((s, m) => s + centiemes(m[c]), 0)
      assert.equal(centiemes(totalGroupe[c]), somme, `colonne ${c}`)
      assert.equal(centiemes(totalReleve[c]), somme, `colonne ${c}`)
    }
    // The year and the months claim the same sessions of one station: counted once, the overlap flagged.
    const uneSeule = uneLigne(texte)
    assert.match(uneSeule, /\[1\] « Rapport - Garage - novembre 2025\.pdf » et \[3\] « Rapport - Garage - Année 2025\.pdf » déclarent 3 mêmes sessions \(même borne, même début\) : comptées une fois/)
    assert.match(uneSeule, /de la même borne Garage, couvrent tous deux la période du 1 novembre 2025 au 30 novembre 2025/)
    assert.match(uneSeule, /« Rapport - Garage - novembre 2025 \(modifié\)\.pdf » : Non conforme \(1 différence\), non compté dans les totaux\./)
    assert.match(uneSeule, new RegExp(`SHA-256 : ${rapports.novembre.empreinte}`))
    await page.close()
  })

  it('exports the payroll CSV through the save dialog', async () => {
    const page = await navigateur.ouvrir()
    await ouvrirVue(page)
    await ajouterParDialogue(page, [rapports.novembre, rapports.decembre])
    await page.locator('.recu').nth(1).waitFor()
    const [telechargement] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Exporter le relevé (CSV)' }).click(),
    ])
    assert.equal(telechargement.suggestedFilename(), 'releve-2025-11_2025-12.csv')
    const texte = readFileSync(await telechargement.path(), 'utf8')
    const [entete, ...lignes] = texte.split('\r\n').filter(Boolean)
    assert.equal(entete, '\uFEFFConducteur;Véhicule;Destinataire;Borne;Mois;Sessions;Énergie (kWh);Coût (€);Sessions sans prix;Rapports')
    assert.deepEqual(lignes.map((l) => l.split(';').slice(0, 5)), [
      ['Jeanne Martin', 'AB-123-CD', 'Société Exemple', '', '11/2025'],
      ['Jeanne Martin', 'AB-123-CD', 'Société Exemple', '', '12/2025'],
    ])
    await page.close()
  })

  it('a view left while its files are read starts empty when opened again', async () => {
    const page = await navigateur.ouvrir()
    await ouvrirVue(page)
    await page.click('.btn-ajouter-recus')
    const id = await canal.attendreAppel(page, 'plugin:recus|ouvrir')
    await page.getByRole('button', { name: 'Retour à la recherche de bornes' }).click()
    await canal.reussir(page, id, [rapports.novembre])
    await ouvrirVue(page)
    await animationsFinies(page)
    assert.equal(await page.locator('.recus-vide').textContent(), 'Aucun rapport reçu ajouté.')
    await page.close()
  })

  it('a drop on the picker opens nothing and sends nothing', async () => {
    const page = await navigateur.ouvrir()
    const url = page.url()
    await deposer(page, [{ nom: 'a.pdf', octets: Buffer.from('%PDF') }])
    await animationsFinies(page)
    assert.equal(page.url(), url)
    assert.deepEqual((await canal.appels(page)).map((a) => a.name), [])
    await page.close()
  })
})
