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

export async function connecter(borne) {
  if (etat.borneEnConnexion === borne.id) return
  etat.borneEnConnexion = borne.id
  // Only the first failure of this attempt reaches the toast.
  let signale = false
  const signaler = (message) => {
    if (signale) return
    signale = true
    etat.messageErreur = message
  }
  // A read that came back for this connection, not after the user left it.
  const encore = () => etat.borneConnectee === borne && etat.estConnecte
  // A status or versions that could not be read are unknown: the station is named, with what
  // happened and what to do, as a refresh without an answer says it.
  const nonLue = (erreur) => {
    if (!encore()) return
    signaler(TEXTES.bornePerdue(borne.nom || TEXTES.borneSansNom, texteErreur(erreur)))
  }
  try {
    await invoke('cmd_connecter', { borneId: borne.id })
    changerDeBorne(borne)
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
        .then((v) => {
          if (encore()) etat.versionActuelle = v
        }, nonLue)
        .finally(() => (etat.lectureVersionEnCours = false)),
      invoke('cmd_statut')
        .then(
          (s) => {
            if (encore()) etat.statutActuel = s
          },
          (erreur) => {
            console.error('cmd_statut :', erreur)
            if (!encore()) return
            etat.bornePerdue = true
            nonLue(erreur)
          },
        )
        .finally(() => (etat.lectureStatutEnCours = false)),
      invoke('cmd_historique')
        .then(changerDHistorique, (erreur) => signaler(texteErreur(erreur)))
        .finally(() => (etat.lectureHistoriqueEnCours = false)),
    ])
  } catch (erreur) {
    signaler(texteErreur(erreur))
  } finally {
    etat.borneEnConnexion = null
  }
}
