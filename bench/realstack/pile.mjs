// Run in the virtual machine by ./pile: the application and the bare Qt Bluetooth client on hci0,
// the station served through BlueZ on hci1 (tests/realstack). Figures only, no assertion.
import { spawn } from 'node:child_process'
import { readFileSync, readdirSync } from 'node:fs'
import { createInterface } from 'node:readline'
import { join } from 'node:path'
import { RACINE, demarrerApplication, demarrerXvfb, dossierTemporaire } from '../../tests/e2e/pilote.mjs'
import { BUS_SYSTEME, demarrerBorne } from '../../tests/realstack/pile.mjs'

const BINAIRE = process.env.ZELVO_APPLICATION
const BANC = process.env.ZELVO_BANC
const TOURS = Number(process.env.TOURS ?? 40)
const PARCOURS = Number(process.env.PARCOURS ?? 3)
const PAR_TOUR = 5

const mediane = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)]
const etendue = (v) => `${Math.min(...v).toFixed(1)}–${Math.max(...v).toFixed(1)}`
const ligne = (nom, v, unite = 'ms') => console.log(`${nom.padEnd(58)} ${mediane(v).toFixed(1).padStart(8)} ${unite} (${etendue(v)}, n=${v.length})`)
const maintenant = () => performance.now()

// `cmd_aucune` is no command: the bridge answers it at once on the window's thread, through the same
// channel both ways (the channel's own round trip).
const appel = (commande) => `(async () => {
  const t0 = performance.now()
  for (let i = 0; i < ${PAR_TOUR}; i++) await window.invoke('${commande}').catch(() => {})
  return (performance.now() - t0) / ${PAR_TOUR}
})()`

// The application's exchange and cmd_statut at the command level, beside the bare client, in one
// process without the window (bench_echange --pile): its lines as they are.
function commandes(adresse) {
  return new Promise((ok, ko) => {
    const proc = spawn(BANC, ['--pile', adresse, String(TOURS * PAR_TOUR)], { env: { ...process.env, ...BUS_SYSTEME }, stdio: ['ignore', 'pipe', 'inherit'] })
    let sortie = ''
    proc.stdout.on('data', (t) => (sortie += t))
    proc.on('exit', (code) => (code === 0 ? ok(sortie.trimEnd()) : ko(new Error(`bench_echange --pile : ${code}`))))
  })
}

// The share of one core, in %, each thread of a process used over `ms`: the process's whole share
// and its busiest threads, by name.
async function charge(pid, ms = 3000) {
  const fils = () => {
    const vus = new Map()
    for (const fil of readdirSync(`/proc/${pid}/task`)) {
      try {
        const champs = readFileSync(`/proc/${pid}/task/${fil}/stat`, 'utf8').split(') ')[1].split(' ')
        const nom = readFileSync(`/proc/${pid}/task/${fil}/comm`, 'utf8').trim()
        vus.set(fil, { nom: fil === String(pid) ? `${nom} (fil principal)` : nom, ticks: Number(champs[11]) + Number(champs[12]) })
      } catch { /* a thread that ended meanwhile */ }
    }
    return vus
  }
  const avant = fils()
  await new Promise((r) => setTimeout(r, ms))
  // Clock ticks are hundredths of a second.
  const parts = [...fils()].map(([fil, { nom, ticks }]) => ({ nom, part: ((ticks - (avant.get(fil)?.ticks ?? 0)) * 1000) / ms }))
  const total = parts.reduce((t, f) => t + f.part, 0)
  const premiers = parts.sort((x, y) => y.part - x.part).slice(0, 6).filter((f) => f.part >= 1)
  return `processus de la fenêtre ${total.toFixed(0)} % d'un cœur${premiers.map((f) => `, ${f.nom} ${f.part.toFixed(0)} %`).join('')}`
}

// The page's own animations stopped (the connection's pulsing dot, among them), to tell their cost.
const SANS_ANIMATION = `(() => { const s = document.createElement('style'); s.id = 'banc-sans-animation'
  s.textContent = '*, *::before, *::after { animation: none !important }'; document.head.append(s) })()`

async function clientNu(adresse) {
  const proc = spawn(BANC, ['--nu', adresse], { env: { ...process.env, ...BUS_SYSTEME }, stdio: ['pipe', 'pipe', 'inherit'] })
  const lignes = createInterface({ input: proc.stdout })[Symbol.asyncIterator]()
  const lire = async () => (await lignes.next()).value
  if ((await lire()) !== 'pret') throw new Error('le client nu ne se connecte pas')
  return {
    // The mean of PAR_TOUR exchanges in a row, as the page's turn.
    async tour(quoi) {
      let somme = 0
      for (let i = 0; i < PAR_TOUR; i++) {
        proc.stdin.write(`${quoi}\n`)
        const t = Number(await lire())
        if (!(t >= 0)) throw new Error(`échange du client nu raté (${quoi})`)
        somme += t
      }
      return somme / PAR_TOUR
    },
    arreter: () => new Promise((ok) => { proc.once('exit', ok); proc.stdin.end() }),
  }
}

const xvfb = await demarrerXvfb()
const borne = await demarrerBorne(join(RACINE, 'tests/realstack/borne.json'))
const d = {
  lancement: [], recherche: [], carteLigne: [], historique: [], statut: [], version: [], canal: [], nu: [], nuAbonne: [],
  statutSans: [], canalSans: [], nuAbonneSans: [],
}
const charges = {}
let app, auNiveauDesCommandes
try {
  auNiveauDesCommandes = await commandes(borne.adresse)
  for (let p = 0; p < PARCOURS; p++) {
    const dossier = dossierTemporaire('zelvo-banc-pile-')
    const t0 = maintenant()
    app = await demarrerApplication({ binaire: BINAIRE, display: xvfb.display, bus: BUS_SYSTEME, dossier })
    const page = app.cdp
    await page.attendre(`document.querySelector('.btn-main') !== null && typeof window.invoke === 'function'`, 'la page', 120000)
    const t1 = maintenant()
    await page.evaluer(`document.querySelector('.btn-main').click()`)
    await page.attendre(`document.querySelector('.borne-card') !== null`, 'la carte', 60000)
    const t2 = maintenant()
    d.lancement.push(t2 - t0)
    d.recherche.push(t2 - t1)
    // Timed in the page: from the click to the first row in the document.
    d.carteLigne.push(await page.evaluer(`new Promise((ok) => {
      const t0 = performance.now()
      new MutationObserver((_, o) => { if (document.querySelector('.history-item')) { o.disconnect(); ok(performance.now() - t0) } })
        .observe(document.body, { subtree: true, childList: true })
      document.querySelector('.borne-card').click()
    })`))
    await page.attendre(`document.querySelector('.status-indicator[class*="state-"]') !== null`, 'le statut', 60000)
    if (p < PARCOURS - 1) await app.arreter()
  }
  const page = app.cdp
  for (let i = 0; i < 5; i++) {
    d.historique.push(await page.evaluer(`(async () => { const t0 = performance.now(); await window.invoke('cmd_historique'); return performance.now() - t0 })()`))
  }
  const nu = await clientNu(borne.adresse)
  try {
    // The dashboard idle for a while: what the window's process uses of the machine.
    charges.avec = await charge(app.proc.pid)
    for (let i = 0; i < TOURS; i++) {
      d.nu.push(await nu.tour('statut'))
      d.statut.push(await page.evaluer(appel('cmd_statut')))
      d.version.push(await page.evaluer(appel('cmd_version')))
      d.canal.push(await page.evaluer(appel('cmd_aucune')))
      d.nuAbonne.push(await nu.tour('abonne statut'))
    }
    await page.evaluer(SANS_ANIMATION)
    await new Promise((r) => setTimeout(r, 1000))
    charges.sans = await charge(app.proc.pid)
    // The bare client again: the machine is not as loaded as with the animations.
    for (let i = 0; i < TOURS; i++) {
      d.statutSans.push(await page.evaluer(appel('cmd_statut')))
      d.canalSans.push(await page.evaluer(appel('cmd_aucune')))
      d.nuAbonneSans.push(await nu.tour('abonne statut'))
    }
  } finally {
    await app.arreter()
    await nu.arreter()
  }
} finally {
  await borne.arreter()
  await xvfb.arreter()
}

console.log(`pile réelle (machine virtuelle) : ${BINAIRE}`)
console.log(`au niveau des commandes (bench_echange --pile, sans la fenêtre) :\n${auNiveauDesCommandes}`)
console.log('depuis la page :')
ligne('lancement → première carte (recherche de 5 s comprise)', d.lancement)
ligne('« Rechercher » → première carte', d.recherche)
ligne('clic sur la carte → première ligne de session', d.carteLigne)
ligne('historique de 255 sessions (cmd_historique depuis la page)', d.historique)
ligne('cmd_statut depuis la page', d.statut)
ligne('cmd_version depuis la page', d.version)
ligne('aller-retour du canal de la page seul', d.canal)
ligne('client nu : échange statut, abonné une fois', d.nu)
ligne('client nu : échange statut, abonnement avant chaque écriture', d.nuAbonne)
console.log(`rapport cmd_statut / client nu abonné à chaque écriture : ${(mediane(d.statut) / mediane(d.nuAbonne)).toFixed(2)}`)
console.log(`rapport cmd_statut / client nu abonné une fois : ${(mediane(d.statut) / mediane(d.nu)).toFixed(2)}`)
console.log(`tableau de bord au repos : ${charges.avec}`)
console.log('les animations de la page arrêtées (le point de connexion ne pulse plus) :')
ligne('cmd_statut depuis la page', d.statutSans)
ligne('aller-retour du canal de la page seul', d.canalSans)
ligne('client nu : échange statut, abonnement avant chaque écriture', d.nuAbonneSans)
console.log(`rapport cmd_statut / client nu abonné à chaque écriture : ${(mediane(d.statutSans) / mediane(d.nuAbonneSans)).toFixed(2)}`)
console.log(`tableau de bord au repos : ${charges.sans}`)
