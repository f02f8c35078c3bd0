// The reading of a file the user opened, from the window's answer (its JSON text) to what the page puts
// in its state: pure work on texts and bytes, which the page's background thread runs
// (pont/arrierePlan.js) so that a file at its bound never holds the window. Each answers plain data
// ({ ok } or { erreur }), which crosses to the page as it is; a large one with the rest of it in parts
// (`suite`), which cross one at a time.

import { lireFichierReglages } from './fichierReglages.js'
import { lireReglagesDuRapport } from './donneesRapport.js'
import { saisiesDeReglages } from './saisiesTarifs.js'
import { fusionnerCalendrier, lireCalendrierTempo, texteCalendrierLu } from './calendrierTempo.js'
import { lireRapportPrecedent } from './rapportsPrecedents.js'
import { FICHIERS_MAX_AJOUT } from './limites.js'
import { TEXTES } from '../textes.js'
import { TEXTES_ACCUEIL } from '../textesAccueil.js'

/** The bytes of a base64 text; null when it is not one. */
function octetsDeBase64(texte) {
  let binaire
  try {
    binaire = atob(texte)
  } catch {
    return null
  }
  const octets = new Uint8Array(binaire.length)
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i)
  return octets
}

/** The window's answer, a JSON text (or a value already read): its value, or undefined when it does not read. */
function reponse(texte) {
  if (typeof texte !== 'string') return texte ?? null
  try {
    return JSON.parse(texte)
  } catch {
    return undefined
  }
}

// Tariffs a part of the answer holds: a part of a hundred Tempo tariffs of 4,000 days takes the page some
// 40 ms to take in, a tenth of it some 4 ms.
const TARIFS_PAR_PARTIE = 10

/**
 * "Ouvrir des réglages…": the window's answer ({ nom, origine, texte }, null when the dialog was
 * cancelled) read as a settings file or a report's data. { ok: null } when cancelled, { erreur }, or
 * { ok: { nom, reglages, saisies }, suite }: the settings and the panel's typed fields for them
 * (saisiesTarifs.js) but for their tariffs, which come in `suite`, parts of { tarifs, saisies } in
 * order, each crossing to the page on its own.
 */
export function lectureReglages({ reponse: texte }) {
  const fichier = reponse(texte)
  if (fichier === undefined) return { erreur: TEXTES_ACCUEIL.reponseIllisible }
  if (!fichier) return { ok: null }
  const contenu = typeof fichier.texte === 'string' ? fichier.texte : null
  const lu =
    fichier.origine === 'pdf' ? lireReglagesDuRapport(contenu) : lireFichierReglages(contenu)
  if (lu.erreur) return { erreur: lu.erreur }
  const saisies = saisiesDeReglages(lu.ok)
  const suite = []
  for (let i = 0; i < lu.ok.tarifs.length; i += TARIFS_PAR_PARTIE) {
    suite.push({
      tarifs: lu.ok.tarifs.slice(i, i + TARIFS_PAR_PARTIE),
      saisies: saisies.tarifsSaisis.slice(i, i + TARIFS_PAR_PARTIE),
    })
  }
  return {
    ok: {
      nom: typeof fichier.nom === 'string' ? fichier.nom : '',
      reglages: { ...lu.ok, tarifs: [] },
      saisies: { ...saisies, tarifsSaisis: [] },
    },
    suite,
  }
}

/**
 * "Ouvrir un calendrier Tempo…": the window's answer ({ nom, octets: base64 }, null when cancelled)
 * read as a Tempo calendar, and its days put into a tariff's typed lists (`blancs`, `rouges`). { ok:
 * null } when cancelled, { ok: { nom, blancs, rouges, message } } or { erreur, nom }.
 */
export function lectureCalendrier({ reponse: texte, blancs, rouges }) {
  const fichier = reponse(texte)
  if (fichier === undefined) return { erreur: TEXTES_ACCUEIL.reponseIllisible, nom: '' }
  if (!fichier) return { ok: null }
  const nom = typeof fichier.nom === 'string' ? fichier.nom : ''
  const octets = octetsDeBase64(String(fichier.octets ?? ''))
  const lu = octets ? lireCalendrierTempo(octets) : { erreur: TEXTES.calendrierSansJour }
  if (lu.erreur) return { erreur: lu.erreur, nom }
  const listes = fusionnerCalendrier({ blancs, rouges }, lu.ok)
  if (listes.erreur) return { erreur: listes.erreur, nom }
  return { ok: { nom, ...listes.ok, message: texteCalendrierLu(lu.ok) } }
}

/**
 * "Ajouter des rapports précédents…": the window's answer (a list of { nom, texte } or { nom, erreur },
 * null when cancelled) read as earlier reports of the station `adresse`. { ok: [] } when nothing was
 * picked, { erreur } for more files than one batch takes (none of them read), else { ok: [], suite }:
 * one part a file, in order, { nom, lu } (lireRapportPrecedent's answer) or { nom, erreur } (the
 * window's refusal), each crossing to the page on its own.
 */
export function lectureRapports({ reponse: texte, adresse }) {
  const fichiers = reponse(texte)
  if (fichiers === undefined) return { erreur: TEXTES_ACCUEIL.reponseIllisible }
  if (!Array.isArray(fichiers) || fichiers.length === 0) return { ok: [] }
  if (fichiers.length > FICHIERS_MAX_AJOUT)
    return { erreur: TEXTES.tropDeRapportsChoisis(FICHIERS_MAX_AJOUT) }
  const suite = fichiers.map((f) => {
    // The window's file names are taken only as texts.
    const nom = typeof f?.nom === 'string' ? f.nom : ''
    if (typeof f?.texte !== 'string') return { nom, erreur: f?.erreur ?? null }
    return { nom, lu: lireRapportPrecedent(f.texte, adresse) }
  })
  return { ok: [], suite }
}

/** What the background thread may be asked to do, by name. */
export const LECTURES = Object.freeze({
  reglages: lectureReglages,
  calendrier: lectureCalendrier,
  rapports: lectureRapports,
})
