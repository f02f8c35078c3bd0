// A Tempo calendar from a file (RTE's download, its text alone, or a date;couleur CSV), read whole or
// refused whole with a French reason, and its days put into a Tempo tariff's lists.

import {
  cleJour,
  existe,
  labelJourComplet,
  lireJour,
  texteJourCourt,
} from '../commun/calendrier.js'
import { ANNEE_MAX, ANNEE_MIN, itemsListeJours, simple } from '../tarifs/dates.js'
import { JOURS_COLORES_MAX } from '../tarifs/tarification.js'
import { TAILLE_MAX_CALENDRIER, texteMio } from './limites.js'
import { extraireZip, fichiersZip } from './zip.js'
import { TEXTES } from '../textes.js'

export { TAILLE_MAX_CALENDRIER }
const TROP_GRAND = TEXTES.calendrierTropGrand(texteMio(TAILLE_MAX_CALENDRIER))

const COULEURS = new Map([
  ['bleu', 'bleu'],
  ['blanc', 'blanc'],
  ['rouge', 'rouge'],
])

const commencePar = (octets, debut) => debut.every((o, i) => octets[i] === o)
const ZIP = [0x50, 0x4b]
// A workbook of Excel's own (OLE2), not the text RTE names .xls.
const CLASSEUR_OLE = [0xd0, 0xcf, 0x11, 0xe0]
const CALENDRIER_DANS_ARCHIVE = /\.(xls|csv|txt)$/i

// Why a ZIP's calendar could not be taken (formats/zip.js), as the panel says it.
const ERREURS_ARCHIVE = {
  illisible: () => TEXTES.calendrierArchiveIllisible,
  tropGrand: () => TROP_GRAND,
  chiffre: () => TEXTES.calendrierArchiveChiffree,
  methode: () => TEXTES.calendrierArchiveMethode,
  taille: (nom) => TEXTES.calendrierArchiveTaille(nom),
  crc: (nom) => TEXTES.calendrierArchiveCrc(nom),
}

/** A name from the archive, as a refusal quotes it: not too long to read. */
const court = (nom) => [...nom.slice(0, 240)].slice(0, 60).join('')

/** The bytes of the one calendar a ZIP holds, read strictly: { ok: bytes } or { erreur }. */
function deLArchive(octets) {
  const liste = fichiersZip(octets)
  if (liste.erreur) return { erreur: TEXTES.calendrierArchiveIllisible }
  const classeur = liste.ok.some((f) => /^xl\//.test(f.nom))
  const candidats = liste.ok.filter(
    (f) =>
      CALENDRIER_DANS_ARCHIVE.test(f.nom) &&
      !/(^|\/)(__MACOSX\/|\._)/.test(f.nom) &&
      !f.nom.endsWith('/'),
  )
  if (candidats.length === 0)
    return { erreur: classeur ? TEXTES.calendrierClasseur : TEXTES.calendrierArchiveVide }
  if (candidats.length > 1) return { erreur: TEXTES.calendrierArchivePlusieurs(candidats.length) }
  const [fichier] = candidats
  const lu = extraireZip(octets, fichier, TAILLE_MAX_CALENDRIER)
  if (lu.erreur) return { erreur: ERREURS_ARCHIVE[lu.erreur](court(fichier.nom)) }
  return lu
}

/** The text of the bytes: UTF-8 when they are, else Latin-1 (as Windows writes it); no byte-order mark. */
function texteDe(octets) {
  let texte
  try {
    texte = new TextDecoder('utf-8', { fatal: true }).decode(octets)
  } catch {
    texte = new TextDecoder('windows-1252').decode(octets)
  }
  return texte.replace(/^\uFEFF/, '')
}

/** A field as a spreadsheet writes it: blanks around dropped, and its double quotes if it has them. */
function champ(texte) {
  const t = texte.trim()
  const entre = /^"(.*)"$/s.exec(t)
  return entre ? entre[1].replaceAll('""', '"').trim() : t
}

/** The day key of a calendar's date, 2025-01-14 or 14/01/2025; null when it is not one. */
function dateDuCalendrier(texte) {
  const fr = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(texte)
  if (!fr) return /^\d{4}-\d{2}-\d{2}$/.test(texte) ? lireJour(texte) : null
  const [jour, mois, annee] = fr.slice(1).map(Number)
  return existe(annee, mois, jour) ? cleJour(annee, mois, jour) : null
}

/** The separator of the file's fields, from its first line: a tab, ";" or ",". */
function separateurDe(ligne) {
  return ['\t', ';', ','].find((s) => ligne.includes(s)) ?? null
}

/**
 * The days of the calendar's text: { ok: Map day → colour } or { erreur }. RTE's is tab-separated, in
 * Latin-1, a header line "Date" / "Type de jour TEMPO", a line a day (its date, BLEU, BLANC or ROUGE),
 * then a closing line of legal text; a spreadsheet's CSV is in UTF-8 or Latin-1, ";" "," or tab.
 */
function joursDuTexte(texte) {
  const jours = new Map()
  let separateur
  let avantPremierJour = null // a line that is neither the header nor a day, before the first day
  let apresDernierJour = null // the closing text's first line, after the last day
  const lignes = texte.split(/\r\n|\r|\n/)
  for (let n = 1; n <= lignes.length; n++) {
    const ligne = lignes[n - 1]
    if (!ligne.trim()) continue
    separateur ??= separateurDe(ligne)
    const champs = separateur ? ligne.split(separateur).map(champ) : [champ(ligne)]
    // A spreadsheet closes a line with empty cells, RTE its legal text with a tab.
    while (champs.length > 1 && champs.at(-1) === '') champs.pop()
    if (!/^\d/.test(champs[0])) {
      // Before the days, the header (and nothing else); after them, the closing text.
      if (jours.size === 0) {
        const entete = ['date', 'jour'].includes(simple(champs[0]))
        if (!entete) avantPremierJour ??= n
      } else apresDernierJour ??= n
      continue
    }
    if (avantPremierJour !== null)
      return { erreur: TEXTES.calendrierLigneIllisible(avantPremierJour) }
    if (apresDernierJour !== null)
      return { erreur: TEXTES.calendrierLigneIllisible(apresDernierJour) }
    const jour = dateDuCalendrier(champs[0])
    if (!jour) return { erreur: TEXTES.calendrierDateIllisible(n, champs[0]) }
    const annee = Number(jour.slice(0, 4))
    if (annee < ANNEE_MIN || annee > ANNEE_MAX)
      return { erreur: TEXTES.calendrierDateIllisible(n, champs[0]) }
    if (champs.length < 2) return { erreur: TEXTES.calendrierCouleurManquante(n) }
    if (champs.length > 2) return { erreur: TEXTES.calendrierChampEnTrop(n, champs[2]) }
    const couleur = COULEURS.get(simple(champs[1]))
    if (!couleur) return { erreur: TEXTES.calendrierCouleurInconnue(n, champs[1]) }
    const deja = jours.get(jour)
    if (deja && deja !== couleur)
      return { erreur: TEXTES.calendrierJourDeuxCouleurs(labelJourComplet(jour), n) }
    jours.set(jour, couleur)
  }
  if (jours.size === 0) return { erreur: TEXTES.calendrierSansJour }
  return { ok: jours }
}

/**
 * A Tempo calendar's file (its bytes, a Uint8Array): { ok: { jours: [[day key, 'bleu' | 'blanc' |
 * 'rouge'], …] (oldest first, each day once), du, au (its first and last day), blancs, rouges (how
 * many) } } or { erreur } (a French reason). Read whole or refused whole.
 */
export function lireCalendrierTempo(fichier) {
  let octets = fichier
  if (!(octets instanceof Uint8Array)) return { erreur: TEXTES.calendrierSansJour }
  if (octets.length > TAILLE_MAX_CALENDRIER) return { erreur: TROP_GRAND }
  if (commencePar(octets, ZIP)) {
    const lu = deLArchive(octets)
    if (lu.erreur) return lu
    octets = lu.ok
  }
  if (commencePar(octets, CLASSEUR_OLE)) return { erreur: TEXTES.calendrierClasseur }
  const lu = joursDuTexte(texteDe(octets))
  if (lu.erreur) return lu
  const jours = [...lu.ok.entries()].sort(([a], [b]) => (a < b ? -1 : 1))
  const compte = (c) => jours.filter(([, couleur]) => couleur === c).length
  return {
    ok: {
      jours,
      du: jours[0][0],
      au: jours.at(-1)[0],
      blancs: compte('blanc'),
      rouges: compte('rouge'),
    },
  }
}

/** What the panel says once a calendar is read: "365 jours lus du … au … : 43 blancs, 22 rouges". */
export function texteCalendrierLu(calendrier) {
  return TEXTES.calendrierLu(
    calendrier.jours.length,
    labelJourComplet(calendrier.du),
    labelJourComplet(calendrier.au),
    calendrier.blancs,
    calendrier.rouges,
  )
}

/**
 * A Tempo tariff's typed lists ({ blancs, rouges }, texts) with a calendar's days: a day the calendar
 * names takes the calendar's colour (a blue day leaves both lists), the other days stay, and what could
 * not be read stays as it was typed, after the days. Gives { ok: { blancs, rouges } } (texts, a day a
 * line) or { erreur } when the tariff would then list more than it may.
 */
export function fusionnerCalendrier(listes, calendrier) {
  const nomme = new Map(calendrier.jours)
  const garder = (texte) => {
    const jours = []
    const illisibles = []
    for (const item of itemsListeJours(texte)) {
      if (!item.ok) illisibles.push(item.texte)
      else if (!nomme.has(item.ok)) jours.push(item.ok)
    }
    return { jours, illisibles }
  }
  const blancs = garder(listes.blancs)
  const rouges = garder(listes.rouges)
  for (const [jour, couleur] of calendrier.jours) {
    if (couleur === 'blanc') blancs.jours.push(jour)
    if (couleur === 'rouge') rouges.jours.push(jour)
  }
  const ecrire = ({ jours, illisibles }) =>
    [...[...new Set(jours)].sort().map(texteJourCourt), ...illisibles].join('\n')
  const colores = new Set(blancs.jours).size + new Set(rouges.jours).size
  if (colores > JOURS_COLORES_MAX)
    return { erreur: TEXTES.joursTropNombreux(colores, JOURS_COLORES_MAX) }
  return { ok: { blancs: ecrire(blancs), rouges: ecrire(rouges) } }
}
