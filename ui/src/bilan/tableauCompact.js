// The compact table a year or a range of days prints (paper only): a line a session, month by month, each
// month closed by its subtotal line.

import { texteArrondi, texteCentimes } from '../commun/argent.js'
import { TEXTES } from '../textes.js'

/**
 * The marks of a session's line: ⚠️ for a session whose start the station's clock could not date (the
 * paper's clock legend says why) and, when the paper says that such sessions are costed whole at their
 * day's highest price (`prixMaximalDit`: its classes are shown), for one whose duration is not known;
 * then the report it comes from, for a session of an earlier report, in the short form the table's
 * legend explains (legendeSourceCourte).
 */
export function marquesSession(session, prixMaximalDit = false) {
  const marques = []
  if (session.horlogeInstable || (prixMaximalDit && session.minutes === null)) {
    marques.push(TEXTES.avertissement)
  }
  const source = session.textes?.sourceCourte
  if (source) marques.push(source)
  return marques.join(' ')
}

/**
 * A session's own texts in the table, made once per history and settings: { energie (kWh to the
 * hundredth, as the month's subtotal adds them), cout ('' when no price is in force), classes: Map
 * cle → kWh (the shares the rows' costs were made of) }. `detail` is its cost (repartition.js
 * coutSession).
 */
export function textesCompacts(session, detail) {
  return {
    energie: texteArrondi(session.energie, 2),
    cout: detail?.centimes == null ? '' : texteCentimes(detail.centimes),
    classes: new Map((detail?.classes ?? []).map((c) => [c.cle, c.energieTexte])),
  }
}

/**
 * The table's lines for the counted sessions of the period (left-out ones removed), in the paper's order:
 * each month's sessions, then its subtotal line, months oldest first. Takes
 *   textes: Map cle → textesCompacts of each session
 *   mois: the lines of "Détail par mois" ({ mois, label, sessions, kwhTexte, coutTexte, classes:
 *     [{ cle, energieTexte }] })
 *   classes: the price classes the table has a column for, in order ([] under Base alone)
 *   avecAnnee: whether the days carry their year (a range over more than one year)
 *   prixMaximalDit: whether the paper says how sessions of unknown duration are costed (marquesSession)
 * Each line is { sorte: 'session', cle, jour, heure, duree, energie, classes: [kWh or —], cout,
 * marques } or { sorte: 'mois', cle, libelle, energie, classes, cout }; an empty cell reads "—".
 */
export function lignesCompactes(sessions, { textes, mois, classes, avecAnnee, prixMaximalDit }) {
  const vide = TEXTES.celluleVide
  const parMois = new Map(mois.map((m) => [m.mois, []]))
  for (const s of sessions) {
    const t = textes.get(s.cle)
    parMois.get(s.moisLogique)?.push({
      sorte: 'session',
      cle: String(s.cle),
      jour: avecAnnee ? s.textes.dateAnnee : s.textes.date,
      heure: s.textes.heure,
      duree: s.textes.duree,
      energie: t.energie,
      classes: classes.map((cle) => t.classes.get(cle) ?? vide),
      cout: t.cout || vide,
      marques: marquesSession(s, prixMaximalDit),
    })
  }
  return mois.flatMap((m) => {
    const parClasse = new Map(m.classes.map((c) => [c.cle, c.energieTexte]))
    return [
      ...parMois.get(m.mois),
      {
        sorte: 'mois',
        cle: `mois ${m.mois}`,
        libelle: TEXTES.sousTotalMois(m.label, m.sessions),
        energie: m.kwhTexte,
        classes: classes.map((cle) => parClasse.get(cle) ?? vide),
        cout: m.coutTexte || vide,
      },
    ]
  })
}
