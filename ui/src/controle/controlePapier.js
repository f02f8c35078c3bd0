// A received report's paper against its data: what the paper should print for the data (each counted
// session's row, each month's subtotals, the totals and the classes, the header's driver, vehicle and
// recipient), the page's own texts of each, compared with what the text of its pages prints.

import { texteArrondi } from '../commun/argent.js'
import { labelMois } from '../commun/calendrier.js'
import { TEXTES } from '../textes.js'
import { aligner, ecart, lieuMois, lieuSession, valeurTexte } from './ecarts.js'
import { lirePapier } from './lecturePapier.js'

const G = TEXTES.recuGrandeurs
const VIDE = TEXTES.celluleVide
const minuscules = (t) => String(t ?? '').toLocaleLowerCase('fr-FR')
const uneLigne = (t) =>
  String(t ?? '')
    .replace(/\s+/gu, ' ')
    .trim()

/** Whether the paper's figure is the data's: a cost of none prints as "—" or nothing. */
function memeCout(papier, donnees) {
  const rien = (v) => v === null || v === VIDE || v === '0.00'
  return papier === donnees || (rien(papier) && rien(donnees))
}

/** The classes a report's rows show their energy in: none under Base alone. */
function classesDuRapport(lu) {
  const cles = Object.keys(lu.totaux.energieParClasse)
  return cles.some((c) => c !== 'base') ? cles : []
}

/** A row as the paper prints it for a counted session (`s` its page session, `d` its data). */
function ligneAttendue(s, d, compact, classes, chiffre) {
  const dates = [minuscules(s.textes.date), minuscules(s.textes.dateAnnee)]
  if (compact) {
    const chiffres = [texteArrondi(s.energie, 2)]
    for (const c of classes) chiffres.push(d.energieParClasse[c] ?? VIDE)
    if (chiffre) chiffres.push(d.cout ?? VIDE)
    return { d, dates, heure: s.textes.heure, chiffres }
  }
  const cles = Object.keys(d.energieParClasse)
  return {
    d,
    dates,
    heure: s.textes.heure,
    energie: texteArrondi(s.energie, 1),
    cout: chiffre ? d.cout : null,
    classes: cles.some((c) => c !== 'base')
      ? cles.map((c) => [TEXTES.nomsClasses[c], d.energieParClasse[c]])
      : [],
  }
}

const memeLigne = (attendue, papier) =>
  attendue.heure === papier.heure &&
  (!(papier.date ?? papier.jour) || attendue.dates.includes(minuscules(papier.date ?? papier.jour)))

/** The differences of a list of figures, by name: [[name, unit, paper's, data's], …]. */
function comparerChiffres(lieu, chiffres, ecarts) {
  for (const [grandeur, unite, papier, donnees] of chiffres) {
    const egal = unite === 'euro' ? memeCout(papier, donnees) : papier === donnees
    if (!egal)
      ecarts.push(
        ecart('papier', lieu, grandeur, valeurTexte(unite, papier), valeurTexte(unite, donnees)),
      )
  }
}

/** The figures of a compact line named, in the table's columns. */
function nommes(chiffres, classes, chiffre) {
  const noms = [[G.energie, 'kwh']]
  for (const c of classes)
    noms.push([TEXTES.recuGrandeurClasse(G.energie, TEXTES.nomsClasses[c]), 'kwh'])
  if (chiffre) noms.push([G.cout, 'euro'])
  return noms.map(([nom, unite], i) => [nom, unite, chiffres[i] ?? null])
}

function comparerLignes(lu, sessions, papier, ecarts) {
  const compact = papier.compact
  const classes = classesDuRapport(lu)
  const chiffre = lu.totaux.cout !== null
  const attendues = lu.sessions.map((d, i) =>
    ligneAttendue(sessions[i], d, compact, classes, chiffre),
  )
  const lues = compact ? papier.compactes : papier.lignes
  for (const [a, p] of aligner(attendues, lues, memeLigne)) {
    if (!p) {
      ecarts.push(ecart('papier', lieuSession(a.d), G.ligne, TEXTES.recuAbsent, TEXTES.recuPresent))
      continue
    }
    if (!a) {
      const lieu = TEXTES.recuLieuLignePapier(uneLigne(`${p.date ?? p.jour ?? ''} ${p.heure}`))
      ecarts.push(ecart('papier', lieu, G.ligne, TEXTES.recuPresent, TEXTES.recuAbsent))
      continue
    }
    const lieu = lieuSession(a.d)
    if (compact) {
      const attendus = nommes(a.chiffres, classes, chiffre)
      const trouves = nommes(p.chiffres, classes, chiffre)
      comparerChiffres(
        lieu,
        attendus.map(([nom, unite, v], i) => [nom, unite, trouves[i][2], v]),
        ecarts,
      )
      continue
    }
    const chiffres = [
      [G.energie, 'kwh', p.energie ?? null, a.energie],
      [G.cout, 'euro', p.cout ?? null, a.cout],
    ]
    const parNom = new Map(p.classes ?? [])
    const noms = new Set([...a.classes.map(([n]) => n), ...parNom.keys()])
    const attenduParNom = new Map(a.classes)
    for (const nom of noms) {
      chiffres.push([
        TEXTES.recuGrandeurClasse(G.energie, nom),
        'kwh',
        parNom.get(nom) ?? null,
        attenduParNom.get(nom) ?? null,
      ])
    }
    comparerChiffres(lieu, chiffres, ecarts)
  }
}

function comparerMois(lu, papier, ecarts) {
  const mois = lu.totaux.parMois ?? []
  const classes = classesDuRapport(lu)
  const chiffre = lu.totaux.cout !== null
  if (papier.compact) {
    const attendus = mois.map((m) => ({
      m,
      libelle: TEXTES.sousTotalMois(labelMois(m.mois), m.sessions),
    }))
    const egal = (a, p) => minuscules(a.libelle) === minuscules(p.libelle)
    for (const [a, p] of aligner(attendus, papier.sousTotaux, egal)) {
      if (!a || !p) {
        const lieu = a ? lieuMois(a.m.mois) : TEXTES.recuLieuLignePapier(p.libelle)
        ecarts.push(
          ecart(
            'papier',
            lieu,
            G.sousTotal,
            p ? TEXTES.recuPresent : TEXTES.recuAbsent,
            a ? TEXTES.recuPresent : TEXTES.recuAbsent,
          ),
        )
        continue
      }
      const attendus2 = [a.m.energie, ...classes.map((c) => a.m.energieParClasse[c] ?? VIDE)]
      if (chiffre) attendus2.push(a.m.cout)
      const noms = nommes(attendus2, classes, chiffre)
      const trouves = nommes(p.chiffres, classes, chiffre)
      comparerChiffres(
        lieuMois(a.m.mois),
        noms.map(([n, u, v], i) => [n, u, trouves[i][2], v]),
        ecarts,
      )
    }
  }
  if (mois.length === 0) return
  // "Détail par mois", under the table.
  const egal = (a, p) => minuscules(labelMois(a.mois)) === minuscules(p.mois)
  for (const [a, p] of aligner(mois, papier.detail, egal)) {
    if (!a || !p) {
      const lieu = a ? lieuMois(a.mois) : TEXTES.recuLieuLignePapier(p.mois)
      ecarts.push(
        ecart(
          'papier',
          lieu,
          G.detailMois,
          p ? TEXTES.recuPresent : TEXTES.recuAbsent,
          a ? TEXTES.recuPresent : TEXTES.recuAbsent,
        ),
      )
      continue
    }
    comparerChiffres(
      lieuMois(a.mois),
      [
        [G.sessions, '', String(p.sessions), String(a.sessions)],
        [G.energie, 'kwh', p.energie, a.energie],
        ...(chiffre ? [[G.cout, 'euro', p.cout, a.cout]] : []),
      ],
      ecarts,
    )
  }
  if (classes.length === 0) return
  const attendues = mois.flatMap((m) =>
    Object.keys(m.energieParClasse).map((c) => ({
      m,
      nom: TEXTES.nomsClasses[c],
      kwh: m.energieParClasse[c],
      euros: m.coutParClasse[c] ?? null,
    })),
  )
  const egalClasse = (a, p) => a.nom === p[0]
  for (const [a, p] of aligner(attendues, papier.detailClasses, egalClasse)) {
    const lieu = a ? lieuMois(a.m.mois) : TEXTES.recuLieuLignePapier(p[0])
    const nom = a?.nom ?? p[0]
    comparerChiffres(
      lieu,
      [
        [TEXTES.recuGrandeurClasse(G.energie, nom), 'kwh', p?.[1] ?? null, a?.kwh ?? null],
        [TEXTES.recuGrandeurClasse(G.cout, nom), 'euro', p?.[2] ?? null, a?.euros ?? null],
      ],
      ecarts,
    )
  }
}

function comparerTotaux(lu, papier, ecarts) {
  const t = lu.totaux
  const chiffre = t.cout !== null
  const lieu = TEXTES.recuLieuTotal
  comparerChiffres(
    lieu,
    [
      [
        G.sessions,
        '',
        papier.nombreSessions === null ? null : String(papier.nombreSessions),
        String(t.sessions),
      ],
      [G.energie, 'kwh', papier.total.energie, t.energie],
      ...(chiffre ? [[G.cout, 'euro', papier.total.cout, t.cout]] : []),
    ],
    ecarts,
  )
  const classes = classesDuRapport(lu)
  if (classes.length === 0) return
  const somme = classes.reduce((n, c) => n + BigInt(t.energieParClasse[c].replace('.', '')), 0n)
  const attendues = [
    ...classes.map((c) => ({
      classe: TEXTES.nomsClasses[c],
      energie: t.energieParClasse[c],
      cout: t.coutParClasse[c] ?? null,
    })),
    { classe: TEXTES.totalClasses, energie: texteArrondi({ n: somme, e: 2 }, 2), cout: t.cout },
  ]
  for (const [a, p] of aligner(attendues, papier.classes, (x, y) => x.classe === y.classe)) {
    const nom = a?.classe ?? p.classe
    comparerChiffres(
      TEXTES.recuLieuClasses,
      [
        [TEXTES.recuGrandeurClasse(G.energie, nom), 'kwh', p?.energie ?? null, a?.energie ?? null],
        [TEXTES.recuGrandeurClasse(G.cout, nom), 'euro', p?.cout ?? null, a?.cout ?? null],
      ],
      ecarts,
    )
  }
}

function comparerIdentite(lu, papier, ecarts) {
  const champs = [
    [TEXTES.conducteur, lu.reglages.conducteur],
    [TEXTES.vehicule, lu.reglages.vehicule],
    [TEXTES.destinataire, lu.reglages.destinataire],
  ]
  for (const [libelle, valeur] of champs) {
    const donnees = uneLigne(valeur) || null
    const trouve = papier.identite.get(libelle) ?? null
    if (trouve !== donnees)
      ecarts.push(
        ecart(
          'papier',
          TEXTES.recuLieuEntete,
          libelle,
          valeurTexte('', trouve),
          valeurTexte('', donnees),
        ),
      )
  }
}

/**
 * The differences between a report's paper (the text of its pages) and its data (lireDonneesRecues),
 * `sessions` being its counted sessions as the page's model reads them (recalcul.js sessionsDuRapport).
 */
export function ecartsDuPapier(lu, sessions, pages) {
  const compact = lu.periode.type === 'annee' || lu.periode.type === 'periode'
  const papier = lirePapier(pages, { compact })
  const ecarts = []
  comparerIdentite(lu, papier, ecarts)
  comparerLignes(lu, sessions, papier, ecarts)
  comparerMois(lu, papier, ecarts)
  comparerTotaux(lu, papier, ecarts)
  return ecarts
}
