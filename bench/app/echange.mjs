// One status read and one history page called from the page, through the window's bridge
// (QWebChannel, the station thread, the command, the exchange, the answer's JSON back to the page),
// on the real application against the simulated stations of bench/bluez/bornes.json, beside the
// bare Qt Bluetooth client of bench_echange (--nu): each holds a station of its own at the same
// time and they take turns call by call, so that both meet the same load. With a second
// executable (another build, for a before/after), it holds a third station and takes its turn too.
// Times from the page are taken inside it (performance.now() around `await window.invoke(…)`).
// Run by ./echange.
import { spawn } from 'node:child_process'
import { createInterface } from 'node:readline'
import { join } from 'node:path'
import {
  RACINE, demarrerApplication, demarrerStations, demarrerXvfb, dossierTemporaire,
} from '../../tests/e2e/pilote.mjs'

const [bench, tours, ...executables] = process.argv.slice(2)
const BORNES = ['0A:1B:2C:3D:4E:60', '0A:1B:2C:3D:4E:62'] // 10 sessions each: one page
const BORNE_CLIENT_NU = '0A:1B:2C:3D:4E:61'

const mediane = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)]
const appel = (commande) => `(async () => {
  const t0 = performance.now()
  await window.invoke('${commande}')
  return performance.now() - t0
})()`

// The bare client: one exchange per line written to it, its time in ms read back.
async function clientNu(env) {
  const proc = spawn(bench, ['--nu', BORNE_CLIENT_NU], { env: { ...process.env, ...env }, stdio: ['pipe', 'pipe', 'inherit'] })
  const lignes = createInterface({ input: proc.stdout })[Symbol.asyncIterator]()
  const lire = async () => {
    const { value, done } = await lignes.next()
    if (done) throw new Error('le client nu s\'est arrêté')
    return value
  }
  if ((await lire()) !== 'pret') throw new Error('le client nu ne se connecte pas')
  return {
    async echanger(quoi) {
      proc.stdin.write(quoi + '\n')
      const ms = Number(await lire())
      if (!(ms >= 0)) throw new Error(`le client nu n'a pas eu de réponse (${quoi})`)
      return ms
    },
    arreter: () => new Promise((ok) => { proc.once('exit', ok); proc.stdin.end() }),
  }
}

const dossier = dossierTemporaire('zelvo-bench-echange-')
const stations = await demarrerStations(join(RACINE, 'bench/bluez/bornes.json'), dossier)
const xvfb = await demarrerXvfb()
const apps = []
let nu
const mesures = { nu: { statut: [], page: [] }, apps: executables.map(() => ({ statut: [], page: [] })) }
try {
  for (const [i, binaire] of executables.entries()) {
    const app = await demarrerApplication({ binaire, display: xvfb.display, bus: stations.env, dossier })
    apps.push(app)
    await app.cdp.attendre(`typeof window.invoke === 'function'`, 'la page')
    await app.cdp.evaluer(`window.invoke('cmd_connecter', { borneId: '${BORNES[i]}' })`)
  }
  nu = await clientNu(stations.env)
  for (let t = 0; t < Number(tours); t++) {
    for (const [quoi, commande] of [['statut', 'cmd_statut'], ['page', 'cmd_historique']]) {
      mesures.nu[quoi].push(await nu.echanger(quoi))
      // The builds' order swapped at each turn: neither always follows the bare client.
      for (const i of t % 2 ? [...apps.keys()].reverse() : apps.keys()) {
        mesures.apps[i][quoi].push(await apps[i].cdp.evaluer(appel(commande)))
      }
    }
  }
} finally {
  await nu?.arreter()
  for (const app of apps) await app.arreter()
  await xvfb.arreter()
  await stations.arreter()
}
const nuStatut = mediane(mesures.nu.statut)
const nuPage = mediane(mesures.nu.page)
console.log(`médianes de ${tours} tours ; client nu : statut ${nuStatut.toFixed(2)} ms, page ${nuPage.toFixed(2)} ms`)
for (const [i, m] of mesures.apps.entries()) {
  const statut = mediane(m.statut)
  const page = mediane(m.page)
  console.log(`depuis la page de ${executables[i]} : cmd_statut ${statut.toFixed(2)} ms (${(statut / nuStatut).toFixed(2)}× le client nu),` +
    ` cmd_historique d'une page ${page.toFixed(2)} ms (${(page / nuPage).toFixed(2)}×)`)
}
