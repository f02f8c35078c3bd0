// One status read and one history page called from the page, through the window's bridge
// (QWebChannel, the station thread, the command, the exchange, the answer's JSON back to the page),
// on the real application against the simulated stations of bench/bluez/bornes.json, beside the
// bare Qt Bluetooth client of bench_echange (--nu): each holds a station of its own at the same
// time and they take turns, a few calls each, so that both meet the same load. With a second
// executable (another build, for a before/after), it holds a third station and takes its turn too.
// Times from the page are taken inside it (performance.now() around `await window.invoke(…)`); the
// page's clock counts in steps of 0.1 ms, so each turn is the mean of PAR_TOUR calls in a row, for
// the bare client as for the page.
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
const PAR_TOUR = 10
const appel = (commande) => `(async () => {
  const t0 = performance.now()
  for (let i = 0; i < ${PAR_TOUR}; i++) await window.invoke('${commande}')
  return (performance.now() - t0) / ${PAR_TOUR}
})()`
// The channel's own round trip: a name that is no command is answered at once by the bridge, on the
// window's thread (no station thread, no Bluetooth), through the same QWebChannel both ways.
const allerRetourCanal = `(async () => {
  const t0 = performance.now()
  for (let i = 0; i < ${PAR_TOUR}; i++) await window.invoke('cmd_aucune').catch(() => {})
  return (performance.now() - t0) / ${PAR_TOUR}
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
const mesures = { nu: { statut: [], page: [] }, apps: executables.map(() => ({ statut: [], page: [], canal: [] })) }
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
      let somme = 0
      for (let k = 0; k < PAR_TOUR; k++) somme += await nu.echanger(quoi)
      mesures.nu[quoi].push(somme / PAR_TOUR)
      // The builds' order swapped at each turn: neither always follows the bare client.
      for (const i of t % 2 ? [...apps.keys()].reverse() : apps.keys()) {
        mesures.apps[i][quoi].push(await apps[i].cdp.evaluer(appel(commande)))
        if (quoi === 'statut') mesures.apps[i].canal.push(await apps[i].cdp.evaluer(allerRetourCanal))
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
console.log(`médianes de ${tours} tours de ${PAR_TOUR} appels ; client nu : statut ${nuStatut.toFixed(2)} ms, page ${nuPage.toFixed(2)} ms`)
for (const [i, m] of mesures.apps.entries()) {
  const statut = mediane(m.statut)
  const page = mediane(m.page)
  console.log(`depuis la page de ${executables[i]} : cmd_statut ${statut.toFixed(2)} ms (${(statut / nuStatut).toFixed(2)}× le client nu),` +
    ` cmd_historique d'une page ${page.toFixed(2)} ms (${(page / nuPage).toFixed(2)}×)`)
  const canal = mediane(m.canal)
  console.log(`  dont l'aller-retour du canal seul (un nom qui n'est pas une commande, répondu sur le fil de la` +
    ` fenêtre) ${canal.toFixed(2)} ms ; cmd_statut sans lui ${(statut - canal).toFixed(2)} ms` +
    ` (${((statut - canal) / nuStatut).toFixed(2)}× le client nu)`)
}
