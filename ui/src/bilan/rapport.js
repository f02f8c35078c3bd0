// The charge report's logic over the sessions of the model: totals, what the paper says besides the rows,
// the print title.

import { TEXTES } from '../textes.js'
import { arrondi, somme, texteArrondi, texteCentimes } from '../commun/argent.js'
import { labelJourComplet } from '../commun/calendrier.js'
import { periodeTitre } from '../sessions/periodes.js'
import { partieDeNom } from '../pont/telechargement.js'
import { formatDate } from '../commun/formatDate.js'

const format_jour_long = formatDate({
  day: 'numeric',
  month: 'long',
  year: 'numeric',
})

/** The exact total energy of the sessions, in kWh. */
export function totalKwh(sessions) {
  return somme(sessions.map((s) => s.energie))
}

/** "16.34": a total energy (exact decimal) written with two decimals, rounded half away from zero. */
export function texteKwh(total) {
  return texteArrondi(total, 2)
}

/** "4.09 €" for 409n cents. */
export function texteEuros(c) {
  return `${texteCentimes(c)} ${TEXTES.euro}`
}

/** The calendar year a row's date names: its start's, or for a wrong clock its month's. */
function anneeAffichee(session) {
  if (!session.horlogeInstable) return session.debut.annee
  return Number(String(session.moisLogique ?? '').slice(0, 4))
}

/** Whether the sessions lie in more than one calendar year: their dates then carry the year. */
export function plusieursAnnees(sessions) {
  const annees = new Set(sessions.map(anneeAffichee))
  return annees.size > 1
}

/** Whether the list holds a row whose start the station's clock could not date. */
export function aUneHorlogeIncorrecte(sessions) {
  return sessions.some((s) => s.horlogeInstable)
}

/** "À partir du 1 février 2025 : 0.2016 €/kWh": a Base tariff as the paper lists a price used. */
export function textePrixUtilise(tarif) {
  const prix = tarif.prix.base
  return TEXTES.prixUtilise(labelJourComplet(tarif.depuis), texteArrondi(prix, prix.e))
}

/**
 * The paper's lines for a tariff the period used (repartition.js totaux, tarifsUtilises): its own
 * lines, a Base tariff's first one its price alone, that first line followed by its sessions and
 * energy (" — 3 sessions, 30.00 kWh").
 */
export function lignesPrixUtilise({ tarif, sessions, kwh, lignes }) {
  const premiere = tarif.option === 'base' ? textePrixUtilise(tarif) : lignes[0]
  const detail = TEXTES.detailPrixUtilise(sessions, texteArrondi(kwh, 2))
  return [premiere + detail, ...lignes.slice(1)]
}

/** "16 décembre 2026": the day the report is printed. */
export function texteEdition(jour) {
  return TEXTES.editeLe(format_jour_long.format(jour))
}

/**
 * The report's identity line under the period: print day, number of sessions, and the price ("0.25")
 * when one is set.
 */
export function infosRapport(jour, nombre, prixTexte) {
  const infos = [texteEdition(jour), TEXTES.nombreSessions(nombre)]
  if (prixTexte) infos.push(TEXTES.prixApplique(prixTexte))
  return infos.join(TEXTES.separateurInfos)
}

const propre = (valeur) => String(valeur ?? '').trim()

// Whole kilometres as a dashboard shows them: digits, maybe grouped by three with blanks ("12 500").
const FORME_KM = /^(\d{1,9}|\d{1,3}(\s\d{3}){1,2})$/u

/**
 * The odometer of the settings ({ kmDebut, kmFin } as typed): { debut, fin } in whole kilometres (null
 * for an empty field) and the French text of what is wrong ('' when nothing is): a field that is not a
 * whole number, or an end below the start.
 */
export function lireKilometrage(reglages) {
  const lire = (texte, libelle) => {
    const t = propre(texte)
    if (t === '') return { km: null }
    return FORME_KM.test(t)
      ? { km: Number(t.replace(/\s/gu, '')) }
      : { km: null, erreur: TEXTES.kmIllisible(libelle) }
  }
  const debut = lire(reglages.kmDebut, TEXTES.kmDebut)
  const fin = lire(reglages.kmFin, TEXTES.kmFin)
  let erreur = debut.erreur ?? fin.erreur ?? ''
  if (!erreur && debut.km !== null && fin.km !== null && fin.km < debut.km)
    erreur = TEXTES.kmInverse
  return erreur ? { debut: null, fin: null, erreur } : { debut: debut.km, fin: fin.km, erreur }
}

/** The odometer on paper: start, end and the distance between them; one line, or none when empty. */
export function ligneKilometrage(km) {
  if (km.debut !== null && km.fin !== null) return TEXTES.kmParcours(km.debut, km.fin)
  if (km.debut !== null) return TEXTES.champRempli(TEXTES.kmDebut, TEXTES.km(km.debut))
  if (km.fin !== null) return TEXTES.champRempli(TEXTES.kmFin, TEXTES.km(km.fin))
  return ''
}

/**
 * The lines of the filled settings on paper: driver, vehicle, recipient and the odometer; an empty field
 * prints nothing.
 */
export function lignesDestinataire(reglages) {
  const lignes = [
    [TEXTES.conducteur, reglages.conducteur],
    [TEXTES.vehicule, reglages.vehicule],
    [TEXTES.destinataire, reglages.destinataire],
  ]
    .map(([libelle, valeur]) => [libelle, propre(valeur)])
    .filter(([, valeur]) => valeur !== '')
    .map(([libelle, valeur]) => TEXTES.champRempli(libelle, valeur))
  const km = ligneKilometrage(lireKilometrage(reglages))
  return km ? [...lignes, km] : lignes
}

/**
 * The dashboard's one line on what the paper will carry: "Jeanne Martin · AB-123-CD · 0.2516 €/kWh", or
 * "Aucun réglage". `prix` is the single price's text ('' for none), `tarifs` the names of the dated
 * tariffs read, one a tariff as the panel names them ("Heures creuses", "Base 0.2016 €/kWh"), each
 * name said once.
 */
export function resumeReglages(reglages, prix, tarifs) {
  const km = lireKilometrage(reglages)
  const morceaux = [reglages.conducteur, reglages.vehicule, reglages.destinataire]
    .map(propre)
    .filter((t) => t !== '')
  if (km.erreur) morceaux.push(TEXTES.kmACorriger)
  else if (km.debut !== null || km.fin !== null) morceaux.push(TEXTES.kmResume(km.debut, km.fin))
  if (tarifs.length > 0) morceaux.push(TEXTES.resumeTarifs(tarifs.length, [...new Set(tarifs)]))
  else if (prix) morceaux.push(TEXTES.resumePrix(prix))
  return morceaux.length > 0 ? morceaux.join(TEXTES.separateurInfos) : TEXTES.aucunReglage
}

/**
 * Whether the paper must say why its energies do not add up: each row prints its energy to 0.1 kWh (to
 * `decimales` digits: the compact table of a year prints them to 0.01 kWh), the subtotals and the total
 * add the station's exact energies and print them to 0.01 kWh. It is due when the rows' printed energies
 * do not add up to the total, or (with `parMois`, when the paper lists the months) to their month's
 * subtotal, or the subtotals to the total.
 */
export function noteEnergiesDue(sessions, parMois, decimales = 1) {
  // In hundredths, as the total is.
  const ligne = (s) => arrondi(s.energie, decimales) * 10n ** BigInt(2 - decimales)
  const groupes = new Map()
  let lignes = 0n
  for (const s of sessions) {
    lignes += ligne(s)
    if (!parMois) continue
    const g = groupes.get(s.moisLogique) ?? { lignes: 0n, energies: [] }
    g.lignes += ligne(s)
    g.energies.push(s.energie)
    groupes.set(s.moisLogique, g)
  }
  const total = arrondi(totalKwh(sessions), 2)
  if (lignes !== total) return true
  let mois = 0n
  for (const g of groupes.values()) {
    const sousTotal = arrondi(somme(g.energies), 2)
    if (g.lignes !== sousTotal) return true
    mois += sousTotal
  }
  return parMois && mois !== total
}

/**
 * The date and time of a row, as the paper names a left-out session: "5 mars (14:30 — 16:45)", or for a
 * session the station could not date, its month and what the row shows ("mars (Session #4)").
 */
export function nomSession(session, avecAnnee) {
  const t = session.textes
  return TEXTES.nomSession(avecAnnee ? t.dateAnnee : t.date, t.heure)
}

/** The paper's line under the list on the left-out sessions of the period; empty when there is none. */
export function ligneExclues(sessions, avecAnnee) {
  if (sessions.length === 0) return ''
  return TEXTES.sessionsExclues(
    sessions.length,
    sessions.map((s) => nomSession(s, avecAnnee)),
  )
}

/**
 * The document title while printing, which print dialogs offer as the file name: the station's name as
 * the CSV's name holds it, and the period.
 */
export function titreImpression(nomBorne, filtre) {
  return TEXTES.titreRapport(partieDeNom(nomBorne), periodeTitre(filtre))
}
