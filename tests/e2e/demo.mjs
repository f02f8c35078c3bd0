// The demo without a display: the main path walked by itself under Xvfb against the simulated
// stations, with screenshots of the window, the printed month and year reports and a CSV export written
// into a folder.
//   node --experimental-websocket tests/e2e/demo.mjs APPLICATION FOLDER
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs'
import { join } from 'node:path'
import { execFileSync } from 'node:child_process'
import {
  RACINE, accepterImpression, attendre, capturer, demarrerApplication, demarrerStations,
  demarrerXvfb, dialogueImpression, dossierTemporaire, accepterEnregistrement, fenetres, pdfsDans, texteDuPdf,
} from './pilote.mjs'

const [binaire, sortie] = process.argv.slice(2)
const TITRE = 'Zelvo Zoza rapport'
mkdirSync(sortie, { recursive: true })
const dossier = dossierTemporaire('zelvo-demo-')
const etape = (texte) => console.log(`• ${texte}`)
// Two frames for the page, then a moment for the window to put them on screen.
const image = async () => {
  await app.cdp.evaluer(`new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))`)
  await new Promise((r) => setTimeout(r, 300))
}

const stations = await demarrerStations(join(RACINE, 'tests/e2e/demo.json'), dossier)
const xvfb = await demarrerXvfb()
let app
try {
  app = await demarrerApplication({ binaire, display: xvfb.display, bus: stations.env, dossier })
  const page = app.cdp
  const fenetre = () => fenetres(xvfb.display, app.proc.pid).find((f) => f.nom === TITRE).id
  const photo = (nom) => capturer(xvfb.display, fenetre(), join(sortie, nom))
  // The picker fades in: the picture waits until it is drawn in full, then for the window to show it.
  await page.attendre(`document.querySelector('.view-scan') !== null && document.getAnimations().length === 0
    && getComputedStyle(document.querySelector('.view-scan')).opacity === '1'`, 'la page affichée')
  await image()
  photo('1-accueil.png')

  etape('Rechercher (5 s de scan)')
  await page.evaluer(`document.querySelector('.btn-main').click()`)
  await page.attendre(`document.querySelector('.btn-main').getAttribute('aria-busy') !== 'true' && document.querySelectorAll('.borne-card').length > 0`, 'les bornes')
  await image()
  photo('2-bornes.png')

  etape('Connexion à la première borne')
  await page.evaluer(`document.querySelector('.borne-card').click()`)
  await page.attendre(`document.querySelectorAll('.history-item').length > 0 && document.querySelector('.version-tag').textContent.length > 12`,
    'le tableau de bord', 30000)
  await image()
  photo('3-tableau-de-bord.png')

  etape('Historique complet, prix au format français, conducteur et véhicule saisis')
  await page.evaluer(`document.querySelector('.filter-pills button').click()`)
  await page.evaluer(`(() => {
    const saisir = (selecteur, texte) => {
      const i = document.querySelector(selecteur)
      i.value = texte
      i.dispatchEvent(new Event('input', { bubbles: true }))
    }
    saisir('#prix', '0,2516')
    saisir('#champ-conducteur', 'Jeanne Martin')
    saisir('#champ-vehicule', 'AB-123-CD')
    document.querySelector('.section-header').scrollIntoView()
  })()`)
  await page.attendre(`document.querySelector('.h-cout')?.textContent.endsWith(' €')`, 'les coûts par session')
  await image()
  photo('4-prix-conducteur-vehicule.png')

  etape('Rapport PDF (dialogue d\'impression accepté)')
  await page.evaluer(`setTimeout(() => document.querySelector('.btn-export').click(), 0)`)
  const dialogue = await attendre(() => dialogueImpression(xvfb.display, app.proc.pid, TITRE), 'le dialogue')
  capturer(xvfb.display, dialogue.id, join(sortie, '5-dialogue-impression.png'))
  await accepterImpression(xvfb.display, app.proc.pid, TITRE)
  const pdf = await attendre(() => pdfsDans(dossier)[0], 'le PDF', 60000)
  await attendre(() => { try { return texteDuPdf(pdf).includes('CONSOMMATION') } catch { return false } }, 'le PDF écrit')
  copyFileSync(pdf, join(sortie, 'rapport.pdf'))
  execFileSync('pdftoppm', ['-png', '-r', '80', pdf, join(sortie, 'rapport-page')])

  etape('L\'année 2025 : graphique, détail par mois, rapport imprimé')
  await page.evaluer(`(() => { const s = document.querySelector('.period-year');
    s.value = '2025'; s.dispatchEvent(new Event('change')) })()`)
  await page.attendre(`document.querySelectorAll('.chart-bar').length === 12`, 'le graphique de l\'année')
  await page.evaluer(`document.querySelector('.period-chooser').scrollIntoView()`)
  await image()
  photo('6-annee.png')
  const imprimes = new Set(pdfsDans(dossier))
  await page.evaluer(`setTimeout(() => document.querySelector('.btn-export').click(), 0)`)
  await accepterImpression(xvfb.display, app.proc.pid, TITRE)
  const pdfAnnee = await attendre(() => pdfsDans(dossier).find((f) => !imprimes.has(f)), 'le PDF de l\'année', 60000)
  await attendre(() => { try { return texteDuPdf(pdfAnnee).includes('CONSOMMATION') } catch { return false } }, 'le PDF écrit')
  copyFileSync(pdfAnnee, join(sortie, 'rapport-annee.pdf'))
  execFileSync('pdftoppm', ['-png', '-r', '80', pdfAnnee, join(sortie, 'rapport-annee-page')])

  etape('Exporter CSV (dialogue d\'enregistrement)')
  const csv = join(sortie, 'sessions-annee-2025.csv')
  rmSync(csv, { force: true })
  await page.evaluer(`document.querySelector('.btn-csv').click()`)
  await accepterEnregistrement(xvfb.display, app.proc.pid, csv)
  await attendre(() => existsSync(csv) && readFileSync(csv).length > 0, 'le fichier CSV', 30000)
  await image()
  photo('7-csv-enregistre.png')

  etape('Quitter la session')
  await page.evaluer(`document.querySelector('.btn-logout').click()`)
  await page.attendre(`document.querySelector('.view-scan') !== null && document.getAnimations().length === 0`, 'le sélecteur')
  await image()
  photo('8-retour.png')
} finally {
  await app?.arreter()
  await xvfb.arreter()
  await stations.arreter()
}
console.log(`\nCaptures d'écran et rapport imprimé : ${sortie}`)
