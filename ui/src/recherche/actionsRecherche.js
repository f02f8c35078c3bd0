// What the picker's clicks do: search for stations, connect one and read it, the answers put in the
// page's state.

import { invoke, texteErreur } from '../pont/bridge.js'
import { changerDHistorique, changerDeBorne, etat } from '../etat.js'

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
  const signaler = (erreur) => {
    if (signale) return
    signale = true
    etat.messageErreur = texteErreur(erreur)
  }
  try {
    await invoke('cmd_connecter', { borneId: borne.id })
    changerDeBorne(borne)
    etat.estConnecte = true
    etat.lectureHistoriqueEnCours = true
    etat.lectureStatutEnCours = true
    etat.lectureVersionEnCours = true
    etat.bornePerdue = false
    await Promise.allSettled([
      invoke('cmd_version')
        .then((v) => (etat.versionActuelle = v), signaler)
        .finally(() => (etat.lectureVersionEnCours = false)),
      invoke('cmd_statut')
        .then(
          (s) => (etat.statutActuel = s),
          (erreur) => console.error('cmd_statut :', erreur),
        )
        .finally(() => (etat.lectureStatutEnCours = false)),
      invoke('cmd_historique')
        .then(changerDHistorique, signaler)
        .finally(() => (etat.lectureHistoriqueEnCours = false)),
    ])
  } catch (erreur) {
    signaler(erreur)
  } finally {
    etat.borneEnConnexion = null
  }
}
