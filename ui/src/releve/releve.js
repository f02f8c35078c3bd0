// The statement ("Relevé") of received reports: their counted sessions added up per driver and vehicle
// (a report made before those fields existed, or with neither filled in, under its station), per month,
// with the reports each month comes from, and what an accountant should look at: a session claimed in two
// reports (counted once), two reports of one station whose periods overlap, a report left out of the
// totals, a report whose tariff differs from the others of the same driver and month. Every figure is in
// whole hundredths of a kWh and whole cents, so that every total is the sum of the figures above it.

import { arrondi, decimal, texteDecimal } from '../commun/argent.js'
import { marquesSessions } from '../sessions/fusion.js'
import { secondeLimite } from '../sessions/sessions.js'
import { labelJourComplet, labelMois } from '../commun/calendrier.js'
import { tarifsEffectifs } from '../tarifs/tarification.js'
import { tarifEnVigueur } from '../tarifs/tarifs.js'
import { CONFORME, NON_VERIFIABLE } from '../controle/verification.js'
import { TEXTES } from '../textes.js'

const uneLigne = (t) =>
  String(t ?? '')
    .replace(/\s+/gu, ' ')
    .trim()
const cle = (t) => uneLigne(t).normalize('NFC').toLocaleLowerCase('fr-FR')

/** The station a report names: its address as the picker shows it, else its name. */
const borneDe = (lu) => cle(lu.borne.adresse).toUpperCase() || cle(lu.borne.nom)

/** Who a report is for: its driver, vehicle and recipient; under its station when it names neither driver nor vehicle. */
function identite(lu) {
  const { conducteur, vehicule, destinataire } = lu.reglages
  if (!uneLigne(conducteur) && !uneLigne(vehicule)) {
    const nom = uneLigne(lu.borne.nom) || uneLigne(lu.borne.adresse)
    return {
      cle: `borne\u0000${borneDe(lu)}`,
      conducteur: '',
      vehicule: '',
      destinataire: uneLigne(destinataire),
      borne: nom,
    }
  }
  return {
    cle: ['personne', conducteur, vehicule, destinataire].map(cle).join('\u0000'),
    conducteur: uneLigne(conducteur),
    vehicule: uneLigne(vehicule),
    destinataire: uneLigne(destinataire),
    borne: '',
  }
}

/** The first and last day a report covers: its period's, or for the whole history its sessions' filing days. */
export function joursCouverts(lu) {
  const p = lu.periode
  if (p.type === 'mois') {
    const [a, m] = p.mois.split('-').map(Number)
    const dernier = new Date(Date.UTC(a, m, 0)).getUTCDate()
    return { du: `${p.mois}-01`, au: `${p.mois}-${String(dernier).padStart(2, '0')}` }
  }
  if (p.type === 'annee') return { du: `${p.annee}-01-01`, au: `${p.annee}-12-31` }
  if (p.type === 'periode') return { du: p.du, au: p.au }
  const jours = [...lu.sessions, ...lu.sessionsEcartees]
    .map((s) => s.jourClasse)
    .filter(Boolean)
    .sort()
  return jours.length ? { du: jours[0], au: jours.at(-1) } : null
}

/** The tariff a session was costed at, as a text that two equal tariffs share (their day apart). */
function signatureTarif(lu, session) {
  const tarifs = tarifsEffectifs({
    tarifs: lu.reglages.tarifs,
    prix: lu.prixKwh === null ? null : decimal(lu.prixKwh),
  })
  const tarif = tarifEnVigueur(tarifs, session.jourClasse)
  if (!tarif) return ''
  const prix = Object.entries(tarif.prix)
    .map(([c, p]) => [c, texteDecimal(p)])
    .sort()
  return JSON.stringify([tarif.option, prix, tarif.plages ?? []])
}

const nouvelleSomme = () => ({ sessions: 0, centiemes: 0n, centimes: 0n, sansPrix: 0 })
function ajouter(somme, autre) {
  somme.sessions += autre.sessions
  somme.centiemes += autre.centiemes
  somme.centimes += autre.centimes
  somme.sansPrix += autre.sansPrix
}

/**
 * The statement of the checked reports (verification.js verifierRecu), in the order added. `inclus` tells
 * whether the user counts a report that is not "Conforme" (by its place in the list); a "Conforme" one is
 * always counted, one whose data does not read never. Two reports of one station claim the same session
 * by the rule the dashboard merges earlier reports by (fusion.js marquesSessions), a stamp later than
 * `maintenant` by more than the clock's margin dating nothing. Gives
 *   { rapports: [{ numero, fiche, compte, alertes }], groupes: [{ cle, conducteur, vehicule, destinataire,
 *     borne, mois: [{ mois, sessions, centiemes, centimes, sansPrix, rapports: [numero] }], total }],
 *     total, alertes: [text], premier, dernier (months) }
 * where each sum is { sessions, centiemes (kWh × 100), centimes, sansPrix }.
 */
export function releve(fiches, inclus = [], maintenant = new Date()) {
  const limite = secondeLimite(maintenant)
  const rapports = fiches.map((fiche, i) => ({
    numero: i + 1,
    fiche,
    compte: Boolean(fiche.lu) && (fiche.verdict === CONFORME || Boolean(inclus[i])),
    alertes: [],
  }))
  const nom = (r) => TEXTES.releveRef(r.numero, r.fiche.nom)
  const alertes = []
  const groupes = new Map()
  // Who first counted each session, by station and start: the same session in a later report counts once.
  const vues = new Map()
  const doublons = new Map()
  // The tariffs each counted report costs a group's month at, its sessions counted elsewhere included:
  // group key → month → report number → tariffs.
  const tarifs = new Map()
  for (const r of rapports) {
    if (!r.fiche.lu) continue
    const lu = r.fiche.lu
    const borne = borneDe(lu)
    const id = identite(lu)
    let groupe = groupes.get(id.cle)
    if (!groupe && r.compte) groupes.set(id.cle, (groupe = { ...id, parMois: new Map() }))
    const marques = marquesSessions(
      lu.sessions.map((s) => ({ debut: s.debut.texte, fin: s.fin.texte, energie: s.energie })),
      limite,
    )
    lu.sessions.forEach((s, i) => {
      if (r.compte) {
        const parMois = tarifs.get(id.cle) ?? new Map()
        tarifs.set(id.cle, parMois)
        const parRapport = parMois.get(s.mois) ?? new Map()
        parMois.set(s.mois, parRapport)
        const signatures = parRapport.get(r.numero) ?? new Set()
        parRapport.set(r.numero, signatures.add(signatureTarif(lu, s)))
      }
      // A record that names no session (an energy that is no number) is no other's.
      const marque = marques[i] === null ? null : `${borne}\u0000${marques[i]}`
      const premier = marque === null ? undefined : vues.get(marque)
      if (premier) {
        const paire = `${premier.numero}\u0000${r.numero}`
        const d = doublons.get(paire) ?? { premier, second: r, sessions: 0 }
        d.sessions++
        doublons.set(paire, d)
        if (premier.compte) return
      }
      if (!r.compte) {
        if (!premier && marque !== null) vues.set(marque, r)
        return
      }
      if (marque !== null) vues.set(marque, r)
      let mois = groupe.parMois.get(s.mois)
      if (!mois)
        groupe.parMois.set(
          s.mois,
          (mois = { mois: s.mois, ...nouvelleSomme(), rapports: new Set() }),
        )
      mois.sessions++
      mois.centiemes += arrondi(decimal(s.energie), 2)
      if (s.cout === null) mois.sansPrix++
      else mois.centimes += arrondi(decimal(s.cout), 2)
      mois.rapports.add(r.numero)
    })
  }
  for (const { premier, second, sessions } of doublons.values()) {
    const texte = TEXTES.releveDoublon(
      nom(premier),
      nom(second),
      sessions,
      premier.compte ? nom(premier) : '',
    )
    alertes.push(texte)
    premier.alertes.push(texte)
    second.alertes.push(texte)
  }
  // Two reports of one station whose periods share a day.
  const avecDonnees = rapports.filter((r) => r.fiche.lu)
  for (let i = 0; i < avecDonnees.length; i++) {
    for (let j = i + 1; j < avecDonnees.length; j++) {
      const a = avecDonnees[i]
      const b = avecDonnees[j]
      if (borneDe(a.fiche.lu) !== borneDe(b.fiche.lu)) continue
      const x = joursCouverts(a.fiche.lu)
      const y = joursCouverts(b.fiche.lu)
      if (!x || !y || x.au < y.du || y.au < x.du) continue
      const texte = TEXTES.releveChevauchement(
        nom(a),
        nom(b),
        uneLigne(a.fiche.lu.borne.nom) || a.fiche.lu.borne.adresse,
        labelJourComplet(x.du > y.du ? x.du : y.du),
        labelJourComplet(x.au < y.au ? x.au : y.au),
      )
      alertes.push(texte)
      a.alertes.push(texte)
      b.alertes.push(texte)
    }
  }
  for (const r of rapports) {
    if (r.fiche.verdict === CONFORME) continue
    const verdict = TEXTES.verdicts[r.fiche.verdict]
    const texte = r.compte
      ? TEXTES.releveCompteQuandMeme(nom(r), verdict)
      : TEXTES.releveNonCompte(
          nom(r),
          verdict,
          r.fiche.verdict === NON_VERIFIABLE
            ? r.fiche.raison
            : TEXTES.recuNombreEcarts(r.fiche.ecarts.length),
        )
    alertes.push(texte)
    r.alertes.push(texte)
  }
  const total = nouvelleSomme()
  const liste = [...groupes.values()].map((g) => {
    const somme = nouvelleSomme()
    const mois = [...g.parMois.values()].sort((a, b) => (a.mois < b.mois ? -1 : 1))
    for (const m of mois) ajouter(somme, m)
    // Reports of this driver and month costed at another tariff than the others, the sessions they
    // claim that another report counted included.
    for (const [cleMois, parRapport] of [...(tarifs.get(g.cle) ?? new Map())].sort()) {
      const signatures = [...parRapport].map(([numero, s]) => [numero, [...s].sort().join('\n')])
      const compte = new Map()
      for (const [, s] of signatures) compte.set(s, (compte.get(s) ?? 0) + 1)
      if (compte.size < 2) continue
      const plus = Math.max(...compte.values())
      const majorite = [...compte].filter(([, n]) => n === plus)
      for (const [numero, s] of signatures) {
        if (majorite.length === 1 && majorite[0][0] === s) continue
        const r = rapports[numero - 1]
        const texte = TEXTES.releveTarifDifferent(nom(r), libelleGroupe(g), labelMois(cleMois))
        alertes.push(texte)
        r.alertes.push(texte)
      }
    }
    ajouter(total, somme)
    return {
      cle: g.cle,
      conducteur: g.conducteur,
      vehicule: g.vehicule,
      destinataire: g.destinataire,
      borne: g.borne,
      mois: mois.map((m) => ({
        mois: m.mois,
        sessions: m.sessions,
        centiemes: m.centiemes,
        centimes: m.centimes,
        sansPrix: m.sansPrix,
        rapports: [...m.rapports].sort((a, b) => a - b),
      })),
      total: somme,
    }
  })
  liste.sort((a, b) => libelleGroupe(a).localeCompare(libelleGroupe(b), 'fr'))
  const tousMois = liste.flatMap((g) => g.mois.map((m) => m.mois)).sort()
  return {
    rapports,
    groupes: liste,
    total,
    alertes,
    premier: tousMois[0] ?? '',
    dernier: tousMois.at(-1) ?? '',
  }
}

/** A group's name: "Jeanne Martin · AB-123-CD · Société Exemple", or its station's. */
export function libelleGroupe(g) {
  if (g.borne) return TEXTES.releveGroupeBorne(g.borne)
  return [g.conducteur, g.vehicule, g.destinataire].filter(Boolean).join(TEXTES.separateurInfos)
}

/** A group's name in its total's line: "Jeanne Martin · AB-123-CD" (its heading names the recipient). */
export function libelleTotal(g) {
  if (g.borne) return TEXTES.releveGroupeBorne(g.borne)
  return [g.conducteur, g.vehicule].filter(Boolean).join(TEXTES.separateurInfos)
}
