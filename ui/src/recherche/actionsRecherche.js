// What the picker's clicks do: search for stations, connect one and read it, the answers put in the
// page's state.

import { invoke, texteErreur } from '../pont/bridge.js'
import { changerDHistorique, changerDeBorne, etat } from '../etat.js'
import { TEXTES_ACCUEIL as TEXTES } from '../textesAccueil.js'

export async function rechercher() {
  if (etat.rechercheEnCours) return
  etat.bornesTrouvees = []
  etat.rechercheEnCours = true
  etat.rechercheVide = false
  etat.messageErreur = ''
  try {
    const bornes = await invoke('cmd_scanner')
    etat.bornesTrouvees = Array.isArray(bornes) ? bornes : []
    etat.rechercheVide = etat.bornesTrouvees.length === 0
  } catch (erreur) {
    etat.messageErreur = texteErreur(erreur)
  } finally {
    etat.rechercheEnCours = false
  }
}

// The last connection asked for: an attempt overtaken by a later one no longer says it connects.
let derniereTentative = 0

export async function connecter(borne) {
  if (etat.borneEnConnexion === borne.id) return
  const tentative = ++derniereTentative
  // The station's card says it connects until the connection is made or has failed.
  const connectee = () => {
    if (tentative === derniereTentative) etat.borneEnConnexion = null
  }
  etat.borneEnConnexion = borne.id
  // What this connection reads lands only while it is the one open: an answer that comes back after the
  // station was left (even when its disconnection failed) or another connection was made is dropped,
  // with its failure and the end of its read.
  let connexion = null
  const encore = () => connexion !== null && etat.connexion === connexion
  const pourCelleCi = (f) => (valeur) => {
    if (encore()) f(valeur)
  }
  // Only the first failure of this attempt reaches the toast.
  let signale = false
  const signaler = (message) => {
    if (signale) return
    signale = true
    etat.messageErreur = message
  }
  // A status or versions that could not be read are unknown: the station is named, with what
  // happened and what to do, as a refresh without an answer says it.
  const nonLue = (erreur) => {
    if (!encore()) return
    signaler(TEXTES.bornePerdue(borne.nom || TEXTES.borneSansNom, texteErreur(erreur)))
  }
  try {
    await invoke('cmd_connecter', { borneId: borne.id })
    connectee()
    changerDeBorne(borne)
    connexion = etat.connexion
    etat.estConnecte = true
    // Nothing read from the station connected before may stand for this one's.
    etat.statutActuel = null
    etat.versionActuelle = null
    etat.lectureHistoriqueEnCours = true
    etat.lectureStatutEnCours = true
    etat.lectureVersionEnCours = true
    etat.bornePerdue = false
    await Promise.allSettled([
      invoke('cmd_version')
        .then(
          pourCelleCi((v) => (etat.versionActuelle = v)),
          nonLue,
        )
        .finally(pourCelleCi(() => (etat.lectureVersionEnCours = false))),
      invoke('cmd_statut')
        .then(
          pourCelleCi((s) => (etat.statutActuel = s)),
          (erreur) => {
            console.error('cmd_statut :', erreur)
            if (!encore()) return
            etat.bornePerdue = true
            nonLue(erreur)
          },
        )
        .finally(pourCelleCi(() => (etat.lectureStatutEnCours = false))),
      invoke('cmd_historique')
        .then(
          pourCelleCi(changerDHistorique),
          pourCelleCi((erreur) => signaler(texteErreur(erreur))),
        )
        .finally(pourCelleCi(() => (etat.lectureHistoriqueEnCours = false))),
    ])
  } catch (erreur) {
    signaler(texteErreur(erreur))
  } finally {
    connectee()
  }
}
