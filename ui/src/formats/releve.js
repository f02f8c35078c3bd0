// The statement of received reports as files: its CSV for payroll (the French conventions of the report's
// CSV: UTF-8 with a byte-order mark, ';', decimal commas, CRLF), one row per driver, vehicle and month,
// and its data (releve.json, docs/releve-json.md), which its printed PDF carries as a report carries its own.

import { texteArrondi, texteCentimes } from '../commun/argent.js'
import { labelMois } from '../commun/calendrier.js'
import { TEXTES } from '../textes.js'
import { champ } from './csv.js'

export const FORMAT_RELEVE = 'zelvo-zoza-releve'
export const VERSION_RELEVE = 1

const deux = (n) => String(n).padStart(2, '0')
const kwh = (centiemes) => texteArrondi({ n: centiemes, e: 2 }, 2)
const virgule = (t) => t.replace('.', ',')

/** "janvier 2026", or "de janvier 2026 à mars 2026": the months the statement covers. */
export function periodeReleve(r) {
  if (!r.premier) return ''
  if (r.premier === r.dernier) return labelMois(r.premier)
  return TEXTES.releveDeA(labelMois(r.premier), labelMois(r.dernier))
}

/** "03/2025" for 2025-03: a month a French spreadsheet reads as one. */
const moisCsv = (mois) => `${mois.slice(5, 7)}/${mois.slice(0, 4)}`

/** The payroll CSV's text (byte-order mark included): a row per driver, vehicle and month counted. */
export function texteReleveCsv(r) {
  const noms = new Map(r.rapports.map((x) => [x.numero, x.fiche.nom]))
  const lignes = [
    [
      TEXTES.releveCsvConducteur,
      TEXTES.releveCsvVehicule,
      TEXTES.releveCsvDestinataire,
      TEXTES.releveCsvBorne,
      TEXTES.releveCsvMois,
      TEXTES.colonneSessions,
      TEXTES.colonneKwh,
      TEXTES.colonneCout,
      TEXTES.releveCsvSansPrix,
      TEXTES.releveCsvRapports,
    ],
  ]
  for (const g of r.groupes) {
    for (const m of g.mois) {
      lignes.push([
        g.conducteur,
        g.vehicule,
        g.destinataire,
        g.borne,
        moisCsv(m.mois),
        m.sessions,
        virgule(kwh(m.centiemes)),
        virgule(texteCentimes(m.centimes)),
        m.sansPrix,
        m.rapports.map((n) => noms.get(n)).join(', '),
      ])
    }
  }
  return '\uFEFF' + lignes.map((l) => l.map(champ).join(';') + '\r\n').join('')
}

const somme = (s) => ({
  sessions: s.sessions,
  energie: kwh(s.centiemes),
  cout: texteCentimes(s.centimes),
  sansPrix: s.sansPrix,
})

/** "2026-01-31": the local day, as the paper's "Édité le …" writes it. */
const jourLocal = (d) => `${d.getFullYear()}-${deux(d.getMonth() + 1)}-${deux(d.getDate())}`

/** The statement's data as a plain object of texts, whole numbers, booleans and lists. */
export function donneesReleve(r, edition) {
  return {
    format: FORMAT_RELEVE,
    version: VERSION_RELEVE,
    edition: jourLocal(edition),
    periode: { premier: r.premier || null, dernier: r.dernier || null, nom: periodeReleve(r) },
    groupes: r.groupes.map((g) => ({
      conducteur: g.conducteur,
      vehicule: g.vehicule,
      destinataire: g.destinataire,
      borne: g.borne,
      mois: g.mois.map((m) => ({
        mois: m.mois,
        nom: labelMois(m.mois),
        ...somme(m),
        rapports: m.rapports,
      })),
      total: somme(g.total),
    })),
    total: somme(r.total),
    rapports: r.rapports.map((x) => ({
      numero: x.numero,
      fichier: x.fiche.nom,
      taille: x.fiche.taille,
      empreinte: x.fiche.empreinte,
      borne: x.fiche.lu ? { nom: x.fiche.lu.borne.nom, adresse: x.fiche.lu.borne.adresse } : null,
      periode: x.fiche.lu ? { type: x.fiche.lu.periode.type, nom: x.fiche.lu.periode.nom } : null,
      edition: x.fiche.lu?.edition ?? null,
      verdict: x.fiche.verdict,
      raison: x.fiche.raison,
      ecarts: x.fiche.ecarts.length,
      compte: x.compte,
    })),
    alertes: r.alertes,
  }
}

/** The releve.json text: indented, ending with a line end. */
export function texteReleveJson(r, edition) {
  return `${JSON.stringify(donneesReleve(r, edition), null, 2)}\n`
}
