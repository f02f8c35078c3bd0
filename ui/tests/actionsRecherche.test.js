// What the page says while it waits or finds nothing: the search's empty result and the history read in
// flight, over a stand-in for the application's commands; and what a station connected or left forgets.
import { beforeEach, describe, expect, it, vi } from 'vitest'

const reponses = new Map() // command name → { resolve, reject } of its pending call
vi.mock('../src/pont/bridge.js', async (original) => ({
  ...(await original()),
  invoke: (nom) => new Promise((resolve, reject) => reponses.set(nom, { resolve, reject })),
}))

const { etat } = await import('../src/etat.js')
const { connecter, rechercher } = await import('../src/recherche/actionsRecherche.js')
const { quitterSession } = await import('../src/tableau/actionsTableau.js')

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
