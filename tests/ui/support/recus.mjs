// Received reports for the browser tests: reports this page prints (its data and CSV as the print hands
// them to the window, the text of its pages as Poppler's physical layout gives it), and the view that adds
// them, through the window's dialog or a drop on the window.
import { execFileSync } from 'node:child_process'
import { createHash } from 'node:crypto'
import { readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import * as canal from './faux-canal.mjs'
import { GARAGE, STATUT_EN_CHARGE, VERSIONS, connecter, historique } from './donnees.mjs'
import { ajouterTarif, fermerPanneau, ouvrirPanneau } from './reglages.mjs'
import { SORTIE } from './navigateur.mjs'

/** Prints the period shown with the dashboard's button and gives the report as the window would read it back. */
export async function imprimerRecu(page, nom, { modifier } = {}) {
  const avant = (await canal.appels(page)).filter((a) => a.name === 'plugin:rapport|joindre').length
  await page.evaluate(() => {
    window.print = () => {}
  })
  await page.click('.btn-export')
  const id = await canal.attendreAppel(page, 'plugin:rapport|joindre', avant + 1)
  const { args } = (await canal.appels(page)).find((a) => a.callId === id)
  const fichiers = Object.fromEntries(args.fichiers.map((f) => [f.nom, f.texte]))
  await page.emulateMedia({ media: 'print' })
  // A PDF editor's text replacement: the paper says another figure, the data stays as printed.
  if (modifier) await page.evaluate(modifier)
  const pdf = join(SORTIE, nom)
  writeFileSync(pdf, await page.pdf({ format: 'A4', margin: { top: '1cm', bottom: '1cm', left: '1cm', right: '1cm' } }))
  await page.emulateMedia({ media: 'screen' })
  const pages = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' }).split('\f').filter((p) => p.trim() !== '')
  const octets = readFileSync(pdf)
  return {
    nom,
    taille: octets.length,
    empreinte: createHash('sha256').update(octets).digest('hex'),
    rapport: fichiers['rapport.json'],
    sessionsCsv: fichiers['sessions.csv'],
    pages,
    erreur: null,
  }
}

export const HISTOIRE = historique([
  { index: 0, debut: '2025-11-20 08:00:00', fin: '2025-11-20 09:10:00', energie: 16.34 },
  { index: 1, debut: '2025-11-21 20:00:00', fin: '2025-11-22 07:00:00', energie: 22.2 },
  { index: 2, debut: '2000-01-01 00:03:00', fin: '2025-11-25 10:00:00', energie: 7.25 },
  { index: 3, debut: '2025-12-02 18:00:00', fin: '2025-12-02 21:00:00', energie: 12.05 },
  { index: 4, debut: '2025-12-20 22:30:00', fin: '2025-12-21 03:00:00', energie: 16.34 },
])

/**
 * Reports of the station Garage printed by this page, for Jeanne Martin under off-peak hours: November,
 * December, the year 2025, and November with a cost changed on its paper.
 */
export async function rapportsImprimes(navigateur) {
  const page = await navigateur.ouvrir()
  await connecter(page, [GARAGE], {
    cmd_version: { valeur: VERSIONS },
    cmd_statut: { valeur: STATUT_EN_CHARGE },
    cmd_historique: { valeur: HISTOIRE },
  })
  await page.locator('.history-item').first().waitFor()
  await ouvrirPanneau(page)
  await page.fill('#champ-conducteur', 'Jeanne Martin')
  await page.fill('#champ-vehicule', 'AB-123-CD')
  await page.fill('#champ-destinataire', 'Société Exemple')
  const id = await ajouterTarif(page)
  await page.fill(`#${id}-depuis`, '1 janvier 2025')
  await page.selectOption(`#${id}-option`, 'heures-creuses')
  await page.fill(`#${id}-prix-hp`, '0.27')
  await page.fill(`#${id}-prix-hc`, '0.2068')
  await page.fill(`#${id}-plages`, '22:00-06:00')
  await fermerPanneau(page)
  await page.click('.filter-pills button:text-is("novembre 2025")')
  const novembre = await imprimerRecu(page, 'Rapport - Garage - novembre 2025.pdf')
  const modifie = await imprimerRecu(page, 'Rapport - Garage - novembre 2025 (modifié).pdf', {
    modifier: () => {
      const cout = [...document.querySelectorAll('.h-cout')].find((e) => e.textContent.trim() === '5.53 €')
      cout.textContent = '9.53 €'
    },
  })
  await page.click('.filter-pills button:text-is("décembre 2025")')
  const decembre = await imprimerRecu(page, 'Rapport - Garage - décembre 2025.pdf')
  await page.selectOption('.period-year', '2025')
  const annee = await imprimerRecu(page, 'Rapport - Garage - Année 2025.pdf')
  await page.close()
  return { novembre, decembre, annee, modifie }
}

/** A PDF that carries no report data: its pages only. */
export const SANS_DONNEES = {
  nom: 'scan.pdf',
  taille: 52000,
  empreinte: 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855',
  rapport: null,
  sessionsCsv: null,
  pages: ['Facture\n'],
  erreur: null,
}

/** From the picker: "Rapports reçus…", then the view. */
export async function ouvrirVue(page) {
  await page.getByRole('button', { name: 'Rapports reçus…' }).click()
  await page.locator('.view-recus').waitFor()
}

/** "Ajouter des rapports…", the window's dialog answering `recus` (null: cancelled). */
export async function ajouterParDialogue(page, recus) {
  const avant = (await canal.appels(page)).filter((a) => a.name === 'plugin:recus|ouvrir').length
  await page.click('.btn-ajouter-recus')
  const id = await canal.attendreAppel(page, 'plugin:recus|ouvrir', avant + 1)
  await canal.reussir(page, id, recus)
}

/** Drops files on the window as a file manager does: [{ nom, octets (a Buffer) }]. */
export async function deposer(page, fichiers) {
  await page.evaluate((liste) => {
    const transfert = new DataTransfer()
    for (const { nom, base64 } of liste) {
      const octets = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))
      transfert.items.add(new File([octets], nom, { type: 'application/pdf' }))
    }
    const cible = document.querySelector('.zone-depot') ?? document.body
    for (const type of ['dragenter', 'dragover', 'drop']) {
      cible.dispatchEvent(new DragEvent(type, { dataTransfer: transfert, bubbles: true, cancelable: true }))
    }
  }, fichiers.map((f) => ({ nom: f.nom, base64: f.octets.toString('base64') })))
}
