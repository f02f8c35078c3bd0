// What the page keeps of its work from one list to the next (each entry's model, each session's cost and
// split) gives what the work itself gives: the list made again after a report added or removed, the
// minutes going by, a price or a tariff or the split typed, and back, is the list made afresh, session
// for session, cost for cost.
import { describe, expect, it } from 'vitest'
import { entreesFusionnees } from '../src/sessions/fusion.js'
import { modeleSessions, secondeLimite } from '../src/sessions/sessions.js'
import { coutSession, coutsDesSessions } from '../src/tarifs/repartition.js'
import { tarifsEffectifs } from '../src/tarifs/tarification.js'
import { lectureTarif } from '../src/tarifs/lectureTarifs.js'
import { PRIX_TEMPO } from './support/prixTempo.js'

const BORNE = [
  { index: 0, debut: '2025-03-02 20:00:00', fin: '2025-03-03 06:30:00', energie: 22.2 },
  // The station's clock was reset: its start dates nothing, its month is carried from the one before.
  { index: 1, debut: '2000-01-01 00:03:00', fin: '2000-01-01 02:00:00', energie: 7.4 },
  { index: 2, debut: '2025-03-04 23:00:00', fin: '2025-03-05 01:00:00', energie: 9.5 },
]
const rapport = (id, sessions, mois = '2025-02') => ({
  id,
  fichier: `r${id}.pdf`,
  edition: '2025-03-01',
  sessions: sessions.map(([debut, fin, energie], index) => ({ index, debut, fin, energie, mois })),
})
const A = ['2025-02-27 21:00:00', '2025-02-28 05:00:00', '18.0']
// r1 holds A; r2 holds A again, then an undated session whose month comes from A's within r2 when r2
// keeps A, else from its report's month: the same entry filed two ways.
const R1 = rapport(1, [A, ['2025-02-10 08:00:00', '2025-02-10 09:00:00', '3.3']])
const R2 = rapport(2, [A, ['2000-01-01 00:01:00', '2000-01-01 01:00:00', '5.5']], '2025-01')

/** The list as the dashboard makes it, and made afresh from copies of its entries (nothing kept). */
function listes(borne, rapports, maintenant) {
  const limite = secondeLimite(maintenant)
  const gardee = modeleSessions(entreesFusionnees(borne, rapports, limite), maintenant)
  const copies = structuredClone({ borne, rapports })
  const fraiche = modeleSessions(
    entreesFusionnees(copies.borne, copies.rapports, limite),
    maintenant,
  )
  return { gardee, fraiche }
}

describe('the session model kept from one list to the next', () => {
  const MARS = new Date(2025, 2, 20, 12)
  it.each([
    // the reports added, then the moment (a stamp comes to date nothing once the computer's date is
    // before it)
    ['the station alone', [], MARS],
    ['a report added', [R1], MARS],
    ['a second report, whose copy of A goes', [R1, R2], MARS],
    ['the first one removed: the second keeps A, its undated session another month', [R2], MARS],
    ['both, in the other order', [R2, R1], MARS],
    ['the station alone again', [], MARS],
    // Now before the station's sessions: they date nothing, and file otherwise.
    ['both, the computer a year behind', [R1, R2], new Date(2024, 0, 1)],
    ['both, back to March', [R1, R2], MARS],
  ])('%s', (_, rapports, maintenant) => {
    const { gardee, fraiche } = listes(BORNE, rapports, maintenant)
    expect(gardee).toEqual(fraiche)
  })
})

describe('the costs kept from one list and settings to the next', () => {
  const lu = (saisie) => lectureTarif(saisie).tarif
  const hc = (hp, hc) =>
    lu({ depuis: '2025-01-01', option: 'heures-creuses', prix: { hp, hc }, plages: '22:00-06:00' })
  const tempo = lu({
    depuis: '2025-01-01',
    option: 'tempo',
    prix: PRIX_TEMPO,
    blancs: '2025-03-03',
    rouges: '2025-03-04',
  })
  const rep = (mode) => ({ mode, puissance: { n: 74n, e: 1 } })
  const prix = (texte) => ({ n: BigInt(texte.replace('.', '')), e: texte.split('.')[1].length })
  const { gardee: avecRapports } = listes(BORNE, [R1, R2], new Date(2025, 2, 20, 12))
  const { gardee: borneSeule } = listes(BORNE, [], new Date(2025, 2, 20, 12))

  // prettier-ignore
  it.each([
    // the list, the tariffs or price, the split
    ['off-peak', avecRapports, { tarifs: [hc('0.27', '0.2068')] }, rep('pleine-puissance')],
    ['its peak price typed', avecRapports, { tarifs: [hc('0.28', '0.2068')] }, rep('pleine-puissance')],
    // The highest price of the day is now the off-peak one: the undated sessions' class changes.
    ['its off-peak price typed above the peak one', avecRapports, { tarifs: [hc('0.28', '0.30')] }, rep('pleine-puissance')],
    ['another split', avecRapports, { tarifs: [hc('0.28', '0.30')] }, rep('repartie')],
    ['a programmed charge', avecRapports, { tarifs: [hc('0.28', '0.30')] }, rep('programmee')],
    ['Tempo', avecRapports, { tarifs: [tempo] }, rep('repartie')],
    ['the single price', avecRapports, { tarifs: [], prix: prix('0.25') }, rep('repartie')],
    ['another single price', avecRapports, { tarifs: [], prix: prix('0.26') }, rep('repartie')],
    ['the reports removed', borneSeule, { tarifs: [], prix: prix('0.26') }, rep('repartie')],
    ['off-peak again', avecRapports, { tarifs: [hc('0.27', '0.2068')] }, rep('pleine-puissance')],
  ])('%s', (_, sessions, tarification, repartition) => {
    const tarifs = tarifsEffectifs(tarification)
    const faits = coutsDesSessions(sessions, tarification, repartition)
    expect(faits.length).toBe(sessions.length)
    sessions.forEach((s) => expect(faits[s.cle]).toEqual(coutSession(s, tarifs, repartition)))
  })
})
