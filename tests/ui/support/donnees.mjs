// Small station answers for the page's tests.
import * as canal from './faux-canal.mjs'

export const GARAGE = { id: '0A:1B:2C:3D:4E:5F', nom: 'Garage', rssi: -65 }

export const VERSIONS = { version_soft: '1.2.3', version_hard: 'HW-A' }

export const STATUT_EN_CHARGE = {
  tension: 229.8, courant: 3.2, puissance: 7.096, duree: 90.0, energie: 123.45,
  temperature: 25.0, etat_charge: 1, cp_state: 0, type_erreur: 0, version: 'V1.0',
}

const deux = (n) => String(n).padStart(2, '0')

/** A history as the station gives it: entries in any order, dates as date texts. */
export function historique(entrees) {
  return { total_enregistrements: entrees.length, enregistrements_paquet: entrees.length, entrees }
}

/**
 * `nombre` sessions spread over the months given (YYYY-MM), each with its own start time and energy
 * so that every row's texts are unique.
 */
export function sessionsSur(mois, nombre) {
  return Array.from({ length: nombre }, (_, i) => {
    const cle = mois[i % mois.length]
    const jour = deux(1 + (i % 28))
    const heure = 6 + (Math.floor(i / 10) % 16) // unique times for up to 160 sessions
    const minute = (i % 10) * 5
    return {
      index: i,
      debut: `${cle}-${jour} ${deux(heure)}:${deux(minute)}:00`,
      fin: `${cle}-${jour} ${deux(heure + 1)}:${deux(minute)}:30`,
      energie: Math.round((1 + i / 10) * 10) / 10,
    }
  })
}

/** Searches, finds the given stations and connects the first; the reads are answered from `lectures`. */
export async function connecter(page, bornes, lectures) {
  await page.click('.btn-main')
  await canal.reussir(page, await canal.attendreAppel(page, 'cmd_scanner'), bornes)
  await canal.reponsesAuto(page, { cmd_connecter: { valeur: null }, ...lectures })
  await page.locator('.borne-card').first().click()
  await page.locator('.view-dashboard').waitFor()
}
