// Received reports as the application makes them: the station's entries and settings through the page's
// own modules (the session model, the costs, rapport.json, sessions.csv), and the text of their pages as a
// PDF text library gives it in physical layout, written from the report's own figures (the browser tests
// print real pages; these keep the checks' tests free of a browser).
import { createHash } from 'node:crypto'
import { texteArrondi } from '../../src/commun/argent.js'
import { texteRapportJson } from '../../src/formats/donneesRapport.js'
import { texteCsv } from '../../src/formats/csv.js'
import { lireReglagesObjet } from '../../src/formats/reglages.js'
import { labelMois } from '../../src/commun/calendrier.js'
import { sessionsDuFiltre } from '../../src/sessions/periodes.js'
import { modeleSessions } from '../../src/sessions/sessions.js'
import { clesUtilisees, coutsDesSessions } from '../../src/tarifs/repartition.js'
import { estChiffre } from '../../src/tarifs/tarifs.js'
import { TEXTES } from '../../src/textes.js'

const MAINTENANT = new Date(Date.UTC(2026, 3, 15, 12))

/** The settings of a settings file's `reglages` object, read by the page's reader. */
export function reglages(objet) {
  const lu = lireReglagesObjet(objet)
  if (lu.erreur) throw new Error(lu.erreur)
  return lu.ok
}

export const REGLAGES_VIDES = {
  conducteur: '',
  vehicule: '',
  destinataire: '',
  kilometrageDebut: null,
  kilometrageFin: null,
  tarifs: [],
  repartition: { mode: 'pleine-puissance', puissance: '7.4' },
}

export const HEURES_CREUSES = {
  depuis: '2025-01-01',
  option: 'heures-creuses',
  prix: { hp: '0.2700', hc: '0.2068' },
  plages: [{ debut: '22:00', fin: '06:00' }],
}

const capitales = (t) => t.replace(/(^|\s)(\p{L})/gu, (_, a, b) => a + b.toLocaleUpperCase('fr-FR'))
const colonne = (texte, largeur) => String(texte).padEnd(largeur)

function entete(donnees) {
  const r = donnees.reglages
  const lignes = [
    `                        ${TEXTES.rapportDeCharge}`,
    `                                        ${donnees.borne.nom.toUpperCase()}`,
    `                                   ${donnees.borne.adresse}`,
    `                              ${capitales(donnees.periode.nom)}`,
    `              ${TEXTES.editeLe('2 février 2026')} · ${TEXTES.nombreSessions(donnees.totaux.sessions)}`,
    '',
  ]
  for (const [libelle, valeur] of [
    [TEXTES.conducteur, r.conducteur],
    [TEXTES.vehicule, r.vehicule],
    [TEXTES.destinataire, r.destinataire],
  ]) {
    if (valeur) lignes.push(`${libelle} : ${valeur}`)
  }
  return [...lignes, '', TEXTES.sessionsDeCharge, '']
}

const classesDe = (d) => {
  const cles = Object.keys(d.energieParClasse)
  if (!cles.some((c) => c !== 'base')) return ''
  return cles
    .map((c) => TEXTES.classeEnergie(TEXTES.nomsClasses[c], d.energieParClasse[c]))
    .join(TEXTES.separateurInfos)
}

/** The list of a month or the whole history: a row on one line, or (with its classes) on three. */
function liste(donnees, sessions) {
  return donnees.sessions.flatMap((d, i) => {
    const s = sessions[i]
    const date = colonne(capitales(s.textes.date), 24)
    const heure = `${s.textes.heure} ${s.textes.duree}`
    const energie = `+${texteArrondi(s.energie, 1)} ${TEXTES.kwh}`
    const cout =
      d.cout === null || donnees.totaux.cout === null ? '' : `      ${d.cout} ${TEXTES.euro}`
    const classes = classesDe(d)
    if (!classes) return [`${date}${colonne(heure, 48)}${energie}${cout}`, '']
    return [
      `${' '.repeat(24)}${heure}`,
      `${date}${' '.repeat(48)}${energie}${cout}`,
      `${' '.repeat(24)}${classes}`,
      '',
    ]
  })
}

/** The compact table of a year or a range of days, each month closed by its subtotal. */
function compact(donnees, sessions) {
  const cles = Object.keys(donnees.totaux.energieParClasse)
  const classes = cles.some((c) => c !== 'base') ? cles : []
  const chiffre = donnees.totaux.cout !== null
  const vide = TEXTES.celluleVide
  const lignes = [
    [
      TEXTES.colonneJour,
      TEXTES.colonneHoraires,
      TEXTES.colonneDuree,
      TEXTES.colonneKwh,
      ...classes.map((c) => TEXTES.colonneEnergieClasse(TEXTES.nomsClasses[c])),
      ...(chiffre ? [TEXTES.colonneCout] : []),
    ].join('   '),
  ]
  for (const m of donnees.totaux.parMois) {
    donnees.sessions.forEach((d, i) => {
      if (d.mois !== m.mois) return
      const s = sessions[i]
      const marques = s.horlogeInstable ? `   ${TEXTES.avertissement}` : ''
      const chiffres = [
        texteArrondi(s.energie, 2),
        ...classes.map((c) => d.energieParClasse[c] ?? vide),
        ...(chiffre ? [d.cout ?? vide] : []),
      ]
      lignes.push(
        `${colonne(s.textes.date, 14)}${colonne(s.textes.heure, 18)}${colonne(s.textes.duree, 16)}${chiffres.map((c) => c.padStart(10)).join('   ')}${marques}`,
      )
    })
    const chiffres = [
      m.energie,
      ...classes.map((c) => m.energieParClasse[c] ?? vide),
      ...(chiffre ? [m.cout] : []),
    ]
    lignes.push(
      `${colonne(TEXTES.sousTotalMois(labelMois(m.mois), m.sessions), 48)}${chiffres.map((c) => c.padStart(10)).join('   ')}`,
    )
  }
  lignes.push(
    '',
    TEXTES.sousTotaux,
    ` ${TEXTES.colonneMois}   ${TEXTES.colonneSessions}   ${TEXTES.colonneKwh}   ${TEXTES.colonneCout}`,
  )
  for (const m of donnees.totaux.parMois) {
    const parClasse = Object.keys(m.energieParClasse).map((c) =>
      TEXTES.classeEnergieCout(TEXTES.nomsClasses[c], m.energieParClasse[c], m.coutParClasse[c]),
    )
    const ligne = ` ${colonne(capitales(labelMois(m.mois)), 24)}${String(m.sessions).padStart(6)}   ${m.energie.padStart(10)}   ${chiffre ? m.cout.padStart(10) : ''}`
    if (classes.length && parClasse.length > 1)
      lignes.push(
        `${' '.repeat(70)}${parClasse[0]}`,
        ligne,
        ...parClasse.slice(1).map((t) => `${' '.repeat(70)}${t}`),
      )
    else lignes.push(`${ligne}${classes.length ? `       ${parClasse[0] ?? ''}` : ''}`)
  }
  return lignes
}

function totaux(donnees) {
  const t = donnees.totaux
  const lignes = [
    '',
    `       ${TEXTES.consommationTotale}${t.cout === null ? '' : `            ${TEXTES.coutTotalPrixDates}`}`,
  ]
  lignes.push(
    `              ${t.energie} ${TEXTES.kwh}${t.cout === null ? '' : `                        ${t.cout} ${TEXTES.euro}`}`,
  )
  const cles = Object.keys(t.energieParClasse)
  if (cles.some((c) => c !== 'base')) {
    const somme = cles.reduce((n, c) => n + BigInt(t.energieParClasse[c].replace('.', '')), 0n)
    lignes.push(
      '',
      `                 ${TEXTES.totalParClasse}`,
      `     ${TEXTES.colonneClasse}   ${TEXTES.colonneKwh}   ${TEXTES.colonneCout}`,
    )
    for (const c of cles)
      lignes.push(
        `     ${colonne(TEXTES.nomsClasses[c], 12)}${t.energieParClasse[c].padStart(12)}${t.coutParClasse[c].padStart(12)}`,
      )
    lignes.push(
      `     ${colonne(TEXTES.totalClasses, 12)}${texteArrondi({ n: somme, e: 2 }, 2).padStart(12)}${t.cout.padStart(12)}`,
      '',
      TEXTES.noteCoutsClasses,
    )
  }
  return [...lignes, '', TEXTES.signature]
}

/** Lines cut into pages of `parPage`, each closed by its number, as the window's PDF numbers them. */
function enPages(lignes, parPage) {
  const pages = []
  for (let i = 0; i < lignes.length; i += parPage) pages.push(lignes.slice(i, i + parPage))
  return pages.map((p, i) =>
    [...p, '', `                         ${i + 1} / ${pages.length}`].join('\n'),
  )
}

/** The text of a report's pages, from its data and its counted sessions as the page's model has them. */
export function pagesDuRapport(donnees, sessions, { parPage = 40 } = {}) {
  const bilan = donnees.periode.type === 'annee' || donnees.periode.type === 'periode'
  const lignes = [
    ...entete(donnees),
    ...(bilan ? compact(donnees, sessions) : liste(donnees, sessions)),
    ...totaux(donnees),
  ]
  return enPages(lignes, parPage)
}

const sha256 = (texte) => createHash('sha256').update(texte).digest('hex')

/**
 * A report the application makes, as the window hands it over (RECU): from the station's entries
 * ([index, debut, fin, energie]), its settings (a settings file's `reglages`), the period printed, the
 * price field and the indexes left out. Also gives its data as an object, for tests that alter it.
 */
export function rapportRecu({
  nom = 'Rapport.pdf',
  borne = { nom: 'Garage', adresse: 'C4:5B:BE:12:34:56', firmware: 'V1.2.7' },
  entrees,
  reglages: objet = REGLAGES_VIDES,
  filtre,
  prix = null,
  exclues = [],
  edition = new Date(2026, 1, 2, 9, 30),
}) {
  const lus = reglages(objet)
  const sessions = modeleSessions(
    entrees.map(([index, debut, fin, energie]) => ({ index, debut, fin, energie })),
    MAINTENANT,
  )
  const affichees = sessionsDuFiltre(sessions, filtre)
  const ecartees = new Set(affichees.filter((s) => exclues.includes(s.index)).map((s) => s.cle))
  const comptees = affichees.filter((s) => !ecartees.has(s.cle))
  const tarification = { tarifs: lus.tarifs, prix }
  const couts = coutsDesSessions(sessions, tarification, lus.repartition)
  const chiffres = new Map(
    affichees.filter((s) => couts[s.cle].centimes !== null).map((s) => [s.cle, couts[s.cle]]),
  )
  const rapport = texteRapportJson({
    borne,
    filtre,
    edition,
    reglages: lus,
    prix,
    sessions: affichees,
    ecartees,
  })
  const sessionsCsv = texteCsv(affichees, {
    couts: chiffres,
    chiffre: estChiffre(tarification),
    exclues: ecartees,
    details: couts,
    classes: clesUtilisees(comptees, couts),
  })
  const donnees = JSON.parse(rapport)
  const pages = pagesDuRapport(donnees, comptees)
  return {
    recu: {
      nom,
      taille: rapport.length,
      empreinte: sha256(nom + rapport),
      rapport,
      sessionsCsv,
      pages,
      erreur: null,
    },
    donnees,
    sessions: comptees,
  }
}

/** The same received report with its data replaced by `donnees` (an object altered by a test). */
export function avecDonnees(recu, donnees) {
  return { ...recu, rapport: `${JSON.stringify(donnees, null, 2)}\n` }
}

/** The same received report with `avant` replaced by `apres` in the text of its pages (a PDF editor's replacement). */
export function avecPapier(recu, avant, apres) {
  const pages = recu.pages.map((p) => p.replace(avant, apres))
  if (pages.join('\f') === recu.pages.join('\f')) throw new Error(`« ${avant} » absent du papier`)
  return { ...recu, pages }
}
