// Run in the virtual machine by ./pile: the application and the bare Qt Bluetooth client on hci0,
// the station served through BlueZ on hci1 (tests/realstack). Figures only, no assertion.
import { spawn } from 'node:child_process'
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
const d = { lancement: [], recherche: [], carteLigne: [], historique: [], statut: [], version: [], canal: [], nu: [], nuAbonne: [] }
let app
try {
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
    for (let i = 0; i < TOURS; i++) {
      d.nu.push(await nu.tour('statut'))
      d.statut.push(await page.evaluer(appel('cmd_statut')))
      d.version.push(await page.evaluer(appel('cmd_version')))
      d.canal.push(await page.evaluer(appel('cmd_aucune')))
      d.nuAbonne.push(await nu.tour('abonne statut'))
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
