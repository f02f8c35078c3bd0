// What the received reports' view does: read report PDFs picked in the window's dialog or dropped on the
// page, check each, count or leave out one that is not "Conforme", remove one, print and export the
// statement. Reads and checks run one batch after the other; the view keeps answering between reports.

import { nextTick } from 'vue'
import { enBase64, invoke, texteErreur } from '../pont/bridge.js'
import { imprimerAvecFichiers } from '../pont/impression.js'
import { telecharger } from '../pont/telechargement.js'
import { NON_CONFORME, NON_VERIFIABLE, CONFORME, verifierRecu } from '../controle/verification.js'
import { periodeReleve, texteReleveCsv, texteReleveJson } from '../formats/releve.js'
import { TAILLE_MAX_RELEVE, tailleUtf8, texteMio } from '../formats/limites.js'
import { TEXTES } from '../textes.js'
import { recus } from './etatRecus.js'

// What the window takes in one call of the bytes of dropped files (src/app/files/rapports_recus.h): at most
// this many files and this many bytes in all; a file larger than a report PDF may be (the same 20 MiB) is
// sent as its size, and refused by the window.
export const FICHIERS_PAR_ENVOI = 16
export const OCTETS_PAR_ENVOI = 20 * 1024 * 1024
const TAILLE_MAX_PDF = 20 * 1024 * 1024

let file = Promise.resolve()
/** Runs `tache` once those asked before it have ended. */
function enFile(tache) {
  const suite = file.then(tache)
  file = suite.catch(() => {})
  return suite
}

const auTourSuivant = () => new Promise((resolve) => setTimeout(resolve, 0))

/** The RECU of a file the page could not even read (a folder dropped). */
const illisible = (nom) => ({
  nom,
  taille: 0,
  empreinte: '',
  rapport: null,
  sessionsCsv: null,
  pages: null,
  erreur: TEXTES.recuPasUnFichier,
})

/** The files in the window's batches: at most FICHIERS_PAR_ENVOI files and OCTETS_PAR_ENVOI bytes each. */
export function lots(fichiers) {
  const liste = []
  let lot = []
  let octets = 0
  for (const f of fichiers) {
    const taille = f.size > TAILLE_MAX_PDF ? 0 : f.size
    if (
      lot.length > 0 &&
      (lot.length >= FICHIERS_PAR_ENVOI || octets + taille > OCTETS_PAR_ENVOI)
    ) {
      liste.push(lot)
      lot = []
      octets = 0
    }
    lot.push(f)
    octets += taille
  }
  if (lot.length > 0) liste.push(lot)
  return liste
}

/** What one dropped file sends: its bytes, or its size alone when it is too large to be a report. */
async function envoi(fichier) {
  if (fichier.size > TAILLE_MAX_PDF) return { nom: fichier.name, taille: fichier.size }
  try {
    return { nom: fichier.name, octets: enBase64(await fichier.arrayBuffer()) }
  } catch {
    return null
  }
}

/** Checks the files the window read and adds them after those already there, a file added once. */
async function ajouter(lus, sejour) {
  const total = lus.length
  const deja = new Set(recus.fiches.map((f) => f.empreinte).filter(Boolean))
  const nouvelles = []
  const refus = []
  for (let i = 0; i < total; i++) {
    recus.lecture = { phase: 'verification', faits: i, total }
    const recu = lus[i]
    if (recu?.empreinte && deja.has(recu.empreinte)) {
      refus.push(TEXTES.recuDejaAjoute(String(recu.nom ?? '')))
      continue
    }
    if (recu?.empreinte) deja.add(recu.empreinte)
    nouvelles.push(verifierRecu(recu))
    // The window goes on answering, and the progress is drawn, between two reports.
    await auTourSuivant()
    if (recus.sejour !== sejour) return
  }
  recus.fiches = [...recus.fiches, ...nouvelles]
  recus.inclus = [...recus.inclus, ...nouvelles.map(() => false)]
  recus.lecture = null
  const compte = (verdict) => nouvelles.filter((f) => f.verdict === verdict).length
  recus.messages = [
    ...(nouvelles.length > 0
      ? [
          TEXTES.recusAjoutes(
            nouvelles.length,
            compte(CONFORME),
            compte(NON_CONFORME),
            compte(NON_VERIFIABLE),
          ),
        ]
      : []),
    ...refus,
  ]
}

/** "Ajouter des rapports…": the window's dialog, several files at once. */
export function ouvrirRecus() {
  return enFile(async () => {
    const sejour = recus.sejour
    recus.lecture = { phase: 'lecture', faits: 0, total: null }
    let lus
    try {
      lus = await invoke('plugin:recus|ouvrir')
    } catch (erreur) {
      if (recus.sejour !== sejour) return
      recus.lecture = null
      recus.messages = [texteErreur(erreur)]
      return
    }
    if (recus.sejour !== sejour) return
    recus.lecture = null
    if (Array.isArray(lus)) await ajouter(lus, sejour)
  })
}

/** Report PDFs dropped on the window (a list of File), read by the window a batch at a time. */
export function deposerRecus(fichiers) {
  const liste = [...fichiers]
  if (liste.length === 0) return Promise.resolve()
  return enFile(async () => {
    const sejour = recus.sejour
    const lus = []
    let faits = 0
    recus.lecture = { phase: 'lecture', faits, total: liste.length }
    for (const lot of lots(liste)) {
      const envois = await Promise.all(lot.map(envoi))
      const lisibles = envois.filter(Boolean)
      let reponses = []
      if (lisibles.length > 0) {
        try {
          reponses = await invoke('plugin:recus|lire', { fichiers: lisibles })
        } catch (erreur) {
          // The window refused the whole batch: each of its files says why.
          reponses = lisibles.map((e) => ({ ...illisible(e.nom), erreur: texteErreur(erreur) }))
        }
      }
      // The view was left meanwhile: the next batches are not sent.
      if (recus.sejour !== sejour) return
      let k = 0
      lot.forEach((f, i) =>
        lus.push(envois[i] ? (reponses[k++] ?? illisible(f.name)) : illisible(f.name)),
      )
      faits += lot.length
      recus.lecture = { phase: 'lecture', faits, total: liste.length }
    }
    await ajouter(lus, sejour)
  })
}

/** Counts in the statement a report that is not "Conforme", or leaves it out again. */
export function basculerInclusion(i) {
  const inclus = [...recus.inclus]
  inclus[i] = !inclus[i]
  recus.inclus = inclus
}

/** Removes the report at place `i`. */
export function retirerRecu(i) {
  const fiche = recus.fiches[i]
  if (!fiche) return
  recus.fiches = recus.fiches.filter((_, j) => j !== i)
  recus.inclus = recus.inclus.filter((_, j) => j !== i)
  recus.messages = [TEXTES.rapportRetire(fiche.nom)]
}

/** The statement's months as a file name names them: "2026-01_2026-03", or one month. */
const periodeFichier = (r) => (r.premier === r.dernier ? r.premier : `${r.premier}_${r.dernier}`)

/** "Imprimer le relevé": the statement on paper, its PDF carrying releve.csv and releve.json. */
export async function imprimerReleve(r) {
  if (r.groupes.length === 0) {
    recus.messages = [TEXTES.releveVide]
    return
  }
  // The statement names the day of printing: it reaches the page before the print takes it.
  const edition = new Date()
  // The window takes each of its files within their bound, and a paper never goes without them: past
  // it, the statement is not printed, and the user is told before the print dialog opens.
  const csv = texteReleveCsv(r)
  const json = texteReleveJson(r, edition)
  const taille = texteMio(TAILLE_MAX_RELEVE)
  if (tailleUtf8(json) > TAILLE_MAX_RELEVE) {
    recus.messages = [TEXTES.releveDonneesTropGrandes(taille)]
    return
  }
  if (tailleUtf8(csv) > TAILLE_MAX_RELEVE) {
    recus.messages = [TEXTES.releveCsvTropGrand(taille)]
    return
  }
  recus.edition = edition
  await nextTick()
  const periode = periodeReleve(r)
  const imprime = await imprimerAvecFichiers({
    titre: TEXTES.titreReleve(periode),
    titreDocument: TEXTES.titreDocumentReleve(periode),
    fichiers: [
      { nom: 'releve.csv', type: 'text/csv', texte: csv },
      { nom: 'releve.json', type: 'application/json', texte: json },
    ],
  })
  if (imprime.erreur) recus.messages = [TEXTES.releveNonImprime(imprime.erreur)]
}

/** "Exporter le relevé (CSV)": the payroll CSV, through the window's save dialog. */
export function exporterReleve(r) {
  if (r.groupes.length === 0) {
    recus.messages = [TEXTES.releveVide]
    return
  }
  telecharger(
    texteReleveCsv(r),
    TEXTES.nomFichierReleve(periodeFichier(r)),
    'text/csv;charset=utf-8',
  )
}
