// A received report checked against itself, three ways: its data against a recomputation, its paper
// against its data, its CSV against its data. "Conforme" when none finds a difference, "Non conforme"
// with each difference, "Non vérifiable" with the reason when it carries no data to check with.

import { lireDonneesRecues } from './donneesRecues.js'
import { ecartsDuCalcul, sessionsDuRapport } from './recalcul.js'
import { ecartsDuPapier } from './controlePapier.js'
import { ecart } from './ecarts.js'
import { ecartsDuCsv } from './controleCsv.js'
import { TEXTES } from '../textes.js'

export const CONFORME = 'conforme'
export const NON_CONFORME = 'non-conforme'
export const NON_VERIFIABLE = 'non-verifiable'

/**
 * A file as the window read it (RECU: { nom, taille, empreinte, rapport, sessionsCsv, pages, erreur })
 * checked: { nom, taille, empreinte, verdict, raison ('' unless "Non vérifiable"), ecarts, lu } where
 * `lu` is its data as read (lireDonneesRecues), or null when it has none that reads.
 */
export function verifierRecu(recu) {
  const fiche = {
    nom: String(recu?.nom ?? ''),
    taille: Number.isSafeInteger(recu?.taille) ? recu.taille : null,
    empreinte: typeof recu?.empreinte === 'string' ? recu.empreinte : '',
    verdict: NON_VERIFIABLE,
    raison: '',
    ecarts: [],
    lu: null,
  }
  if (recu?.erreur) return { ...fiche, raison: String(recu.erreur) }
  if (typeof recu?.rapport !== 'string') return { ...fiche, raison: TEXTES.recuSansDonnees }
  const lecture = lireDonneesRecues(recu.rapport)
  if (lecture.erreur) return { ...fiche, raison: lecture.erreur }
  const lu = lecture.ok
  // Its data reads: it can be counted in the statement even when its paper cannot be checked.
  if (!Array.isArray(recu.pages)) return { ...fiche, lu, raison: TEXTES.recuPagesIllisibles }
  const sessions = sessionsDuRapport(lu)
  const ecarts = [...ecartsDuCalcul(lu, sessions), ...ecartsDuPapier(lu, sessions, recu.pages)]
  if (typeof recu.sessionsCsv === 'string') ecarts.push(...ecartsDuCsv(lu, recu.sessionsCsv))
  else {
    const G = TEXTES.recuGrandeurs
    ecarts.push(ecart('csv', TEXTES.recuLieuCsv, G.fichier, null, null, TEXTES.recuSansCsv))
  }
  return { ...fiche, lu, ecarts, verdict: ecarts.length === 0 ? CONFORME : NON_CONFORME }
}
