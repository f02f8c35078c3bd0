// Cold start to the page's first paint, and the memory of all the application's processes,
// measured on the real executable and, in alternate rounds of the same run, on the floor: a bare
// Qt WebEngine view of the same size showing a static page (plancher.cpp). Run by ./demarrage
// (which provides the virtual display).
//
// First paint: Chromium's own "first-contentful-paint" entry of the page (the first frame with
// text or an image of the page on screen), read afterwards over the engine's remote-debugging
// port (QTWEBENGINE_REMOTE_DEBUGGING, a Qt variable set here only). Its time, as an epoch time
// (performance.timeOrigin + startTime), is set against the moment just before the process was
// started.
// Memory: every process of the application (the executable and the QtWebEngineProcess
// processes under it), sampled every 50 ms until 3 s after the first paint: the peak of the sum
// of their PSS (shared pages counted once, shared out), the peak of the sum of their RSS (shared
// pages counted in each process), and the sum of each one's own peak (VmHWM) at the end.
import { spawn } from 'node:child_process'
import { randomBytes } from 'node:crypto'
import { request } from 'node:http'
import { memoire } from '../processus.mjs'

const [executable, plancher, tours = '5'] = process.argv.slice(2)
const PORT = 9555

const attendre = (ms) => new Promise((r) => setTimeout(r, ms))

async function premiere_peinture() {
  for (;;) {
    try {
      const cibles = await (await fetch(`http://127.0.0.1:${PORT}/json/list`)).json()
      const page = cibles.find((c) => c.type === 'page' && c.webSocketDebuggerUrl)
      if (page) return await evaluer(page.webSocketDebuggerUrl)
    } catch {}
    await attendre(20)
  }
}

// One request over the debugging WebSocket, with a client small enough to need no package and
// no recent Node: one masked text frame out, unmasked frames back until the answer.
function evaluer(adresse) {
  const expression = `new Promise((fin) => { const voir = () => {
      const fcp = performance.getEntriesByName('first-contentful-paint')[0];
      const fp = performance.getEntriesByName('first-paint')[0];
      fcp ? fin({ origine: performance.timeOrigin, fp: fp ? fp.startTime : null, fcp: fcp.startTime })
          : setTimeout(voir, 20) }; voir() })`
  const message = Buffer.from(
    JSON.stringify({ id: 1, method: 'Runtime.evaluate', params: { expression, awaitPromise: true, returnByValue: true } }),
  )
  return new Promise((resolve, reject) => {
    const cle = randomBytes(16).toString('base64')
    const r = request(adresse.replace(/^ws:/, 'http:'), {
      headers: { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': cle },
    })
    r.on('error', reject)
    r.on('upgrade', (_, socket) => {
      const masque = randomBytes(4)
      const entete = message.length < 126
        ? Buffer.from([0x81, 0x80 | message.length])
        : Buffer.from([0x81, 0x80 | 126, message.length >> 8, message.length & 0xff])
      socket.write(Buffer.concat([entete, masque, message.map((o, i) => o ^ masque[i % 4])]))
      let recu = Buffer.alloc(0)
      socket.on('data', (d) => {
        recu = Buffer.concat([recu, d])
        for (;;) {
          let longueur = recu[1] & 0x7f
          let debut = 2
          if (longueur === 126) [longueur, debut] = [recu.readUInt16BE(2), 4]
          else if (longueur === 127) [longueur, debut] = [Number(recu.readBigUInt64BE(2)), 10]
          if (recu.length < 2 || recu.length < debut + longueur) return
          const texte = recu.subarray(debut, debut + longueur).toString()
          recu = recu.subarray(debut + longueur)
          const reponse = JSON.parse(texte)
          if (reponse.id !== 1) continue
          socket.destroy()
          const valeur = reponse.result?.result?.value
          return valeur ? resolve(valeur) : reject(new Error(texte))
        }
      })
    })
    r.end()
  })
}

async function un_tour(programme) {
  const depart = Date.now()
  const app = spawn(programme, [], {
    stdio: 'ignore',
    env: { ...process.env, QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${PORT}` },
  })
  const pic = { pss: 0, rss: 0, hwm: 0, processus: 0 }
  let fin_mesure = Infinity
  const echantillons = (async () => {
    while (Date.now() < fin_mesure) {
      const m = memoire(app.pid)
      pic.pss = Math.max(pic.pss, m.pss)
      pic.rss = Math.max(pic.rss, m.rss)
      pic.hwm = m.hwm
      pic.processus = Math.max(pic.processus, m.processus)
      await attendre(50)
    }
  })()
  const p = await premiere_peinture()
  fin_mesure = Date.now() + 3000
  await echantillons
  const ferme = new Promise((r) => app.on('exit', r))
  app.kill('SIGTERM')
  await ferme
  await attendre(500) // the page's processes go with it
  return {
    peinture_ms: Math.round(p.origine + p.fcp - depart),
    navigation_ms: Math.round(p.origine - depart), // the page's load starting
    premiere_image_ms: p.fp === null ? null : Math.round(p.origine + p.fp - depart),
    pss_mo: Math.round(pic.pss / 1024),
    rss_mo: Math.round(pic.rss / 1024),
    hwm_mo: Math.round(pic.hwm / 1024),
    processus: pic.processus,
  }
}

const mediane = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)]
// Alternate rounds, the order swapped each time: a slow spell of the machine falls on both.
const mesures = { application: [], plancher: [] }
for (let i = 0; i < Number(tours); i++) {
  const ordre = i % 2 === 0 ? ['application', 'plancher'] : ['plancher', 'application']
  for (const quoi of ordre) {
    const r = await un_tour(quoi === 'application' ? executable : plancher)
    mesures[quoi].push(r)
    console.log(`tour ${i + 1}, ${quoi}: ${JSON.stringify(r)}`)
  }
}
const resume = (liste) => ({
  peinture: mediane(liste.map((r) => r.peinture_ms)),
  pss: mediane(liste.map((r) => r.pss_mo)),
  rss: mediane(liste.map((r) => r.rss_mo)),
  hwm: mediane(liste.map((r) => r.hwm_mo)),
})
const a = resume(mesures.application)
const b = resume(mesures.plancher)
const ratio = (x, y) => (x / y).toFixed(2)
for (const [nom, m, cibles] of [['application', a, [' (cible 1500)', ' (cible 300)']], ['plancher (vue nue)', b, ['', '']]]) {
  console.log(
    `${nom}, médiane sur ${tours}: première peinture ${m.peinture} ms${cibles[0]} ; mémoire, pic de la somme` +
      ` des PSS ${m.pss} Mo${cibles[1]}, des RSS ${m.rss} Mo, somme des VmHWM ${m.hwm} Mo`,
  )
}
// Also the median of each round's own ratio: the two runs of a round meet the same load.
const parTour = (cle) =>
  mediane(mesures.application.map((r, i) => r[cle] / mesures.plancher[i][cle])).toFixed(2)
console.log(
  `rapport application / plancher : première peinture ${ratio(a.peinture, b.peinture)}× (cible ≤ 1,1) ;` +
    ` mémoire (PSS) ${ratio(a.pss, b.pss)}× (cible ≤ 1,1), RSS ${ratio(a.rss, b.rss)}×, VmHWM ${ratio(a.hwm, b.hwm)}×`,
)
console.log(
  `médiane des rapports tour par tour : première peinture ${parTour('peinture_ms')}×, mémoire (PSS)` +
    ` ${parTour('pss_mo')}×, RSS ${parTour('rss_mo')}×`,
)
