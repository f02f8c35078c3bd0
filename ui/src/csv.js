// The sessions as a CSV file a French spreadsheet opens as it is: UTF-8 with a byte-order mark, ';'
// between fields, decimal commas, CRLF line ends and RFC 4180 quoting.

import { centimes, fois, texteArrondi, texteCentimes } from './argent.js'
import { lireDate } from './rapport.js'
import { energieDe, prixDeSession } from './tarifs.js'
import { TEXTES } from './textes.js'

const BOM = '\uFEFF'
const SEPARATEUR = ';'
const FIN_DE_LIGNE = '\r\n'

const deux = (n) => String(n).padStart(2, '0')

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

/** [date, time] of a station's date text: "05/03/2025", "14:30"; an unreadable text as it came. */
function dateEtHeure(texte) {
  const d = lireDate(texte)
  if (!d) return [texte ?? '', '']
  return [`${deux(d.jour)}/${deux(d.mois)}/${d.annee}`, texte.slice(11, 16)]
}

/** Whole minutes between start and end (0 when the end comes first); empty when unknown. */
export function dureeMinutes(session) {
  const debut = lireDate(session.debut)
  const fin = lireDate(session.fin)
  if (session.dureeIncalculable || !debut || !fin) return ''
  const enDate = (d) => new Date(d.annee, d.mois - 1, d.jour, d.heure, d.minute, d.seconde)
  return String(Math.max(0, Math.floor((enDate(fin) - enDate(debut)) / 60000)))
}

/**
 * The CSV text (byte-order mark included) of the sessions, in the order given. With a price
 * (`tarification` as prixDeSession takes it, a price above 0 or a dated list), a cost column follows the
 * energy; a session with no price in force has an empty cost.
 */
export function texteCsv(sessions, tarification) {
  const chiffre = Boolean(
    tarification?.tarifs?.length ||
    (typeof tarification?.prix === 'number' && tarification.prix > 0),
  )
  const entete = [
    TEXTES.csvIndex,
    TEXTES.csvDateDebut,
    TEXTES.csvHeureDebut,
    TEXTES.csvDateFin,
    TEXTES.csvHeureFin,
    TEXTES.csvDuree,
    TEXTES.csvEnergie,
    ...(chiffre ? [TEXTES.csvCout] : []),
    TEXTES.csvDateEstimee,
  ]
  const lignes = [entete]
  for (const s of sessions) {
    const energie = energieDe(s)
    const ligne = [
      s.index,
      ...dateEtHeure(s.debut),
      ...dateEtHeure(s.fin),
      dureeMinutes(s),
      avecVirgule(texteArrondi(energie, energie.e)),
    ]
    if (chiffre) {
      const prix = prixDeSession(s, tarification)
      ligne.push(prix ? avecVirgule(texteCentimes(centimes(fois(energie, prix)))) : '')
    }
    ligne.push(s.horlogeInstable ? TEXTES.oui : TEXTES.non)
    lignes.push(ligne)
  }
  return BOM + lignes.map((l) => l.map(champ).join(SEPARATEUR) + FIN_DE_LIGNE).join('')
}
