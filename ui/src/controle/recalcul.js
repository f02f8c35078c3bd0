// A received report's data against a recomputation: its sessions filed and costed again by the page's
// own model and cost engine (the ones that made its paper), with the settings and tariffs it carries,
// then every session's figures, each month's and the total compared with those it wrote.

import { decimal } from '../commun/argent.js'
import { cleDeJour, jourDeCle } from '../commun/calendrier.js'
import { donneesRapport } from '../formats/donneesRapport.js'
import { sessionsDuFiltre } from '../sessions/periodes.js'
import { modeleSessions } from '../sessions/sessions.js'
import { TEXTES } from '../textes.js'
import { ecart, lieuMois, lieuSession, valeurTexte } from './ecarts.js'

const G = TEXTES.recuGrandeurs

/** The dashboard's filter a report's period was printed with. */
export function filtreDePeriode(periode) {
  switch (periode.type) {
    case 'mois':
      return { modeFiltre: 'mois', moisSelectionne: periode.mois }
    case 'annee':
      return { modeFiltre: 'annee', annee: periode.annee }
    case 'periode':
      return { modeFiltre: 'periode', du: periode.du, au: periode.au }
    default:
      return { modeFiltre: 'tout', moisSelectionne: '' }
  }
}

/**
 * The page's sessions of a report's counted sessions, in the report's order. Each is filed on its own
 * from its stamps as the station wrote them; one whose start dates nothing keeps the month the report
 * filed it under (the sessions around it, which told that month, may not all be in the report).
 */
export function sessionsDuRapport(lu) {
  const entrees = lu.sessions.map((s, i) => ({
    index: s.index,
    debut: s.debut.texte,
    fin: s.fin.texte,
    energie: s.energie,
    source: { id: i, edition: s.source?.edition ?? lu.edition, fichier: s.source?.fichier ?? '' },
    moisRapport: s.mois,
  }))
  const modele = modeleSessions(entrees, new Date())
  const parRang = []
  for (const s of modele) parRang[s.source.id] = s
  return parRang
}

/** The report's data made again from its sessions and settings by the page's own modules. */
export function donneesRecalculees(lu, sessions) {
  const [a, m, j] = lu.edition.split('-').map(Number)
  return donneesRapport({
    borne: lu.borne,
    filtre: filtreDePeriode(lu.periode),
    edition: new Date(a, m - 1, j),
    reglages: lu.reglages,
    prix: lu.prixKwh === null ? null : decimal(lu.prixKwh),
    sessions,
  })
}

const texteJours = (jours) => jours.map((j) => `${j.jour} ${j.couleur}`).join(', ')

/**
 * Whether a session's Tempo days in the data are those its recomputation costed it on. A session over
 * more than three days lists its white and red days and the blue days of its two ends; an earlier
 * version of this application listed every day, the blue ones in between too. Its cost depends on
 * the colour of each day it ran on, which both forms give (a day between two listed ones that is not
 * listed is blue): the data may give either, each day of it in order and of the colour recomputed.
 */
function memesJoursTempo(calcul, donnees) {
  if (texteJours(calcul) === texteJours(donnees)) return true
  if (calcul.length === 0 || donnees.length <= calcul.length) return false
  const couleurs = new Map(calcul.map((j) => [j.jour, j.couleur]))
  let jour = calcul[0].jour
  for (const j of donnees) {
    if (j.jour !== jour || j.couleur !== (couleurs.get(jour) ?? 'bleu')) return false
    jour = cleDeJour(jourDeCle(jour) + 1)
  }
  return donnees.at(-1).jour === calcul.at(-1).jour
}

// The figures of a session, and of a sum, compared one by one: [key, name, unit].
const CHAMPS_SESSION = [
  ['mois', G.mois, ''],
  ['jourClasse', G.jourClasse, ''],
  ['dateEstimee', G.dateEstimee, ''],
  ['minutes', G.minutes, ''],
  ['prixMaximal', G.prixMaximal, ''],
  ['cout', G.cout, 'euro'],
]
const CHAMPS_SOMME = [
  ['sessions', G.sessions, ''],
  ['energie', G.energie, 'kwh'],
  ['cout', G.cout, 'euro'],
  ['sansPrix', G.sansPrix, ''],
  ['prixMaximal', G.sessionsPrixMaximal, ''],
]

/** The differences between two objects of figures, the recomputed one first. */
function comparer(lieu, calcul, donnees, champs, ecarts) {
  for (const [cle, grandeur, unite] of champs) {
    if (calcul[cle] !== donnees[cle]) {
      ecarts.push(
        ecart(
          'calcul',
          lieu,
          grandeur,
          valeurTexte(unite, calcul[cle]),
          valeurTexte(unite, donnees[cle]),
        ),
      )
    }
  }
  for (const [cle, grandeur, unite] of [
    ['energieParClasse', G.energie, 'kwh'],
    ['coutParClasse', G.cout, 'euro'],
  ]) {
    const classes = new Set([...Object.keys(calcul[cle]), ...Object.keys(donnees[cle])])
    for (const c of classes) {
      if (calcul[cle][c] === donnees[cle][c]) continue
      ecarts.push(
        ecart(
          'calcul',
          lieu,
          TEXTES.recuGrandeurClasse(grandeur, TEXTES.nomsClasses[c]),
          valeurTexte(unite, calcul[cle][c]),
          valeurTexte(unite, donnees[cle][c]),
        ),
      )
    }
  }
}

/**
 * The differences between a report's data (lireDonneesRecues) and its recomputation, in the order of
 * the data: each session (outside the report's period, or a figure of its own), then each month
 * and the total.
 */
export function ecartsDuCalcul(lu, sessions = sessionsDuRapport(lu)) {
  const ecarts = []
  const calcul = donneesRecalculees(lu, sessions)
  const dansPeriode = new Set(sessionsDuFiltre(sessions, filtreDePeriode(lu.periode)))
  lu.sessions.forEach((donnee, i) => {
    const lieu = lieuSession(donnee)
    if (!dansPeriode.has(sessions[i])) {
      const phrase = TEXTES.recuHorsPeriode(lieu, lu.periode.nom)
      ecarts.push(ecart('calcul', lieu, G.periode, null, lu.periode.nom, phrase))
    }
    const refaite = calcul.sessions[i]
    comparer(lieu, refaite, donnee, CHAMPS_SESSION, ecarts)
    if (!memesJoursTempo(refaite.joursTempo, donnee.joursTempo)) {
      const jours = [texteJours(refaite.joursTempo), texteJours(donnee.joursTempo)]
      ecarts.push(ecart('calcul', lieu, G.joursTempo, ...jours.map((t) => valeurTexte('', t))))
    }
  })
  const moisCalcul = calcul.totaux.parMois ?? []
  const moisDonnees = lu.totaux.parMois ?? []
  const tous = [...new Set([...moisCalcul, ...moisDonnees].map((m) => m.mois))].sort()
  for (const mois of tous) {
    const c = moisCalcul.find((m) => m.mois === mois)
    const d = moisDonnees.find((m) => m.mois === mois)
    if (c && d) comparer(lieuMois(mois), c, d, CHAMPS_SOMME, ecarts)
    else {
      const absent = TEXTES.recuAbsent
      ecarts.push(
        ecart(
          'calcul',
          lieuMois(mois),
          G.sousTotal,
          c ? TEXTES.recuPresent : absent,
          d ? TEXTES.recuPresent : absent,
        ),
      )
    }
  }
  comparer(TEXTES.recuLieuTotal, calcul.totaux, lu.totaux, CHAMPS_SOMME, ecarts)
  return ecarts
}
