// "Ajouter des rapports précédents…" and each added report's "Retirer": each file the window read is
// checked, then its sessions join the station's; a refused file adds nothing and stops none of the others.

import { ouvrirFichiers } from '../pont/fichiers.js'
import { etat } from '../etat.js'
import { preparerSessions, sessions } from '../bilan/etatDerive.js'
import { enArrierePlan } from './lecturesFichiers.js'
import {
  ajoutTenues,
  identite,
  memesSessions,
  sessionEnConflit,
  sessionsTenues,
} from '../sessions/fusion.js'
import { labelJourComplet } from '../commun/calendrier.js'
import { lireDate, secondeLimite } from '../sessions/sessions.js'
import { SESSIONS_MAX_AJOUT } from '../formats/limites.js'
import { jourHorloge, texteHeure } from '../commun/horloge.js'
import { texteDecimal } from '../commun/argent.js'
import { TEXTES } from '../textes.js'
import { TEXTES_ACCUEIL } from '../textesAccueil.js'

let prochainId = 1

const identiteSession = (s, limite) =>
  identite(s.debutTexte, s.finTexte, texteDecimal(s.energie), limite)

/** The sessions left out, by what they are: a count per identity (two copies may both be left out). */
function exclusionsParIdentite(limite) {
  const comptes = new Map()
  for (const s of sessions.value) {
    if (!etat.exclues.has(s.cle)) continue
    const id = identiteSession(s, limite)
    comptes.set(id, (comptes.get(id) ?? 0) + 1)
  }
  return comptes
}

/** Once the list has changed: the sessions of those identities left out, under their new keys. */
function exclure(comptes, limite) {
  if (comptes.size === 0 && etat.exclues.size === 0) return
  const exclues = new Set()
  for (const s of sessions.value) {
    const id = identiteSession(s, limite)
    const n = comptes.get(id)
    if (!n) continue
    exclues.add(s.cle)
    comptes.set(id, n - 1)
  }
  etat.exclues = exclues
}

/** "5 janvier 2025 à 14:30": a session named by its start, which the station dated. */
function dateSession(debut) {
  const d = lireDate(debut)
  if (!d) return String(debut)
  return TEXTES.dateHeure(labelJourComplet(jourHorloge(d)), texteHeure(d.heure, d.minute))
}

/** The window's refusal of a file, as a reason that follows "refusé :" ("fichier trop volumineux…."). */
function raisonFenetre(texte) {
  const t = String(texte ?? '').trim() || TEXTES.rapportPasJson
  const raison = t.charAt(0).toLowerCase() + t.slice(1)
  return /[.…]$/.test(raison) ? raison : `${raison}.`
}

// Lets the page draw the progress between two files.
const tour = () => new Promise((resolve) => setTimeout(resolve, 0))

/** How many sessions reports hold together, as their bound counts them. */
const sessionsDe = (rapports) => rapports.reduce((n, r) => n + r.sessions.length, 0)

/**
 * Checks one file as read off the page's thread (formats/lectures.js lectureRapports: { nom, lu } or
 * { nom, erreur }) against what is held (`deja`: the reports added and those of this batch taken so
 * far; `tenues`: fusion.js sessionsTenues): { ok: the added report } or { erreur: the French text of its
 * refusal }.
 */
function verifier(fichier, { tenues, deja, limite }) {
  const nom = typeof fichier?.nom === 'string' ? fichier.nom : ''
  const refus = (raison) => ({ erreur: TEXTES.rapportRefuse(nom, raison) })
  if (!fichier?.lu) return refus(raisonFenetre(fichier?.erreur))
  const lu = fichier.lu
  if (lu.erreur) return refus(lu.erreur)
  // The sessions of all the reports added stay within their bound: the list is drawn and costed whole.
  if (sessionsDe(deja) + lu.ok.sessions.length > SESSIONS_MAX_AJOUT)
    return refus(TEXTES.rapportsTropDeSessions(SESSIONS_MAX_AJOUT))
  const { sessions: sessionsLues } = lu.ok
  // A report is known by what it holds, not by its bytes: re-indented by another program, it is the same.
  if (deja.some((r) => memesSessions(r.sessions, sessionsLues)))
    return refus(TEXTES.rapportDejaAjoute)
  const conflit = sessionEnConflit(tenues, sessionsLues, limite)
  if (conflit) {
    const date = dateSession(conflit.session.debut)
    return refus(
      conflit.dansLeRapport ? TEXTES.rapportConflitInterne(date) : TEXTES.rapportConflit(date),
    )
  }
  return {
    ok: {
      id: prochainId++,
      fichier: nom,
      edition: lu.ok.edition,
      version: lu.ok.version,
      sessions: sessionsLues,
      nonReprises: lu.ok.nonReprises,
    },
  }
}

/**
 * "Ajouter des rapports précédents…": the window's open dialog, then the files read off the page's
 * thread and each checked in turn, with the progress said; the reports taken join the list at once
 * (what the list then holds made ahead, a part a frame), their left-out sessions left out again. At
 * most FICHIERS_MAX_AJOUT files at once, and the reports added hold at most SESSIONS_MAX_AJOUT sessions.
 */
export async function ajouterRapports() {
  if (etat.lectureRapports) return
  if (etat.lectureHistoriqueEnCours) {
    etat.messageRapports = [TEXTES.rapportsAttendreHistorique]
    return
  }
  etat.messageRapports = []
  // Once the files are picked, the window reads them in turn, and says so after each.
  const ouverts = await ouvrirFichiers(
    'rapports',
    (lus, total) => {
      etat.lectureRapports = { lus: Math.min(lus + 1, total), total }
    },
    { brut: true },
  )
  // The reports are the station's that was connected when they were picked: if it is left meanwhile,
  // none of them is kept.
  const borne = etat.borneConnectee
  let lus = null
  if (!ouverts.erreur && borne) {
    try {
      lus = await enArrierePlan('rapports', { reponse: ouverts.ok, adresse: borne.id ?? '' })
    } catch (erreur) {
      console.error('lecture des rapports précédents :', erreur)
      lus = { erreur: TEXTES_ACCUEIL.reponseIllisible }
    }
  }
  etat.lectureRapports = null
  const echec = ouverts.erreur ?? lus?.erreur
  if (echec) {
    etat.messageErreur = echec
    etat.messageRapports = [echec]
    return
  }
  const fichiers = lus?.suite ?? []
  if (fichiers.length === 0 || etat.borneConnectee !== borne) return

  const limite = secondeLimite(new Date())
  const tenues = sessionsTenues(etat.historiqueActuel?.entrees, etat.rapportsAjoutes, limite)
  const pris = []
  const refus = []
  try {
    for (const [i, fichier] of fichiers.entries()) {
      etat.lectureRapports = { lus: i + 1, total: fichiers.length }
      await tour()
      if (etat.borneConnectee !== borne) return
      const deja = [...etat.rapportsAjoutes, ...pris]
      const v = verifier(fichier, { tenues, deja, limite })
      if (v.erreur) {
        refus.push(v.erreur)
        continue
      }
      ajoutTenues(tenues, v.ok.sessions, limite)
      pris.push(v.ok)
    }
    if (pris.length > 0) {
      const rapports = [...etat.rapportsAjoutes, ...pris]
      await preparerSessions(rapports)
      if (etat.borneConnectee !== borne) return
      // The sessions left out stay left out; those a report left out come back left out.
      const comptes = exclusionsParIdentite(limite)
      for (const r of pris) {
        for (const s of r.sessions) {
          if (!s.ecartee) continue
          const id = identite(s.debut, s.fin, s.energie, limite)
          comptes.set(id, Math.max(comptes.get(id) ?? 0, 1))
        }
      }
      etat.rapportsAjoutes = rapports
      exclure(comptes, limite)
    }
  } finally {
    etat.lectureRapports = null
  }
  etat.messageRapports = [...(pris.length > 0 ? [TEXTES.rapportsPris(pris.length)] : []), ...refus]
  if (refus.length > 0) etat.messageErreur = refus.join(' ')
}

/** Removes an added report: its sessions leave the list; the other left-out sessions stay left out. */
export function retirerRapport(rapport) {
  const limite = secondeLimite(new Date())
  const comptes = exclusionsParIdentite(limite)
  etat.rapportsAjoutes = etat.rapportsAjoutes.filter((r) => r.id !== rapport.id)
  exclure(comptes, limite)
  etat.messageRapports = [TEXTES.rapportRetire(rapport.fichier)]
}
