// What the user's clicks do: each calls the application's commands and puts the answers in the state.

import { nextTick } from 'vue'
import { invoke } from './bridge.js'
import { etat, filtre, sessionsAffichees, tarification } from './etat.js'
import { periodeFichier, periodeTitre } from './periodes.js'
import { texteCsv } from './csv.js'
import { nomFichierCsv, partieDeNom, telecharger } from './telechargement.js'
import { TEXTES } from './textes.js'

// The bridge rejects with texts; anything else (a programming error) is still shown as text.
function texteDe(erreur) {
  return typeof erreur === 'string' ? erreur : String(erreur?.message ?? erreur)
}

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
    etat.messageErreur = texteDe(erreur)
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
    etat.messageErreur = texteDe(erreur)
  }
  try {
    await invoke('cmd_connecter', { borneId: borne.id })
    etat.borneConnectee = borne
    etat.estConnecte = true
    etat.lectureHistoriqueEnCours = true
    await Promise.allSettled([
      invoke('cmd_version').then((v) => (etat.versionActuelle = v), signaler),
      invoke('cmd_statut').then(
        (s) => (etat.statutActuel = s),
        (erreur) => console.error('cmd_statut :', erreur),
      ),
      invoke('cmd_historique')
        .then((h) => (etat.historiqueActuel = h), signaler)
        .finally(() => (etat.lectureHistoriqueEnCours = false)),
    ])
  } catch (erreur) {
    signaler(erreur)
  } finally {
    etat.borneEnConnexion = null
  }
}

export async function actualiserStatut() {
  try {
    etat.statutActuel = await invoke('cmd_statut')
  } catch (erreur) {
    console.error('cmd_statut :', erreur)
  }
}

export async function quitterSession() {
  try {
    await invoke('cmd_deconnecter')
  } catch (erreur) {
    console.error('cmd_deconnecter :', erreur)
    return
  }
  etat.estConnecte = false
  etat.borneConnectee = null
  etat.historiqueActuel = null
}

export async function imprimerRapport() {
  // The header names the day of printing: let it reach the page before the print takes it.
  etat.dateEdition = new Date()
  await nextTick()
  const titreGarde = document.title
  // Print dialogs offer the title as the file name: the station's name goes in as it does in the CSV's.
  document.title = TEXTES.titreRapport(
    partieDeNom(etat.borneConnectee?.nom),
    periodeTitre(filtre.value),
  )
  window.print()
  setTimeout(() => {
    document.title = titreGarde
  }, 500)
}

/** Saves the shown sessions as CSV: the window asks where, offering "sessions-{station}-{period}.csv". */
export function exporterCsv() {
  const texte = texteCsv(sessionsAffichees.value, tarification.value)
  const nom = nomFichierCsv(etat.borneConnectee?.nom, periodeFichier(filtre.value))
  telecharger(texte, nom, 'text/csv;charset=utf-8')
}
