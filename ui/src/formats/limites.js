// The bounds of the files the page writes and the window reads back, shared with the window's code:
// config/limites.json holds them and says why each is what it is.
import LIMITES from '../../../config/limites.json' with { type: 'json' }

const MIO = 1024 * 1024

export const TAILLE_MAX_REGLAGES = LIMITES.reglages.mio * MIO
export const TAILLE_MAX_RAPPORT = LIMITES.rapport.mio * MIO
export const TAILLE_MAX_SESSIONS_CSV = LIMITES.sessionsCsv.mio * MIO
export const TAILLE_MAX_CALENDRIER = LIMITES.calendrierTempo.mio * MIO
/** Each of the files a printed statement of received reports carries (releve.csv, releve.json). */
export const TAILLE_MAX_RELEVE = LIMITES.releve.mio * MIO
/** The sessions, counted and left out, that one report's data may carry. */
export const SESSIONS_MAX_RAPPORT = LIMITES.rapport.sessions
/** The files one "Ajouter des rapports précédents…" may pick (the window refuses more). */
export const FICHIERS_MAX_AJOUT = LIMITES.ajoutRapports.fichiers
/** The sessions the reports added may hold together. */
export const SESSIONS_MAX_AJOUT = LIMITES.ajoutRapports.sessions

/** "12 Mio": a bound in bytes as the texts name it. */
export const texteMio = (octets) => `${octets / MIO} Mio`

/** How many bytes `texte` takes in UTF-8, as the file is written. */
export const tailleUtf8 = (texte) => new TextEncoder().encode(texte).length
