// A received report's CSV (the sessions.csv its PDF carries, formats/csv.js) against its data: each row
// read back by its column's name, and its number, dates, duration, energy, cost, energy per class and
// marks compared with the session of the data it stands for.

import { decimal, texteDecimal } from '../commun/argent.js'
import { lireDate } from '../sessions/sessions.js'
import { TEXTES } from '../textes.js'
import { aligner, ecart, lieuSession, valeurTexte } from './ecarts.js'

const G = TEXTES.recuGrandeurs
const deux = (n) => String(n).padStart(2, '0')

/** The fields of an RFC 4180 text with ';' between fields (a byte-order mark and CRLF or LF line ends). */
export function lireCsv(texte) {
  const t = String(texte).replace(/^\uFEFF/u, '')
  const lignes = []
  let ligne = []
  let champ = ''
  let i = 0
  let cite = false
  while (i < t.length) {
    const c = t[i]
    if (cite) {
      if (c === '"' && t[i + 1] === '"') {
        champ += '"'
        i += 2
        continue
      }
      if (c === '"') cite = false
      else champ += c
      i++
      continue
    }
    if (c === '"' && champ === '') cite = true
    else if (c === ';') {
      ligne.push(champ)
      champ = ''
    } else if (c === '\n' || c === '\r') {
      if (c === '\r' && t[i + 1] === '\n') i++
      ligne.push(champ)
      lignes.push(ligne)
      ligne = []
      champ = ''
    } else champ += c
    i++
  }
  if (champ !== '' || ligne.length > 0) {
    ligne.push(champ)
    lignes.push(ligne)
  }
  return lignes
}

// A field the CSV made safe for a spreadsheet (a leading apostrophe) read as the text it stands for.
const texteDe = (champ) => (/^'[=+\-@\t\r]/u.test(champ) ? champ.slice(1) : champ)
const avecPoint = (t) => t.replace(',', '.')
const memeNombre = (a, b) => {
  const x = decimal(a)
  const y = decimal(b)
  return x && y ? texteDecimal(x) === texteDecimal(y) : a === b
}

/** [date, time] of a stamp as the CSV writes it: "05/03/2025", "14:30"; an undated text as it came. */
function dateEtHeure(texte) {
  const d = lireDate(texte)
  if (!d) return [texte, '']
  return [`${deux(d.jour)}/${deux(d.mois)}/${d.annee}`, `${deux(d.heure)}:${deux(d.minute)}`]
}

/** The class of a column "Énergie HP (kWh)", or null. */
function classeDeColonne(nom) {
  for (const [cle, libelle] of Object.entries(TEXTES.nomsClasses)) {
    if (nom === TEXTES.csvEnergieClasse(libelle)) return cle
  }
  return null
}

/**
 * The differences between a report's CSV text and its data (lireDonneesRecues): every session of the data,
 * counted and left out, in the report's order, has its row.
 */
export function ecartsDuCsv(lu, texte) {
  const [entete = [], ...lignes] = lireCsv(texte).filter((l) => l.some((c) => c !== ''))
  const colonne = new Map(entete.map((nom, i) => [nom, i]))
  const ecarts = []
  const requises = [TEXTES.csvIndex, TEXTES.csvDateDebut, TEXTES.csvHeureDebut, TEXTES.csvEnergie]
  if (!requises.every((n) => colonne.has(n))) {
    ecarts.push(
      ecart(
        'csv',
        TEXTES.recuLieuEnteteCsv,
        G.colonnes,
        TEXTES.recuIllisible,
        entete.length ? TEXTES.recuPresent : TEXTES.recuAbsent,
      ),
    )
    return ecarts
  }
  const classes = entete.map((nom, i) => [classeDeColonne(nom), i]).filter(([c]) => c)
  const valeur = (ligne, nom) => (colonne.has(nom) ? texteDe(ligne[colonne.get(nom)] ?? '') : null)
  const attendues = [...lu.sessions, ...lu.sessionsEcartees].sort((a, b) => a.rang - b.rang)
  const lues = lignes.map((l) => ({
    l,
    index: valeur(l, TEXTES.csvIndex),
    debut: [valeur(l, TEXTES.csvDateDebut), valeur(l, TEXTES.csvHeureDebut)],
  }))
  const egal = (d, r) =>
    String(d.index) === r.index && dateEtHeure(d.debut.texte).join(' ') === r.debut.join(' ')
  for (const [d, r] of aligner(attendues, lues, egal)) {
    if (!r) {
      ecarts.push(ecart('csv', lieuSession(d), G.ligne, TEXTES.recuAbsent, TEXTES.recuPresent))
      continue
    }
    if (!d) {
      const lieu = TEXTES.recuLieuLigneCsv(r.index, r.debut.filter(Boolean).join(' '))
      ecarts.push(ecart('csv', lieu, G.ligne, TEXTES.recuPresent, TEXTES.recuAbsent))
      continue
    }
    const l = r.l
    const chiffres = [
      [
        G.fin,
        '',
        [valeur(l, TEXTES.csvDateFin), valeur(l, TEXTES.csvHeureFin)].join(' ').trim(),
        dateEtHeure(d.fin.texte).join(' ').trim(),
      ],
      [
        G.dateEstimee,
        '',
        valeur(l, TEXTES.csvDateEstimee),
        d.dateEstimee ? TEXTES.oui : TEXTES.non,
      ],
      [G.exclue, '', valeur(l, TEXTES.csvExclue), d.ecartee ? TEXTES.oui : TEXTES.non],
    ]
    // A left-out session of the first version carries no figure to compare.
    if (d.energie !== undefined) {
      chiffres.push(
        [G.minutes, '', valeur(l, TEXTES.csvDuree), d.minutes === null ? '' : String(d.minutes)],
        [G.energie, 'kwh', avecPoint(valeur(l, TEXTES.csvEnergie)), d.energie],
      )
    }
    if (colonne.has(TEXTES.csvCout)) {
      chiffres.push([
        G.cout,
        'euro',
        avecPoint(valeur(l, TEXTES.csvCout)) || null,
        d.ecartee ? null : d.cout,
      ])
    } else if (!d.ecartee && d.cout !== null) {
      chiffres.push([G.cout, 'euro', null, d.cout])
    }
    for (const [cle, i] of classes) {
      const attendu = d.ecartee ? null : (d.energieParClasse?.[cle] ?? null)
      chiffres.push([
        TEXTES.recuGrandeurClasse(G.energie, TEXTES.nomsClasses[cle]),
        'kwh',
        avecPoint(texteDe(l[i] ?? '')) || null,
        attendu,
      ])
    }
    for (const [grandeur, unite, trouve, donnees] of chiffres) {
      const egaux = unite
        ? trouve === null || donnees === null
          ? trouve === donnees
          : memeNombre(trouve, donnees)
        : trouve === donnees
      if (!egaux)
        ecarts.push(
          ecart(
            'csv',
            lieuSession(d),
            grandeur,
            valeurTexte(unite, trouve),
            valeurTexte(unite, donnees),
          ),
        )
    }
  }
  return ecarts
}
