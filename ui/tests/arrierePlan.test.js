// The page's background thread: a reading sent to it comes back as the page would have made it, a large
// answer's parts in order; a worker that does not load leaves its readings, and every later one, to the
// page; a fault of the reading itself is a rejection, never a reading left without an answer.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { filDeTravail } from '../src/pont/arrierePlan.js'

const TRAVAUX = {
  double: ({ n }) => ({ ok: 2 * n }),
  parties: ({ n }) => ({ ok: n, suite: Array.from({ length: n }, (_, i) => ({ i })) }),
  faute: () => {
    throw new Error('lecteur en défaut')
  },
}

/**
 * A stand-in for a Worker running TRAVAUX as formats/travailleurLectures.js does; `charge` says whether
 * its script loads (else the first message makes it fail, as a script that cannot be fetched does).
 */
function travailleur({ charge = true } = {}) {
  const recus = []
  const w = {
    recus,
    terminate: vi.fn(),
    postMessage(message) {
      recus.push(message)
      setTimeout(() => {
        if (!charge) return w.onerror?.({ message: '', preventDefault() {} })
        const { numero, nom, donnees } = structuredClone(message)
        let r
        try {
          r = TRAVAUX[nom](donnees)
        } catch (e) {
          return w.onmessage({ data: { numero, faute: e.message } })
        }
        const { suite, ...reste } = r
        for (const partie of suite ?? []) w.onmessage({ data: structuredClone({ numero, partie }) })
        w.onmessage({ data: structuredClone({ numero, resultat: suite ? reste : r }) })
      }, 0)
    },
  }
  return w
}

beforeEach(() => {
  vi.stubGlobal('Worker', function Worker() {})
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('a reading on the background thread', () => {
  it.each([
    // the worker's script loads → where the readings ran, what the console says
    [true, 'thread', 0],
    [false, 'page', 1],
  ])(
    'whose worker loads (%s) runs on the %s, its answers those of the page',
    async (charge, ou, erreurs) => {
      const w = travailleur({ charge })
      const executer = filDeTravail(() => w, TRAVAUX)
      // Several at once, one with a large answer in parts.
      const [a, b, c] = await Promise.all([
        executer('double', { n: 2 }),
        executer('parties', { n: 3 }),
        executer('double', { n: 5 }),
      ])
      expect([a, b, c]).toEqual([
        { ok: 4 },
        { ok: 3, suite: [{ i: 0 }, { i: 1 }, { i: 2 }] },
        { ok: 10 },
      ])
      // Later readings go where the first ones went.
      expect(await executer('double', { n: 7 })).toEqual({ ok: 14 })
      expect(w.recus.length).toBe(ou === 'thread' ? 4 : 3)
      expect(w.terminate).toHaveBeenCalledTimes(ou === 'thread' ? 0 : 1)
      expect(console.error).toHaveBeenCalledTimes(erreurs)
    },
  )

  it.each([
    ['on the thread', () => travailleur()],
    [
      'in the page, where no worker can be made',
      () => {
        throw new Error('refusé')
      },
    ],
  ])('rejects on a fault of the reading itself, %s', async (_, creer) => {
    const executer = filDeTravail(creer, TRAVAUX)
    await expect(executer('faute', {})).rejects.toThrow('lecteur en défaut')
    expect(await executer('double', { n: 1 })).toEqual({ ok: 2 })
  })

  it('runs in the page where there is no Worker at all, saying nothing', async () => {
    vi.stubGlobal('Worker', undefined)
    const creer = vi.fn()
    const executer = filDeTravail(creer, TRAVAUX)
    expect(await executer('parties', { n: 1 })).toEqual({ ok: 1, suite: [{ i: 0 }] })
    expect([creer.mock.calls.length, console.error.mock.calls.length]).toEqual([0, 0])
  })
})
