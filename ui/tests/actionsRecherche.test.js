// What the page says while it waits or finds nothing: the search's empty result and the history read in
// flight, over a stand-in for the application's commands; what a station connected or left forgets; and
// that what a connection reads lands only while it is the one open.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const reponses = new Map() // command name → { resolve, reject } of its pending call
vi.mock('../src/pont/bridge.js', async (original) => ({
  ...(await original()),
  invoke: (nom) => new Promise((resolve, reject) => reponses.set(nom, { resolve, reject })),
}))

const { etat } = await import('../src/etat.js')
const { connecter, rechercher } = await import('../src/recherche/actionsRecherche.js')
const { actualiserStatut, quitterSession } = await import('../src/tableau/actionsTableau.js')

// Lets the page's awaited promises move on.
const calme = () => new Promise((r) => setTimeout(r, 0))

beforeEach(() => {
  reponses.clear()
  Object.assign(etat, {
    bornesTrouvees: [],
    rechercheVide: false,
    messageErreur: '',
    estConnecte: false,
    historiqueActuel: null,
    lectureHistoriqueEnCours: false,
  })
})

describe('search', () => {
  it.each([
    ['no station', (r) => r.resolve([]), true, ''],
    ['one station', (r) => r.resolve([{ id: 'A', nom: 'Garage', rssi: -60 }]), false, ''],
    [
      'a failure',
      (r) => r.reject('Erreur scan : adaptateur absent'),
      false,
      'Erreur scan : adaptateur absent',
    ],
  ])('after %s the empty-search text is shown: %s', async (_, repondre, vide, erreur) => {
    etat.rechercheVide = true // from an earlier search: cleared when the next one starts
    const recherche = rechercher()
    expect(etat.rechercheVide).toBe(false)
    repondre(reponses.get('cmd_scanner'))
    await recherche
    expect(etat.rechercheVide).toBe(vide)
    expect(etat.messageErreur).toBe(erreur)
  })
})

describe('history read', () => {
  it.each([
    ['answers', (r) => r.resolve({ entrees: [] }), ''],
    ['fails', (r) => r.reject('Délai de réponse dépassé'), 'Délai de réponse dépassé'],
  ])('is in flight until it %s', async (_, repondre, erreur) => {
    const connexion = connecter({ id: 'A', nom: 'Garage', rssi: -60 })
    expect(etat.lectureHistoriqueEnCours).toBe(false)
    reponses.get('cmd_connecter').resolve(null)
    await calme()
    expect(etat.estConnecte).toBe(true)
    expect(etat.lectureHistoriqueEnCours).toBe(true)
    reponses.get('cmd_version').resolve({ version_soft: '1', version_hard: '2' })
    reponses.get('cmd_statut').resolve({ etat_charge: 0, type_erreur: 0 })
    await calme()
    expect(etat.lectureHistoriqueEnCours).toBe(true)
    repondre(reponses.get('cmd_historique'))
    await connexion
    expect(etat.lectureHistoriqueEnCours).toBe(false)
    expect(etat.messageErreur).toBe(erreur)
  })

  it('is not in flight when the connection fails', async () => {
    const connexion = connecter({ id: 'B', nom: 'Garage', rssi: -60 })
    reponses.get('cmd_connecter').reject('Borne introuvable')
    await connexion
    expect(etat.lectureHistoriqueEnCours).toBe(false)
    expect(etat.messageErreur).toBe('Borne introuvable')
  })
})

describe("what was chosen for a station's sessions", () => {
  // An earlier report added and a session left out, as the dashboard leaves them.
  const choisir = () =>
    Object.assign(etat, {
      rapportsAjoutes: [{ id: 1, fichier: 'janvier.pdf', sessions: [] }],
      messageRapports: ['1 rapport ajouté.'],
      exclues: new Set([0]),
    })
  const oublie = () => [etat.rapportsAjoutes, etat.messageRapports, [...etat.exclues]]

  it('goes when the station is left', async () => {
    choisir()
    const depart = quitterSession()
    reponses.get('cmd_deconnecter').resolve(null)
    await depart
    expect(oublie()).toEqual([[], [], []])
    expect([etat.estConnecte, etat.borneConnectee, etat.historiqueActuel]).toEqual([
      false,
      null,
      null,
    ])
  })

  it('goes when another station is connected, its history again when it comes', async () => {
    choisir()
    const connexion = connecter({ id: 'C', nom: 'Atelier', rssi: -60 })
    reponses.get('cmd_connecter').resolve(null)
    await calme()
    expect([etat.rapportsAjoutes, etat.messageRapports]).toEqual([[], []])
    etat.exclues = new Set([0])
    reponses.get('cmd_version').resolve({ version_soft: '1', version_hard: '2' })
    reponses.get('cmd_statut').resolve({ etat_charge: 0, type_erreur: 0 })
    reponses.get('cmd_historique').resolve({ entrees: [] })
    await connexion
    expect(oublie()).toEqual([[], [], []])
  })
})

describe("a connection's answers after it was left", () => {
  const GARAGE = { id: 'A', nom: 'Garage', rssi: -60 }
  const ATELIER = { id: 'D', nom: 'Atelier', rssi: -70 }
  const HISTOIRE = {
    entrees: [{ index: 0, debut: '2025-05-01 17:00:00', fin: '2025-05-01 18:00:00', energie: 7.4 }],
  }
  const VERSION = { version_soft: 'V1.2.7', version_hard: 'H2' }
  const STATUT = { etat_charge: 2, type_erreur: 0 }

  /** Connects `borne`, with its reads left unanswered: their answers, to give later. */
  async function connecte(borne) {
    const connexion = connecter(borne)
    reponses.get('cmd_connecter').resolve(null)
    await calme()
    const lectures = Object.fromEntries(
      ['cmd_version', 'cmd_statut', 'cmd_historique'].map((n) => [n, reponses.get(n)]),
    )
    return { connexion, lectures }
  }

  // The failed disconnection is written to the console.
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}))
  afterEach(() => vi.restoreAllMocks())

  /** "Quitter la session", the station's disconnection failing: the page leaves it all the same. */
  async function quitte() {
    const depart = quitterSession()
    reponses.get('cmd_deconnecter').reject('la borne ne répond plus')
    await depart
  }

  // prettier-ignore
  it.each([
    // the first connection's late answer, its command, where the user is when it comes
    ['its history', 'cmd_historique', 'the same station again', (r) => r.resolve(HISTOIRE)],
    ['its history', 'cmd_historique', 'another station', (r) => r.resolve(HISTOIRE)],
    ['its history', 'cmd_historique', 'the picker', (r) => r.resolve(HISTOIRE)],
    ['its versions', 'cmd_version', 'the same station again', (r) => r.resolve(VERSION)],
    ['its status', 'cmd_statut', 'the same station again', (r) => r.resolve(STATUT)],
    ["its history's failure", 'cmd_historique', 'the same station again', (r) => r.reject('Délai de réponse dépassé')],
    ["its versions' failure", 'cmd_version', 'another station', (r) => r.reject('Délai de réponse dépassé')],
  ])('%s (%s) is dropped on %s', async (_, commande, ou, repondre) => {
    const premiere = await connecte(GARAGE)
    await quitte()
    etat.messageErreur = ''
    const seconde = ou === 'the picker' ? null : await connecte(ou === 'another station' ? ATELIER : GARAGE)
    const avant = { ...etat }
    repondre(premiere.lectures[commande])
    await calme()
    for (const cle of ['historiqueActuel', 'versionActuelle', 'statutActuel', 'messageErreur', 'lectureHistoriqueEnCours', 'lectureVersionEnCours', 'lectureStatutEnCours', 'borneConnectee', 'estConnecte']) {
      expect([cle, etat[cle]]).toEqual([cle, avant[cle]])
    }
    expect(etat.historiqueActuel).not.toBe(HISTOIRE)
    if (!seconde) return
    // The connection now open still takes its own answers.
    seconde.lectures.cmd_historique.resolve({ entrees: [] })
    seconde.lectures.cmd_version.resolve(VERSION)
    seconde.lectures.cmd_statut.resolve(STATUT)
    await seconde.connexion
    expect([etat.historiqueActuel, etat.versionActuelle, etat.lectureHistoriqueEnCours]).toEqual([{ entrees: [] }, VERSION, false])
  })

  it('drops a refresh of the status asked before the station was left and connected again', async () => {
    const premiere = await connecte(GARAGE)
    for (const r of Object.values(premiere.lectures)) r.resolve(null)
    await premiere.connexion
    const rafraichi = actualiserStatut()
    const refresh = reponses.get('cmd_statut')
    await quitte()
    const seconde = await connecte(GARAGE)
    refresh.resolve(STATUT)
    await rafraichi
    expect(etat.statutActuel).not.toBe(STATUT)
    seconde.lectures.cmd_statut.resolve({ etat_charge: 0, type_erreur: 0 })
    await calme()
    expect(etat.statutActuel).toEqual({ etat_charge: 0, type_erreur: 0 })
  })
})
