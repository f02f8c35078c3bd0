// The page's side of the bridge against a stand-in for the window's QWebChannel.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

// A published "bridge" object that records calls; the test answers them through its signal.
function installerCanal() {
  const ecouteurs = []
  const bridge = {
    appels: [],
    invoke: (callId, name, payloadJson) => bridge.appels.push({ callId, name, payloadJson }),
    invokeBytes: (callId, name, base64) => bridge.appels.push({ callId, name, base64 }),
    answered: { connect: (f) => ecouteurs.push(f) },
    repondre: (callId, ok, payload) => ecouteurs.forEach((f) => f(callId, ok, payload)),
    ecouteursEchecs: [],
    failed: { connect: (f) => bridge.ecouteursEchecs.push(f) },
    echouer: (texte) => bridge.ecouteursEchecs.forEach((f) => f(texte)),
  }
  const canal = { creations: 0, bridge }
  globalThis.qt = { webChannelTransport: {} }
  globalThis.QWebChannel = function (transport, pret) {
    canal.creations++
    queueMicrotask(() => pret({ objects: { bridge } }))
  }
  return canal
}

async function chargerPont() {
  vi.resetModules()
  return import('../src/pont/bridge.js')
}

const attendreAppels = async (bridge, n) => {
  await vi.waitFor(() => expect(bridge.appels.length).toBe(n))
}

afterEach(() => {
  delete globalThis.qt
  delete globalThis.QWebChannel
})

describe('invoke over the web channel', () => {
  let canal, invoke
  beforeEach(async () => {
    canal = installerCanal()
    ;({ invoke } = await chargerPont())
  })

  it('sends numbered calls with JSON arguments and matches answers by number, in any order', async () => {
    const statut = invoke('cmd_statut')
    const connexion = invoke('cmd_connecter', { borneId: 'AA:BB:CC:DD:EE:FF' })
    await attendreAppels(canal.bridge, 2)
    const [a, b] = canal.bridge.appels
    expect(a).toEqual({ callId: a.callId, name: 'cmd_statut', payloadJson: '{}' })
    expect(b).toEqual({
      callId: b.callId,
      name: 'cmd_connecter',
      payloadJson: '{"borneId":"AA:BB:CC:DD:EE:FF"}',
    })
    expect(b.callId).toBeGreaterThan(a.callId)

    canal.bridge.repondre(b.callId, true, 'null')
    canal.bridge.repondre(a.callId, true, '{"etat_charge":1,"tension":229.8}')
    await expect(connexion).resolves.toBeNull()
    await expect(statut).resolves.toEqual({ etat_charge: 1, tension: 229.8 })
    expect(canal.creations).toBe(1)
  })

  it('rejects with the failure text exactly as the application wrote it', async () => {
    const appel = invoke('cmd_historique')
    await attendreAppels(canal.bridge, 1)
    canal.bridge.repondre(canal.bridge.appels[0].callId, false, 'Aucune borne connectée')
    await expect(appel).rejects.toBe('Aucune borne connectée')
  })

  it('rejects with a text when the result is not JSON', async () => {
    const appel = invoke('cmd_version')
    await attendreAppels(canal.bridge, 1)
    canal.bridge.repondre(canal.bridge.appels[0].callId, true, '{')
    await expect(appel).rejects.toBeTypeOf('string')
  })

  it('sends raw bytes as base64', async () => {
    invoke('cmd_statut', new Uint8Array([0x68, 0x00, 0x0f, 0xff]))
    invoke('cmd_statut', new Uint8Array([1, 2, 3, 4, 5]).subarray(1, 3))
    await attendreAppels(canal.bridge, 2)
    expect(canal.bridge.appels.map((a) => a.base64)).toEqual(['aAAP/w==', 'AgM='])
  })

  it('ignores answers to calls it never made', async () => {
    const appel = invoke('cmd_scanner')
    await attendreAppels(canal.bridge, 1)
    canal.bridge.repondre(999, true, '"autre"')
    canal.bridge.repondre(canal.bridge.appels[0].callId, true, '[]')
    await expect(appel).resolves.toEqual([])
  })
})

describe("the window's own failures", () => {
  it('reach every listener, with the channel opened as soon as one listens', async () => {
    const canal = installerCanal()
    const { ecouterEchecs, invoke } = await chargerPont()
    const recus = []
    ecouterEchecs((texte) => recus.push(['a', texte]))
    ecouterEchecs((texte) => recus.push(['b', texte]))
    await vi.waitFor(() => expect(canal.bridge.ecouteursEchecs).toHaveLength(1))
    const texte = "Le fichier « a.csv » n'a pas été enregistré : le disque est plein."
    canal.bridge.echouer(texte)
    expect(recus).toEqual([
      ['a', texte],
      ['b', texte],
    ])
    // Calls go through the same channel.
    invoke('cmd_statut')
    await attendreAppels(canal.bridge, 1)
    expect(canal.creations).toBe(1)
  })

  it('are not listened for outside the application, where calls still say why they fail', async () => {
    const { ecouterEchecs, invoke } = await chargerPont()
    ecouterEchecs(() => {})
    await expect(invoke('cmd_scanner')).rejects.toMatch(/^Application indisponible/)
  })
})

describe('outside the application', () => {
  it('rejects in French, and works once the channel is there', async () => {
    const { invoke } = await chargerPont()
    await expect(invoke('cmd_scanner')).rejects.toMatch(/^Application indisponible/)
    const canal = installerCanal()
    const appel = invoke('cmd_scanner')
    await attendreAppels(canal.bridge, 1)
    canal.bridge.repondre(canal.bridge.appels[0].callId, true, '[]')
    await expect(appel).resolves.toEqual([])
  })
})
