// The page's own session model built from the station's entries, for tests that start from rows.
import { modeleSessions } from '../../src/sessions/sessions.js'

const MAINTENANT = new Date(Date.UTC(2026, 1, 15, 12, 0, 0))

/** [index, debut, fin, energie] rows as the station gives them, made into the model's sessions. */
export function modele(lignes) {
  const entrees = lignes.map(([index, debut, fin, energie]) => ({ index, debut, fin, energie }))
  return modeleSessions(entrees, MAINTENANT)
}
