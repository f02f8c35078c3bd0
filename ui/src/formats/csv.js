// The sessions as a CSV file a French spreadsheet opens as it is: UTF-8 with a byte-order mark, ';'
// between fields, decimal commas, CRLF line ends and RFC 4180 quoting.

import { texteArrondi, texteCentimes } from '../commun/argent.js'
import { deux, texteJourCourt } from '../commun/calendrier.js'
import { texteHeure } from '../commun/horloge.js'
import { texteCouleurs } from '../tarifs/repartition.js'
import { classe } from '../tarifs/tarification.js'
import { TEXTES } from '../textes.js'

const BOM = '\uFEFF'
const SEPARATEUR = ';'
const FIN_DE_LIGNE = '\r\n'

/**
 * A field that a spreadsheet would read as a formula (it starts with =, +, -, @, a tab or a carriage
 * return) gets a leading apostrophe, so it shows as the text it is and never runs.
 */
export function neutraliser(texte) {
  return /^[=+\-@\t\r]/.test(texte) ? `'${texte}` : texte
}

/** RFC 4180: a field holding the separator, a quote or a line break is quoted, its quotes doubled. */
export function champ(valeur) {
  const texte = neutraliser(String(valeur ?? ''))
  return /[";\r\n]/.test(texte) ? `"${texte.replaceAll('"', '""')}"` : texte
}

/** "12,34": a decimal written with its own digits and a decimal comma. */
function avecVirgule(texte) {
  return texte.replace('.', ',')
}

/** [date, time] of a station's date: "05/03/2025", "14:30"; a text the station could not date as it came. */
function dateEtHeure(champs, texte) {
  if (!champs) return [texte, '']
  const { annee, mois, jour, heure, minute } = champs
  return [`${deux(jour)}/${deux(mois)}/${annee}`, texteHeure(heure, minute)]
}

/** Where a row comes from: the station, or an earlier report ("rapport du 02/12/2025 (janvier.pdf)"). */
function texteSource(source) {
  if (!source) return TEXTES.csvSourceBorne
  return TEXTES.csvSourceRapport(texteJourCourt(String(source.edition)), source.fichier)
}

/**
 * The CSV text (byte-order mark included) of the sessions, in the order given. With `chiffre` (a price
 * is set), a cost column follows the energy: each row's cost as `couts` (repartition.js
 * coutsChiffres) gives it, empty where no price is in force. A left-out session (its `cle` in `exclues`) keeps its row, marked in
 * the last column, with no cost: it counts in nothing. With `classes` (the price classes the report's
 * sessions use, other than Base) and `details` (each session's cost, repartition.js coutsDesSessions),
 * one column per class gives the row's energy in it, and under Tempo a column its days' colours. The
 * last column says where the row comes from: the station, or an earlier report the user added.
 */
export function texteCsv(
  sessions,
  { couts = new Map(), chiffre = false, exclues = new Set(), details = [], classes = [] } = {},
) {
  const parClasse = classes.some((cle) => cle !== 'base') ? classes : []
  const avecCouleur = parClasse.some((cle) => classe(cle).couleur)
  const entete = [
    TEXTES.csvIndex,
    TEXTES.csvDateDebut,
    TEXTES.csvHeureDebut,
    TEXTES.csvDateFin,
    TEXTES.csvHeureFin,
    TEXTES.csvDuree,
    TEXTES.csvEnergie,
    ...(chiffre ? [TEXTES.csvCout] : []),
    ...parClasse.map((cle) => TEXTES.csvEnergieClasse(TEXTES.nomsClasses[cle])),
    ...(avecCouleur ? [TEXTES.csvCouleur] : []),
    TEXTES.csvDateEstimee,
    TEXTES.csvExclue,
    TEXTES.csvSource,
  ]
  const lignes = [entete]
  for (const s of sessions) {
    const exclue = exclues.has(s.cle)
    const ligne = [
      s.index,
      ...dateEtHeure(s.debut, s.debutTexte),
      ...dateEtHeure(s.fin, s.finTexte),
      s.minutes ?? '',
      avecVirgule(texteArrondi(s.energie, s.energie.e)),
    ]
    if (chiffre) {
      const cout = exclue ? null : couts.get(s.cle)
      ligne.push(cout ? avecVirgule(texteCentimes(cout.centimes)) : '')
    }
    if (parClasse.length) {
      const detail = exclue ? null : details[s.cle]
      for (const cle of parClasse) {
        const c = detail?.classes.find((x) => x.cle === cle)
        ligne.push(c ? avecVirgule(c.energieTexte) : '')
      }
      if (avecCouleur) ligne.push(detail ? texteCouleurs(detail) : '')
    }
    ligne.push(s.horlogeInstable ? TEXTES.oui : TEXTES.non, exclue ? TEXTES.oui : TEXTES.non)
    ligne.push(texteSource(s.source))
    lignes.push(ligne)
  }
  return BOM + lignes.map((l) => l.map(champ).join(SEPARATEUR) + FIN_DE_LIGNE).join('')
}
