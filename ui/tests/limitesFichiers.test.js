// The page never writes a file the application would refuse to read: past a bound of config/limites.json
// the settings are not saved and the report is not printed, each saying why; within them, what was
// refused before (twelve Tempo tariffs of 4,000 days, a report's data past 1 MiB) is written and reads
// back. A report is never printed without its data.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'

const fichiers = []
vi.mock('../src/pont/telechargement.js', async (original) => ({
  ...(await original()),
  telecharger: (contenu, nom) => fichiers.push({ contenu, nom }),
}))
// The window takes the report's files, or refuses them with `refusJoindre`.
const jointures = []
let refusJoindre = null
vi.mock('../src/pont/bridge.js', () => ({
  invoke: (nom, args) => {
    if (nom !== 'plugin:rapport|joindre') return new Promise(() => {})
    if (refusJoindre) return Promise.reject(refusJoindre)
    jointures.push(args)
    return Promise.resolve(null)
  },
  texteErreur: (e) => (typeof e === 'string' ? e : String(e?.message ?? e)),
}))

const { changerDHistorique, etat } = await import('../src/etat.js')
const { refus } = await import('../src/bilan/etatDerive.js')
const { imprimerRapport } = await import('../src/tableau/actionsTableau.js')
const { enregistrerReglages } = await import('../src/reglages/actionsReglages.js')
const { lireFichierReglages } = await import('../src/formats/fichierReglages.js')
const { lireReglagesDuRapport } = await import('../src/formats/donneesRapport.js')
const { lireRapportPrecedent } = await import('../src/formats/rapportsPrecedents.js')
const { SESSIONS_MAX_RAPPORT, TAILLE_MAX_RAPPORT, TAILLE_MAX_REGLAGES, tailleUtf8 } =
  await import('../src/formats/limites.js')
const { cleDeJour, jourDeCle } = await import('../src/commun/calendrier.js')
const { imprimerReleve } = await import('../src/recus/actionsRecus.js')
const { recus } = await import('../src/recus/etatRecus.js')
const { releve } = await import('../src/releve/releve.js')
const { verifierRecu } = await import('../src/controle/verification.js')
const { REGLAGES_VIDES, rapportRecu } = await import('./support/recus.js')
const { TAILLE_MAX_RELEVE } = await import('../src/formats/limites.js')

const ADRESSE = 'C4:5B:BE:12:34:56'
const deux = (n) => String(n).padStart(2, '0')
const mio = (octets) => `${octets / 1024 / 1024} Mio`
const fr = (n) => n.toLocaleString('fr-FR')

/** `nombre` daily sessions from 1 January 2025, as the station gives them. */
function historique(nombre) {
  return {
    total_enregistrements: nombre,
    enregistrements_paquet: nombre,
    entrees: Array.from({ length: nombre }, (_, k) => {
      const jour = new Date(Date.UTC(2025, 0, 1 + k))
      const texte = `${jour.getUTCFullYear()}-${deux(jour.getUTCMonth() + 1)}-${deux(jour.getUTCDate())}`
      return {
        index: k,
        debut: `${texte} 18:00:00`,
        fin: `${texte} 20:30:00`,
        energie: 7 + (k % 9),
      }
    }),
  }
}

beforeEach(() => {
  // A print puts the window's title back a moment later: within the test, while its stand-ins are there.
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
  vi.stubGlobal('document', { title: 'Zelvo Zoza rapport' })
  vi.stubGlobal('window', { print: vi.fn() })
  etat.borneConnectee = { id: ADRESSE, nom: 'Garage' }
  Object.assign(etat, { modeFiltre: 'tout', saisiePrix: '0,25' })
  Object.assign(etat.reglages, { conducteur: '', tarifsSaisis: [] })
  fichiers.length = 0
  jointures.length = 0
  refusJoindre = null
})
afterEach(() => {
  vi.runOnlyPendingTimers()
  vi.useRealTimers()
  vi.unstubAllGlobals()
})

describe('the settings saved', () => {
  it('writes twelve Tempo tariffs of 4,000 days, past the old 1 MiB, and reads them back', async () => {
    // 4,000 days a tariff, two white for one red, as the panel takes them.
    const jours = Array.from({ length: 4000 }, (_, i) =>
      cleDeJour(jourDeCle('2099-12-31') - i)
        .split('-')
        .reverse()
        .join('/'),
    )
    etat.reglages.tarifsSaisis = Array.from({ length: 12 }, (_, i) => ({
      id: 100 + i,
      depuis: `${1 + i} janvier 2025`,
      option: 'tempo',
      prix: {
        bleuHp: '0,1612',
        bleuHc: '0,1325',
        blancHp: '0,1871',
        blancHc: '0,1499',
        rougeHp: '0,7060',
        rougeHc: '0,1575',
      },
      plages: '',
      blancs: jours.filter((_, k) => k % 3).join('\n'),
      rouges: jours.filter((_, k) => k % 3 === 0).join('\n'),
      fournisseur: '',
    }))
    await nextTick()
    enregistrerReglages()
    expect(etat.messageReglages).toBe('')
    expect(fichiers).toHaveLength(1)
    expect(tailleUtf8(fichiers[0].contenu)).toBeGreaterThan(1024 * 1024)
    const lu = lireFichierReglages(fichiers[0].contenu)
    expect(lu.erreur).toBeUndefined()
    expect(lu.ok.tarifs.map((t) => t.blancs.length + t.rouges.length)).toEqual(Array(12).fill(4000))
  })

  it('writes nothing past its bound, and says why', async () => {
    etat.reglages.conducteur = 'x'.repeat(TAILLE_MAX_REGLAGES)
    await nextTick()
    enregistrerReglages()
    expect(fichiers).toHaveLength(0)
    const texte = `Réglages non enregistrés : le fichier dépasserait ${mio(TAILLE_MAX_REGLAGES)}, que « Ouvrir des réglages… » refuserait ; raccourcissez les listes de jours ou les textes.`
    expect([etat.messageReglages, etat.messageErreur]).toEqual([texte, texte])
  })
})

describe('the report printed', () => {
  // prettier-ignore
  it.each([
    // sessions, the driver's name's length, the window's refusal → refused with ('' : printed)
    [SESSIONS_MAX_RAPPORT, 0, null, ''],
    [SESSIONS_MAX_RAPPORT + 1, 0, null, `Rapport non imprimé : il compterait ${fr(SESSIONS_MAX_RAPPORT + 1)} sessions, or un rapport en porte au plus ${fr(SESSIONS_MAX_RAPPORT)} pour être relu ; choisissez une période plus courte.`],
    [3, TAILLE_MAX_RAPPORT, null, `Rapport non imprimé : ses données (rapport.json) dépasseraient ${mio(TAILLE_MAX_RAPPORT)}, que l'application ne relit pas ; choisissez une période plus courte ou allégez les réglages.`],
    [3, 0, 'Données du rapport refusées : titre trop long', "Rapport non imprimé : ses données n'ont pas pu être jointes au PDF (Données du rapport refusées : titre trop long)."],
    [3, 0, new Error('délai dépassé'), "Rapport non imprimé : ses données n'ont pas pu être jointes au PDF (délai dépassé)."],
  ])('of %i sessions, a driver of %i characters, the window refusing %j: %j', async (nombre, conducteur, refusFenetre, raison) => {
    changerDHistorique(historique(nombre))
    etat.reglages.conducteur = 'x'.repeat(conducteur)
    refusJoindre = refusFenetre
    await nextTick()
    await imprimerRapport()
    expect([window.print.mock.calls.length, refus.value]).toEqual([raison ? 0 : 1, raison])
    if (raison) return
    // What it carries reads back, as settings and as an earlier report of the same station.
    const donnees = jointures[0].fichiers.find((f) => f.nom === 'rapport.json').texte
    expect(lireReglagesDuRapport(donnees).erreur).toBeUndefined()
    expect(lireRapportPrecedent(donnees, ADRESSE).ok.sessions).toHaveLength(nombre)
  })

  it('carries a report past the old 1 MiB of data, which reads back', async () => {
    changerDHistorique(historique(2000))
    await nextTick()
    await imprimerRapport()
    expect(window.print).toHaveBeenCalledTimes(1)
    const donnees = jointures[0].fichiers.find((f) => f.nom === 'rapport.json').texte
    expect(tailleUtf8(donnees)).toBeGreaterThan(1024 * 1024)
    expect(lireRapportPrecedent(donnees, ADRESSE).ok.sessions).toHaveLength(2000)
  })
})

describe('the statement of received reports printed', () => {
  // A report of January and February whose driver's name is `longueur` characters: the statement's data
  // names the driver once, its CSV on each month's row.
  const fiche = (longueur) =>
    verifierRecu(
      rapportRecu({
        nom: 'Jeanne.pdf',
        entrees: [
          [0, '2026-01-05 18:00:00', '2026-01-05 21:00:00', 10],
          [1, '2026-02-05 18:00:00', '2026-02-05 21:00:00', 10],
        ],
        reglages: {
          ...REGLAGES_VIDES,
          conducteur: 'J'.repeat(longueur),
          tarifs: [{ depuis: '2025-01-01', option: 'base', prix: { base: '0.2500' } }],
        },
        filtre: { modeFiltre: 'tout', moisSelectionne: '' },
      }).recu,
    )
  const taille = mio(TAILLE_MAX_RELEVE)

  // prettier-ignore
  it.each([
    // the driver's name's length → refused with ('' : printed)
    [0, ''],
    [TAILLE_MAX_RELEVE * 0.45, ''],
    [TAILLE_MAX_RELEVE * 0.6, `Relevé non imprimé : ses lignes (releve.csv) dépasseraient ${taille}, ce qu'un relevé imprimé peut porter ; faites-en plusieurs, de moins de rapports chacun.`],
    [TAILLE_MAX_RELEVE, `Relevé non imprimé : ses données (releve.json) dépasseraient ${taille}, ce qu'un relevé imprimé peut porter ; faites-en plusieurs, de moins de rapports chacun.`],
  ])('with a driver of %i characters: %j', async (longueur, raison) => {
    recus.messages = []
    // A name that long is no line of a paper that reads back: the report is counted on request.
    const r = releve([fiche(longueur)], [true])
    expect(r.total.sessions).toBe(2)
    await imprimerReleve(r)
    expect([window.print.mock.calls.length, recus.messages]).toEqual(raison ? [0, [raison]] : [1, []])
    if (raison) return
    for (const f of jointures[0].fichiers) expect(tailleUtf8(f.texte)).toBeLessThanOrEqual(TAILLE_MAX_RELEVE)
  })
})
