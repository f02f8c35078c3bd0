// The figures of a printed report read back from the text of its pages, as a PDF text library gives it in
// physical layout (lines in reading order, the columns kept by blanks): the header's driver, vehicle,
// recipient and count of sessions, each session's row, each month's subtotals and the totals. Only the
// paper this application prints is read: the same words and figures its pages write.

import { nomMois } from '../commun/calendrier.js'
import { TEXTES } from '../textes.js'

const echapper = (t) => t.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')
const unDe = (textes) =>
  [...textes]
    .sort((a, b) => b.length - a.length)
    .map(echapper)
    .join('|')

const CLASSE = unDe(Object.values(TEXTES.nomsClasses))
const MOIS = unDe(Array.from({ length: 12 }, (_, i) => nomMois(i + 1)))
const SEP = echapper(TEXTES.separateurHeures.trim())
const HEURE_SIMPLE = String.raw`(?:\d\d:\d\d|${echapper(TEXTES.heureInconnue)})`
const HEURE = String.raw`(?:${HEURE_SIMPLE} ${SEP} ${HEURE_SIMPLE}|${echapper(TEXTES.termineA)}\d\d:\d\d|${echapper(TEXTES.session)}\d*)`
const DUREE = String.raw`(?:\d+h \d+m|\d+ min|${echapper(TEXTES.dureeInconnue)})`
const CHIFFRE = String.raw`(?:\d+\.\d\d|${echapper(TEXTES.celluleVide)})`
const KWH = echapper(TEXTES.kwh)
const EURO = echapper(TEXTES.euro)
const SEP_INFOS = echapper(TEXTES.separateurInfos.trim())

// One token of a row of the list (month and whole-history reports), found anywhere on a line.
const JETON = new RegExp(
  [
    String.raw`(?<heure>${HEURE})`,
    String.raw`\+(?<energie>\d+\.\d) ${KWH}`,
    String.raw`(?<classes>(?:${CLASSE}) \d+\.\d\d ${KWH}(?: ${SEP_INFOS} (?:${CLASSE}) \d+\.\d\d ${KWH})*)`,
    String.raw`(?<cout>\d+\.\d\d) ${EURO}`,
    String.raw`(?<exclue>\b${echapper(TEXTES.exclue)}\b)`,
  ].join('|'),
  'gu',
)
// A row's date, at the very start of its line: "20 Novembre", "20 Novembre 2025", or a month alone for a
// session whose start the station could not date.
const DATE = new RegExp(
  String.raw`^(?:\d{1,2} (?:${MOIS})(?: \d{4})?|(?:${MOIS})(?: \d{4})?)(?=\s|$)`,
  'iu',
)
const CLASSE_ENERGIE = new RegExp(String.raw`(${CLASSE}) (\d+\.\d\d) ${KWH}`, 'gu')

// A line of the compact table of a year or a range of days, and a month's subtotal line in it.
const LIGNE_COMPACTE = new RegExp(
  String.raw`^\s*(?<jour>\S.*?)\s+(?<heure>${HEURE})\s+(?<duree>${DUREE})\s+(?<reste>.*)$`,
  'u',
)
const LIGNE_SOUS_TOTAL = new RegExp(
  String.raw`^\s*(?<libelle>${echapper(TEXTES.sousTotalMois('', 0).split(' ')[0])} .+? ${SEP_INFOS} (?<sessions>\d+) (?:sessions|session))\s+(?<reste>.*)$`,
  'u',
)
// "Détail par mois": a month's line, and the energy and cost of a class beside it.
const LIGNE_DETAIL = new RegExp(
  String.raw`^\s*(?<mois>\p{L}+ \d{4})\s+(?<sessions>\d+)\s+(?<energie>\d+\.\d\d)(?:\s+(?<cout>\d+\.\d\d))?(?=\s|$)`,
  'u',
)
const CLASSE_DETAIL = new RegExp(
  String.raw`(${CLASSE}) : (\d+\.\d\d) ${KWH}, (\d+\.\d\d) ${EURO}`,
  'gu',
)
// The table of the classes under the totals: a class (or the total) and its two figures.
const LIGNE_CLASSE = new RegExp(
  String.raw`^\s*(?<classe>${CLASSE}|${echapper(TEXTES.totalClasses)})\s+(?<energie>\d+\.\d\d)\s+(?<cout>\d+\.\d\d)\s*$`,
  'u',
)
const NOMBRE_SESSIONS = new RegExp(String.raw`${SEP_INFOS} (\d+) (?:sessions|session)(?:\s|$)`, 'u')

// What ends the list of rows: what the paper prints under it.
const FINS_DE_LISTE = [
  TEXTES.consommationTotale,
  TEXTES.sousTotaux,
  TEXTES.legendeHorloge.slice(0, 30),
  TEXTES.noteEnergies.slice(0, 30),
  TEXTES.notePrixMaximal.slice(0, 30),
  TEXTES.noteDatesEstimees.slice(0, 30),
  TEXTES.legendeSourceCourte.slice(0, 30),
]
const EXCLUES = /^\s*\d+ sessions? exclues? du rapport/u

// The paper's lines are a page wide: a longer one is not the application's, and is read only that far (the
// lines' patterns then cost what a page's line does).
const LIGNE_MAX = 400

const uneLigne = (t) => t.replace(/[\s\u00a0\u202f]+/gu, ' ').trim()
const normale = (t) => t.replace(/[\u00a0\u202f]/gu, ' ').replace(/[\uFE0F\f\v]/gu, '')

/** The rows of the list, in reading order: each groups the tokens of one row's block. */
function lignesDeListe(lignes) {
  const rangees = []
  let courante = null
  const poser = (sorte, valeur) => {
    if (!courante || sorte in courante) rangees.push((courante = {}))
    courante[sorte] = valeur
  }
  for (const ligne of lignes) {
    const date = DATE.exec(ligne)
    // Before the row's other tokens on its line, as the date prints at the left of its row.
    if (date) poser('date', uneLigne(date[0]))
    for (const m of ligne.slice(date ? date[0].length : 0).matchAll(JETON)) {
      const g = m.groups
      if (g.heure) poser('heure', uneLigne(g.heure))
      else if (g.energie) poser('energie', g.energie)
      else if (g.cout) poser('cout', g.cout)
      else if (g.exclue) poser('cout', null)
      else
        poser(
          'classes',
          [...g.classes.matchAll(CLASSE_ENERGIE)].map((c) => [c[1], c[2]]),
        )
    }
  }
  // A row is a session's when it has its times: a date alone is none.
  return rangees.filter((r) => r.heure)
}

/** A compact line's figures after its duration: the energy, the classes' energies, the cost; then its marks. */
function champs(reste) {
  const mots = reste.trim().split(/\s+/u)
  const chiffres = []
  while (mots.length && new RegExp(`^${CHIFFRE}$`, 'u').test(mots[0])) chiffres.push(mots.shift())
  return { chiffres, marques: mots.join(' ') }
}

/**
 * The figures the pages print, from the text of each page, of a report whose sessions print as the
 * compact table of a year or a range of days (`compact`) or as the rows of a list: { nombreSessions, identite:
 * Map label → value, lignes: [{ date, heure, energie, cout, classes }] (the list), compactes: [{ jour,
 * heure, chiffres }] and sousTotaux: [{ libelle, sessions, chiffres }] (the compact table of a year or a
 * range), detail: [{ mois, sessions, energie, cout }] and detailClasses: [[classe, kWh, €]] ("Détail par
 * mois"), total: { energie, cout }, classes: [{ classe, energie, cout }] }, every figure the text it
 * printed; null where the paper prints none.
 */
export function lirePapier(pages, { compact = false } = {}) {
  const lignes = pages.flatMap((p) =>
    normale(String(p))
      .split(/\r?\n/u)
      .map((l) => l.slice(0, LIGNE_MAX)),
  )
  const titreSessions = lignes.findIndex((l) => l.trim() === TEXTES.sessionsDeCharge)
  const entete = titreSessions < 0 ? lignes : lignes.slice(0, titreSessions)
  const lu = {
    compact,
    nombreSessions: null,
    identite: new Map(),
    lignes: [],
    compactes: [],
    sousTotaux: [],
    detail: [],
    detailClasses: [],
    total: { energie: null, cout: null },
    classes: [],
  }
  for (const ligne of entete) {
    const nombre = ligne.includes(TEXTES.editeLe('').trim()) && NOMBRE_SESSIONS.exec(ligne)
    if (nombre) lu.nombreSessions = Number(nombre[1])
    for (const libelle of [TEXTES.conducteur, TEXTES.vehicule, TEXTES.destinataire]) {
      const debut = `${libelle} : `
      if (ligne.startsWith(debut)) lu.identite.set(libelle, uneLigne(ligne.slice(debut.length)))
    }
  }
  const corps = titreSessions < 0 ? [] : lignes.slice(titreSessions + 1)
  const fin = corps.findIndex(
    (l) => EXCLUES.test(l) || FINS_DE_LISTE.some((f) => normale(l).includes(normale(f))),
  )
  const liste = fin < 0 ? corps : corps.slice(0, fin)
  const suite = fin < 0 ? [] : corps.slice(fin)
  if (compact) {
    for (const ligne of liste) {
      const sousTotal = LIGNE_SOUS_TOTAL.exec(ligne)
      if (sousTotal) {
        const { libelle, sessions, reste } = sousTotal.groups
        lu.sousTotaux.push({
          libelle: uneLigne(libelle),
          sessions: Number(sessions),
          ...champs(reste),
        })
        continue
      }
      const l = LIGNE_COMPACTE.exec(ligne)
      if (l)
        lu.compactes.push({
          jour: uneLigne(l.groups.jour),
          heure: uneLigne(l.groups.heure),
          ...champs(l.groups.reste),
        })
    }
  } else {
    lu.lignes = lignesDeListe(liste)
  }
  const detail = suite.findIndex((l) => l.trim() === TEXTES.sousTotaux)
  const total = suite.findIndex((l) => l.includes(TEXTES.consommationTotale))
  if (detail >= 0) {
    for (const ligne of suite.slice(detail + 1, total < 0 ? undefined : total)) {
      const m = LIGNE_DETAIL.exec(ligne)
      if (m) {
        const { mois, sessions, energie, cout } = m.groups
        lu.detail.push({
          mois: uneLigne(mois),
          sessions: Number(sessions),
          energie,
          cout: cout ?? null,
        })
      }
      for (const c of ligne.matchAll(CLASSE_DETAIL)) lu.detailClasses.push([c[1], c[2], c[3]])
    }
  }
  if (total >= 0) {
    // The card's figures are printed under its labels.
    const carte = suite.slice(total + 1, total + 4).join(' ')
    lu.total.energie = new RegExp(String.raw`(\d+\.\d\d) ${KWH}`, 'u').exec(carte)?.[1] ?? null
    lu.total.cout = new RegExp(String.raw`(\d+\.\d\d) ${EURO}`, 'u').exec(carte)?.[1] ?? null
    const legende = suite.findIndex((l, i) => i > total && l.trim() === TEXTES.totalParClasse)
    if (legende >= 0) {
      for (const ligne of suite.slice(legende + 1)) {
        const m = LIGNE_CLASSE.exec(ligne)
        if (m) lu.classes.push({ ...m.groups })
        else if (lu.classes.length > 0 && ligne.trim() !== '') break
      }
    }
  }
  return lu
}
