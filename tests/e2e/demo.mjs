// The demo without a display: the main path walked by itself under Xvfb against the simulated
// stations, with screenshots of the window, the printed month and year reports, a CSV export and a
// month printed under Tempo with the calendar opened from RTE's file, written into a folder. It first
// prints a report of the station as it was in early November (an earlier state of it,
// tests/e2e/demo-avant.json, before it forgot September and October), and adds that report to the year
// it prints. Last, as the one who receives them, it checks the reports it printed and prints their
// statement ("Rapports reçus…").
//   node --experimental-websocket tests/e2e/demo.mjs APPLICATION FOLDER
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { execFileSync } from 'node:child_process'
import { createRequire } from 'node:module'
import {
  RACINE, accepterImpression, accepterOuverture, accepterOuvertureCalendrier, accepterRapports, accepterRecus, attendre, capturer,
  demarrerApplication, demarrerStations, demarrerXvfb, dialogueImpression, dossierTemporaire, accepterEnregistrement,
  fenetres, pdfsDans, texteDuPdf,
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

// "Ouvrir des réglages…" on a file, the driver's field emptied first: it is filled again from the file.
const rouvrirReglages = async (chemin) => {
  await app.cdp.evaluer(`(() => {
    const i = document.getElementById('champ-conducteur')
    i.value = ''
    i.dispatchEvent(new Event('input', { bubbles: true }))
    setTimeout(() => document.getElementById('reglages-ouvrir').click(), 0)
  })()`)
  await accepterOuverture(xvfb.display, app.proc.pid, chemin)
  await app.cdp.attendre(`document.getElementById('champ-conducteur').value === 'Jeanne Martin'`, 'les réglages rouverts')
}

// The Tempo calendar of the 2025-2026 season as RTE's éCO2mix download gives it: a ZIP holding a
// tab-separated text named .xls, in Latin-1, a header, a line a day, a closing line of legal text.
function ecrireCalendrierTempo(chemin) {
  const { zipSync } = createRequire(join(RACINE, 'ui/package.json'))('fflate')
  const couleurs = {
    '2025-11-24': 'BLANC', '2025-12-01': 'BLANC', '2025-12-02': 'ROUGE', '2026-01-04': 'BLANC', '2026-01-06': 'BLANC',
    '2026-01-08': 'ROUGE', '2026-01-15': 'ROUGE', '2026-01-16': 'ROUGE', '2026-01-19': 'BLANC', '2026-01-21': 'ROUGE',
  }
  const lignes = ['Date\tType de jour TEMPO']
  for (let jour = new Date(Date.UTC(2025, 8, 1)); jour <= new Date(Date.UTC(2026, 0, 31)); jour.setUTCDate(jour.getUTCDate() + 1)) {
    const cle = jour.toISOString().slice(0, 10)
    lignes.push(`${cle}\t${couleurs[cle] ?? 'BLEU'}`)
  }
  lignes.push("L'ensemble des informations disponibles sur éCO2mix sont fournies à titre informatif.\t", '')
  const xls = Uint8Array.from(lignes.join('\n'), (c) => c.charCodeAt(0))
  writeFileSync(chemin, zipSync({ 'eCO2mix_RTE_tempo_2025-2026.xls': xls }))
}

const xvfb = await demarrerXvfb()
// The station as it was on 8 November: its whole history printed ("Tous"), the report kept as PDF.
const rapportPrecedent = join(sortie, 'rapport-precedent.pdf')
let stations
let app
try {
  etape('La borne telle qu\'elle était le 8 novembre : son historique complet imprimé')
  const dossierAvant = dossierTemporaire('zelvo-demo-avant-')
  const avant = await demarrerStations(join(RACINE, 'tests/e2e/demo-avant.json'), dossierAvant)
  let app0
  try {
    app0 = await demarrerApplication({ binaire, display: xvfb.display, bus: avant.env, dossier: dossierAvant })
    await app0.cdp.attendre(`document.querySelector('.btn-main') !== null && typeof window.invoke === 'function'`, 'la page affichée')
    await app0.cdp.evaluer(`document.querySelector('.btn-main').click()`)
    await app0.cdp.attendre(`document.querySelectorAll('.borne-card').length > 0`, 'la borne')
    await app0.cdp.evaluer(`document.querySelector('.borne-card').click()`)
    await app0.cdp.attendre(`document.querySelectorAll('.history-item').length > 0`, 'ses sessions', 30000)
    await app0.cdp.evaluer(`(() => {
      [...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent.trim() === 'Tous').click()
      const prix = document.getElementById('prix')
      prix.value = '0,2516'
      prix.dispatchEvent(new Event('input', { bubbles: true }))
      setTimeout(() => document.querySelector('.btn-export').click(), 0)
    })()`)
    await accepterImpression(xvfb.display, app0.proc.pid, TITRE)
    const pdf = await attendre(() => pdfsDans(dossierAvant)[0], 'le PDF', 60000)
    await attendre(() => { try { return texteDuPdf(pdf).includes('CONSOMMATION') } catch { return false } }, 'le PDF écrit')
    copyFileSync(pdf, rapportPrecedent)
  } finally {
    await app0?.arreter()
    await avant.arreter()
    rmSync(dossierAvant, { recursive: true, force: true })
  }

  stations = await demarrerStations(join(RACINE, 'tests/e2e/demo.json'), dossier)
  app = await demarrerApplication({ binaire, display: xvfb.display, bus: stations.env, dossier })
  const page = app.cdp
  const fenetre = () => fenetres(xvfb.display, app.proc.pid).find((f) => f.nom === TITRE).id
  const photo = (nom) => capturer(xvfb.display, fenetre(), join(sortie, nom))
  // The picker fades in: the picture waits until it is drawn in full, then for the window to show it.
  await page.attendre(`typeof window.invoke === 'function' && document.querySelector('.view-scan') !== null && document.getAnimations().length === 0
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

  etape('Réglages du rapport : conducteur, véhicule, tarif heures creuses à deux plages')
  await page.evaluer(`(async () => {
    const saisir = (selecteur, texte) => {
      const i = document.querySelector(selecteur)
      i.value = texte
      i.dispatchEvent(new Event('input', { bubbles: true }))
      i.dispatchEvent(new Event('change', { bubbles: true }))
    }
    saisir('#prix', '0,2516')
    document.querySelector('.btn-reglages').click()
    saisir('#champ-conducteur', 'Jeanne Martin')
    saisir('#champ-vehicule', 'AB-123-CD')
    saisir('#champ-destinataire', 'Société Exemple')
    document.getElementById('tarif-ajouter').click()
    await new Promise((r) => setTimeout(r, 100))
    const id = [...document.querySelectorAll('[id^="tarif-"][id$="-depuis"]')].pop().id.replace(/-depuis$/, '')
    saisir('#' + id + '-depuis', '1er janvier 2024')
    saisir('#' + id + '-option', 'heures-creuses')
    await new Promise((r) => setTimeout(r, 100))
    saisir('#' + id + '-prix-hp', '0,2700')
    saisir('#' + id + '-prix-hc', '0,2068')
    saisir('#' + id + '-plages', '22:00-06:00\\n11:30-16:45 du 1 avril au 31 octobre')
    // The picture shows the tariff whole: its date, option, prices and ranges.
    document.getElementById(id + '-plages').scrollIntoView({ block: 'end' })
  })()`)
  await page.attendre(`document.querySelector('.h-classes') !== null`, 'l\'énergie par classe')
  await image()
  photo('4-reglages.png')

  etape('Enregistrer les réglages, puis les rouvrir')
  const reglages = join(sortie, 'reglages-rapport.json')
  rmSync(reglages, { force: true })
  // Clicked after the evaluation has answered: while Qt's dialog is open, the page answers nothing.
  await page.evaluer(`setTimeout(() => document.getElementById('reglages-enregistrer').click(), 0)`)
  await accepterEnregistrement(xvfb.display, app.proc.pid, reglages, 'Enregistrer les réglages')
  await attendre(() => existsSync(reglages) && readFileSync(reglages).length > 0, 'le fichier de réglages', 30000)
  await rouvrirReglages(reglages)
  await page.evaluer(`document.querySelector('dialog[open]').close()`)

  etape('Une session d\'un autre véhicule laissée hors du rapport')
  await page.evaluer(`document.querySelector('.btn-exclure').click()`)
  await page.attendre(`document.querySelector('.h-cout')?.textContent.endsWith(' €')`, 'les coûts par session')
  await image()
  photo('5-session-exclue.png')

  etape('Rapport PDF (dialogue d\'impression accepté)')
  await page.evaluer(`setTimeout(() => document.querySelector('.btn-export').click(), 0)`)
  const dialogue = await attendre(() => dialogueImpression(xvfb.display, app.proc.pid, TITRE), 'le dialogue')
  capturer(xvfb.display, dialogue.id, join(sortie, '6-dialogue-impression.png'))
  await accepterImpression(xvfb.display, app.proc.pid, TITRE)
  const pdf = await attendre(() => pdfsDans(dossier)[0], 'le PDF', 60000)
  await attendre(() => { try { return texteDuPdf(pdf).includes('CONSOMMATION') } catch { return false } }, 'le PDF écrit')
  copyFileSync(pdf, join(sortie, 'rapport.pdf'))
  execFileSync('pdftoppm', ['-png', '-r', '80', pdf, join(sortie, 'rapport-page')])
  // The PDF carries the sessions (CSV) and the report's data (JSON): poppler lists and extracts them.
  console.log(execFileSync('pdfdetach', ['-list', pdf]).toString().trim())
  execFileSync('pdfdetach', ['-saveall', '-o', sortie, pdf])

  etape('Le rapport PDF rouvert comme réglages')
  await rouvrirReglages(join(sortie, 'rapport.pdf'))

  etape('Le rapport de la borne au 8 novembre ajouté (édité ce jour par la démo) : septembre et octobre, que la borne a oubliés depuis')
  await page.evaluer(`(() => { document.querySelector('.btn-reglages').click()
    setTimeout(() => document.getElementById('rapports-ajouter').click(), 0) })()`)
  await accepterRapports(xvfb.display, app.proc.pid, rapportPrecedent)
  await page.attendre(`document.querySelector('.rapports-message')?.textContent.includes('1 rapport ajouté')`, 'le rapport ajouté', 30000)
  await page.evaluer(`document.querySelector('.rapports-precedents').scrollIntoView({ block: 'end' })`)
  await image()
  photo('7-rapport-precedent.png')
  await page.evaluer(`document.querySelector('dialog[open]').close()`)

  etape('L\'année 2025 : graphique, détail par mois, rapport imprimé')
  await page.evaluer(`(() => { const s = document.querySelector('.period-year');
    s.value = '2025'; s.dispatchEvent(new Event('change')) })()`)
  // The chart is folded on screen: open it for the picture.
  await page.evaluer(`(() => { const b = document.querySelector('.chart-toggle')
    if (b && b.getAttribute('aria-expanded') !== 'true') b.click() })()`)
  await page.attendre(`document.querySelectorAll('.chart-bar').length === 12`, 'le graphique de l\'année')
  await page.evaluer(`document.querySelector('.period-chooser').scrollIntoView()`)
  await image()
  photo('8-annee.png')
  const marques = await page.evaluer(`document.querySelectorAll('.history-item .h-source').length`)
  console.log(`  ${marques} sessions de l'année d'après le rapport de la borne au 8 novembre`)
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
  await page.evaluer(`setTimeout(() => document.querySelector('.btn-csv').click(), 0)`)
  await accepterEnregistrement(xvfb.display, app.proc.pid, csv)
  await attendre(() => existsSync(csv) && readFileSync(csv).length > 0, 'le fichier CSV', 30000)
  await image()
  photo('9-csv-enregistre.png')

  etape('Tarif Tempo au 1er janvier 2026, calendrier ouvert depuis le fichier de RTE, janvier imprimé')
  const calendrier = join(sortie, 'eCO2mix_RTE_tempo_2025-2026.zip')
  ecrireCalendrierTempo(calendrier)
  await page.evaluer(`(async () => {
    const saisir = (selecteur, texte) => {
      const i = document.querySelector(selecteur)
      i.value = texte
      i.dispatchEvent(new Event('input', { bubbles: true }))
      i.dispatchEvent(new Event('change', { bubbles: true }))
    }
    document.querySelector('.btn-reglages').click()
    document.getElementById('tarif-ajouter').click()
    await new Promise((r) => setTimeout(r, 100))
    const id = [...document.querySelectorAll('[id^="tarif-"][id$="-depuis"]')].pop().id.replace(/-depuis$/, '')
    saisir('#' + id + '-depuis', '1ᵉʳ janv. 2026')
    saisir('#' + id + '-option', 'tempo')
    await new Promise((r) => setTimeout(r, 100))
    const prix = { bleuHp: '0,1612 €', bleuHc: '0,1325 €', blancHp: '0,1871 €', blancHc: '0,1499 €', rougeHp: '0,7060 €', rougeHc: '0,1575 €' }
    for (const [cle, texte] of Object.entries(prix)) saisir('#' + id + '-prix-' + cle, texte)
    saisir('#' + id + '-fournisseur', 'Fournisseur X — offre Tempo, facture du 12/02/2026')
    window.__tempo = id
    setTimeout(() => document.getElementById(id + '-calendrier').click(), 0)
  })()`)
  await accepterOuvertureCalendrier(xvfb.display, app.proc.pid, calendrier)
  await page.attendre(`document.getElementById(window.__tempo + '-calendrier-message').textContent.includes('jours lus')`,
    'le calendrier lu')
  console.log(await page.evaluer(`document.getElementById(window.__tempo + '-calendrier-message').textContent.trim()`))
  await page.evaluer(`document.getElementById(window.__tempo + '-calendrier').scrollIntoView({ block: 'center' })`)
  await image()
  photo('10-calendrier-tempo.png')
  await page.evaluer(`document.querySelector('dialog[open]').close()`)
  await page.evaluer(`[...document.querySelectorAll('.filter-pills button')].find((b) => b.textContent.trim() === 'janvier 2026').click()`)
  await page.attendre(`[...document.querySelectorAll('.h-classes')].some((c) => c.textContent.includes('rouge'))`, 'les jours Tempo')
  // The month printed first is this one: the print dialog offers the same file, kept in the folder as
  // rapport.pdf already.
  for (const f of pdfsDans(dossier)) rmSync(f)
  await page.evaluer(`setTimeout(() => document.querySelector('.btn-export').click(), 0)`)
  await accepterImpression(xvfb.display, app.proc.pid, TITRE)
  const pdfTempo = await attendre(() => pdfsDans(dossier)[0], 'le PDF sous Tempo', 60000)
  await attendre(() => { try { return texteDuPdf(pdfTempo).includes('CONSOMMATION') } catch { return false } }, 'le PDF écrit')
  copyFileSync(pdfTempo, join(sortie, 'rapport-tempo.pdf'))
  execFileSync('pdftoppm', ['-png', '-r', '80', pdfTempo, join(sortie, 'rapport-tempo-page')])

  etape('Quitter la session')
  await page.evaluer(`document.querySelector('.btn-logout').click()`)
  await page.attendre(`document.querySelector('.view-scan') !== null && document.getAnimations().length === 0`, 'le sélecteur')
  await image()
  photo('11-retour.png')

  etape('Rapports reçus : les quatre rapports imprimés par la démo, vérifiés, puis additionnés dans le relevé')
  await page.evaluer(`document.querySelector('.btn-recus').click()`)
  await page.attendre(`document.querySelector('.btn-ajouter-recus') !== null`, 'la vue des rapports reçus', 30000)
  await page.evaluer(`setTimeout(() => document.querySelector('.btn-ajouter-recus').click(), 0)`)
  const recus = ['rapport-precedent.pdf', 'rapport.pdf', 'rapport-annee.pdf', 'rapport-tempo.pdf']
  await accepterRecus(xvfb.display, app.proc.pid, sortie, recus)
  await page.attendre(`document.querySelectorAll('.recu').length === ${recus.length} && !document.querySelector('.recus-progression')`,
    'les rapports vérifiés', 60000)
  console.log((await page.evaluer(`[...document.querySelectorAll('.recu')].map((c) =>
    '  ' + c.querySelector('.recu-nom').textContent + ' : ' + c.querySelector('.verdict').textContent)`)).join('\n'))
  await page.evaluer(`document.querySelector('.releve').scrollIntoView()`)
  await image()
  photo('12-rapports-recus.png')
  for (const f of pdfsDans(dossier)) rmSync(f)
  await page.evaluer(`setTimeout(() => document.querySelector('.btn-imprimer-releve').click(), 0)`)
  await accepterImpression(xvfb.display, app.proc.pid, TITRE)
  const pdfReleve = await attendre(() => pdfsDans(dossier)[0], 'le relevé', 60000)
  await attendre(() => { try { return texteDuPdf(pdfReleve).includes('Vérifié le') } catch { return false } }, 'le PDF écrit')
  copyFileSync(pdfReleve, join(sortie, 'releve.pdf'))
  execFileSync('pdftoppm', ['-png', '-r', '80', pdfReleve, join(sortie, 'releve-page')])
  console.log(execFileSync('pdfdetach', ['-list', pdfReleve]).toString().trim())
  const csvReleve = join(sortie, 'releve.csv')
  rmSync(csvReleve, { force: true })
  await page.evaluer(`setTimeout(() => document.querySelector('.btn-exporter-releve').click(), 0)`)
  await accepterEnregistrement(xvfb.display, app.proc.pid, csvReleve)
  await attendre(() => existsSync(csvReleve) && readFileSync(csvReleve).length > 0, 'le relevé CSV', 30000)
} finally {
  await app?.arreter()
  await xvfb.arreter()
  await stations?.arreter()
}
console.log(`\nCaptures d'écran et rapport imprimé : ${sortie}`)
