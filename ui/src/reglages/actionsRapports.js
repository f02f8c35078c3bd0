// "Ajouter des rapports précédents…" and each added report's "Retirer": each file the window read is
// checked, then its sessions join the station's; a refused file adds nothing and stops none of the others.

import { ouvrirFichiers } from '../pont/fichiers.js'
import { etat } from '../etat.js'
import { sessions } from '../bilan/etatDerive.js'
import { ajoutTenues, identite, sessionEnConflit, sessionsTenues } from '../sessions/fusion.js'
import { labelJourComplet } from '../commun/calendrier.js'
import { lireDate } from '../sessions/sessions.js'
import { lireRapportPrecedent } from '../formats/rapportsPrecedents.js'
import { jourHorloge, texteHeure } from '../commun/horloge.js'
import { texteDecimal } from '../commun/argent.js'
import { TEXTES } from '../textes.js'
import { SESSIONS_MAX_AJOUT } from '../formats/limites.js'

let prochainId = 1

const identiteSession = (s) => identite(s.debutTexte, s.finTexte, texteDecimal(s.energie))

/** The sessions left out, by what they are: a count per identity (two copies may both be left out). */
function exclusionsParIdentite() {
  const comptes = new Map()
  for (const s of sessions.value) {
    if (!etat.exclues.has(s.cle)) continue
    const id = identiteSession(s)
    comptes.set(id, (comptes.get(id) ?? 0) + 1)
  }
  return comptes
}

/** Once the list has changed: the sessions of those identities left out, under their new keys. */
function exclure(comptes) {
  if (comptes.size === 0 && etat.exclues.size === 0) return
  const exclues = new Set()
  for (const s of sessions.value) {
    const id = identiteSession(s)
    const n = comptes.get(id)
    if (!n) continue
    exclues.add(s.cle)
    comptes.set(id, n - 1)
  }
  etat.exclues = exclues
}

/** A short fingerprint of a file's text (FNV-1a), to tell a report added twice. */
function empreinte(texte) {
  let h = 0x811c9dc5
  for (let i = 0; i < texte.length; i++) {
    h ^= texte.charCodeAt(i)
    h = Math.imul(h, 0x01000193)
  }
  return `${texte.length}:${h >>> 0}`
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

/**
 * Checks one file the window read ({ nom, texte } or { nom, erreur }) against what is held: { ok: the
 * added report } or { erreur: the French text of its refusal }.
 */
function verifier(fichier, adresse, tenues, empreintes, ajoutees) {
  const nom = typeof fichier?.nom === 'string' ? fichier.nom : ''
  const refus = (raison) => ({ erreur: TEXTES.rapportRefuse(nom, raison) })
  if (typeof fichier?.texte !== 'string') return refus(raisonFenetre(fichier?.erreur))
  const lu = lireRapportPrecedent(fichier.texte, adresse)
  if (lu.erreur) return refus(lu.erreur)
  // The sessions of all the reports added stay within their bound: the list is drawn and costed whole.
  if (ajoutees + lu.ok.sessions.length > SESSIONS_MAX_AJOUT)
    return refus(TEXTES.rapportsTropDeSessions(SESSIONS_MAX_AJOUT))
  const marque = empreinte(fichier.texte)
  if (empreintes.has(marque)) return refus(TEXTES.rapportDejaAjoute)
  const conflit = sessionEnConflit(tenues, lu.ok.sessions)
  if (conflit) return refus(TEXTES.rapportConflit(dateSession(conflit.debut)))
  return {
    ok: {
      id: prochainId++,
      fichier: nom,
      edition: lu.ok.edition,
      version: lu.ok.version,
      sessions: lu.ok.sessions,
      nonReprises: lu.ok.nonReprises,
      empreinte: marque,
    },
  }
}

/**
 * "Ajouter des rapports précédents…": the window's open dialog, then each file checked in turn, with the
 * progress said; the reports taken join the list at once, their left-out sessions left out again.
 */
export async function ajouterRapports() {
  if (etat.lectureRapports) return
  if (etat.lectureHistoriqueEnCours) {
    etat.messageRapports = [TEXTES.rapportsAttendreHistorique]
    return
  }
  etat.messageRapports = []
  // Once the files are picked, the window reads them in turn, and says so after each.
  const ouverts = await ouvrirFichiers('rapports', (lus, total) => {
    etat.lectureRapports = { lus: Math.min(lus + 1, total), total }
  })
  etat.lectureRapports = null
  if (ouverts.erreur) {
    etat.messageErreur = ouverts.erreur
    etat.messageRapports = [ouverts.erreur]
    return
  }
  const fichiers = ouverts.ok
  if (!Array.isArray(fichiers) || fichiers.length === 0) return

  // The reports are the station's that was connected when they were picked: if it is left meanwhile,
  // none of them is kept.
  const borne = etat.borneConnectee
  if (!borne) return
  const tenues = sessionsTenues(etat.historiqueActuel?.entrees, etat.rapportsAjoutes)
  const empreintes = new Set(etat.rapportsAjoutes.map((r) => r.empreinte))
  let ajoutees = etat.rapportsAjoutes.reduce((n, r) => n + r.sessions.length, 0)
  const pris = []
  const refus = []
  try {
    for (const [i, fichier] of fichiers.entries()) {
      etat.lectureRapports = { lus: i + 1, total: fichiers.length }
      await tour()
      if (etat.borneConnectee !== borne) return
      const v = verifier(fichier, borne.id ?? '', tenues, empreintes, ajoutees)
      if (v.erreur) {
        refus.push(v.erreur)
        continue
      }
      ajoutees += v.ok.sessions.length
      ajoutTenues(tenues, v.ok.sessions)
      empreintes.add(v.ok.empreinte)
      pris.push(v.ok)
    }
    if (pris.length > 0) {
      // The sessions left out stay left out; those a report left out come back left out.
      const comptes = exclusionsParIdentite()
      for (const r of pris) {
        for (const s of r.sessions) {
          if (!s.ecartee) continue
          const id = identite(s.debut, s.fin, s.energie)
          comptes.set(id, Math.max(comptes.get(id) ?? 0, 1))
        }
      }
      etat.rapportsAjoutes = [...etat.rapportsAjoutes, ...pris]
      exclure(comptes)
    }
  } finally {
    etat.lectureRapports = null
  }
  etat.messageRapports = [...(pris.length > 0 ? [TEXTES.rapportsPris(pris.length)] : []), ...refus]
  if (refus.length > 0) etat.messageErreur = refus.join(' ')
}

/** Removes an added report: its sessions leave the list; the other left-out sessions stay left out. */
export function retirerRapport(rapport) {
  const comptes = exclusionsParIdentite()
  etat.rapportsAjoutes = etat.rapportsAjoutes.filter((r) => r.id !== rapport.id)
  exclure(comptes)
  etat.messageRapports = [TEXTES.rapportRetire(rapport.fichier)]
}
