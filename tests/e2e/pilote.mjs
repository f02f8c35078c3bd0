// Drives the real application as a user would: simulated stations on a private D-Bus, a real
// window under Xvfb, and the page reached through Qt WebEngine's remote debugging (DevTools
// protocol). Shared by the end-to-end tests and the demo.
import { spawn, execFileSync } from 'node:child_process'
import { existsSync, mkdtempSync, readFileSync, readdirSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join, dirname, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

export const RACINE = resolve(dirname(fileURLToPath(import.meta.url)), '../..')

const pause = (ms) => new Promise((r) => setTimeout(r, ms))

// Polls `essai` until it gives a truthy value; fails with `quoi` after `limite` ms.
export async function attendre(essai, quoi, limite = 30000) {
  const fin = Date.now() + limite
  let dernier
  for (;;) {
    try {
      dernier = await essai()
      if (dernier) return dernier
    } catch (e) {
      dernier = e
    }
    if (Date.now() > fin) throw new Error(`attente dépassée : ${quoi} (${dernier?.message ?? dernier})`)
    await pause(100)
  }
}

function portLibre() {
  return new Promise((ok, ko) => {
    const s = createServer()
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address()
      s.close(() => ok(port))
    })
    s.on('error', ko)
  })
}

function arreter(proc) {
  return new Promise((ok) => {
    if (!proc || proc.exitCode !== null || proc.signalCode !== null) return ok()
    proc.once('exit', () => ok())
    proc.kill('SIGTERM')
    setTimeout(() => proc.kill('SIGKILL'), 5000).unref()
  })
}

// The simulated stations: scripts/stations with a scenario; returns the bus variables.
export async function demarrerStations(scenario, dossier) {
  const envFichier = join(dossier, 'stations.env')
  const journalFichier = join(dossier, 'stations.journal')
  const proc = spawn('bash', [join(RACINE, 'scripts/stations'), '--env-file', envFichier,
    '--log', journalFichier, scenario], { stdio: ['ignore', 'ignore', 'inherit'] })
  await attendre(() => existsSync(envFichier) || (proc.exitCode !== null && Promise.reject(new Error('arrêtées'))),
    'les bornes simulées', 30000)
  const env = {}
  for (const ligne of readFileSync(envFichier, 'utf8').split('\n')) {
    const m = /^export ([A-Z_]+)=(.*)$/.exec(ligne)
    if (m) env[m[1]] = m[2]
  }
  return {
    env,
    journal: () => readFileSync(journalFichier, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)),
    servi: () => JSON.parse(execFileSync('/usr/bin/python3', [join(RACINE, 'tools/simulator/dump.py'), scenario])),
    arreter: () => arreter(proc),
  }
}

// A private X display. -noreset: a display left with no client resets itself and drops a client
// whose connection it has just accepted; the application is started more than once on one display
// (benches), and xdotool comes and goes.
export async function demarrerXvfb() {
  const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x900x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] })
  const numero = await new Promise((ok, ko) => {
    let texte = ''
    proc.stdio[3].on('data', (d) => {
      texte += d
      if (texte.includes('\n')) ok(texte.trim())
    })
    proc.once('exit', () => ko(new Error('Xvfb ne démarre pas')))
  })
  return { display: `:${numero}`, arreter: () => arreter(proc) }
}

// The users' desktops are French: a LANG whose locale is not generated would silently run the
// application in "C", where numbers read and write as they do everywhere else.
const LOCALE_UTILISATEURS = 'fr_FR.UTF-8'
function verifierLocale() {
  const generees = execFileSync('locale', ['-a'], { encoding: 'utf8' }).split('\n')
  if (!generees.some((l) => /^fr_FR\.utf-?8$/i.test(l.trim()))) {
    throw new Error(`la locale ${LOCALE_UTILISATEURS} n'est pas générée : lancer scripts/setup`)
  }
}

// The application, with only launcher-side variables: the display, the bus, Qt WebEngine's
// sandbox and GPU switches for root under Xvfb, and its remote debugging port. The locale is the
// users' through LANG alone: no LC_* variable overrides it.
export async function demarrerApplication({ binaire, display, bus, dossier }) {
  verifierLocale()
  const port = await portLibre()
  const trace = []
  const proc = spawn(binaire, [], {
    cwd: dossier,
    env: {
      PATH: process.env.PATH,
      HOME: dossier,
      // A French desktop by default; ESSAI_LANG=C runs the same path on one that is not.
      LANG: process.env.ESSAI_LANG ?? LOCALE_UTILISATEURS,
      DISPLAY: display,
      XDG_RUNTIME_DIR: dossier,
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu',
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
      ...bus,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  })
  proc.stdout.setEncoding('utf8')
  proc.stdout.on('data', (d) => trace.push(...d.split('\n').filter(Boolean)))
  proc.stderr.on('data', () => {})
  const cdp = await Cdp.connecter(port, proc)
  return { proc, cdp, trace, arreter: async () => { cdp.fermer(); await arreter(proc) } }
}

// A minimal DevTools protocol client: evaluate script in the page and wait for conditions.
export class Cdp {
  static async connecter(port, proc) {
    const cible = await attendre(async () => {
      if (proc.exitCode !== null) throw new Error(`l'application s'est arrêtée (${proc.exitCode})`)
      const liste = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json()
      return liste.find((c) => c.type === 'page' && c.webSocketDebuggerUrl)
    }, 'la page de l\'application', 60000)
    const ws = new WebSocket(cible.webSocketDebuggerUrl)
    await new Promise((ok, ko) => { ws.onopen = ok; ws.onerror = ko })
    return new Cdp(ws)
  }

  constructor(ws) {
    this.ws = ws
    this.suivant = 1
    this.attente = new Map()
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data)
      const a = this.attente.get(msg.id)
      if (!a) return
      this.attente.delete(msg.id)
      if (msg.error) a.ko(new Error(msg.error.message))
      else a.ok(msg.result)
    }
  }

  envoyer(method, params = {}) {
    const id = this.suivant++
    this.ws.send(JSON.stringify({ id, method, params }))
    return new Promise((ok, ko) => this.attente.set(id, { ok, ko }))
  }

  // Runs an expression in the page; awaits a promise it returns; gives back its JSON value.
  async evaluer(expression) {
    const r = await this.envoyer('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true })
    if (r.exceptionDetails) {
      throw new Error(r.exceptionDetails.exception?.description ?? r.exceptionDetails.text)
    }
    return r.result.value
  }

  attendre(expression, quoi, limite) {
    return attendre(() => this.evaluer(expression), quoi, limite)
  }

  fermer() {
    try { this.ws.close() } catch { /* already closed */ }
  }
}

// Top-level windows of a process on the display, by name.
export function fenetres(display, pid) {
  try {
    const ids = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid), '--name', '.*'],
      { env: { ...process.env, DISPLAY: display } }).toString().trim().split('\n').filter(Boolean)
    return ids.map((id) => ({
      id,
      nom: execFileSync('xdotool', ['getwindowname', id], { env: { ...process.env, DISPLAY: display } }).toString().trim(),
    }))
  } catch {
    return []
  }
}

export function capturer(display, fenetre, fichier) {
  execFileSync('/usr/bin/import', ['-window', fenetre, fichier], { env: { ...process.env, DISPLAY: display } })
}

// The print dialog: a named top-level window of the application other than its main window.
export function dialogueImpression(display, pid, titreFenetre) {
  return fenetres(display, pid).find((f) => f.nom && f.nom !== titreFenetre)
}

// Accepts the system print dialog (print to file is the only printer here): focus it, press Enter.
export async function accepterImpression(display, pid, titreFenetre) {
  const dialogue = await attendre(() => dialogueImpression(display, pid, titreFenetre),
    'la fenêtre d\'impression', 30000)
  const env = { ...process.env, DISPLAY: display }
  // `windowfocus --sync` waits for the focus without end when the display drops the request (a dialog
  // just mapped, no window manager): asked again after a few seconds.
  for (let essai = 1; ; essai++) {
    try {
      execFileSync('xdotool', ['windowfocus', '--sync', dialogue.id], { env, timeout: 5000 })
      break
    } catch (erreur) {
      if (essai === 3) throw new Error(`la fenêtre « ${titre} » ne prend pas le focus : ${erreur.message}`)
    }
  }
  execFileSync('xdotool', ['key', '--clearmodifiers', 'Return'], { env })
  return dialogue
}

// A file dialog of Qt's own (not the desktop's) found by its title: types the full path into its
// file name field and presses Enter.
async function saisirDansDialogue(display, pid, titre, chemin) {
  const dialogue = await attendre(() => fenetres(display, pid).find((f) => f.nom === titre),
    `la fenêtre « ${titre} »`, 30000)
  const env = { ...process.env, DISPLAY: display }
  execFileSync('xdotool', ['windowfocus', '--sync', dialogue.id], { env })
  execFileSync('xdotool', ['key', '--clearmodifiers', 'ctrl+a'], { env })
  execFileSync('xdotool', ['type', '--clearmodifiers', '--delay', '10', chemin], { env })
  execFileSync('xdotool', ['key', '--clearmodifiers', 'Return'], { env })
  return dialogue
}

// The save dialog of a file the page saves: "Enregistrer le fichier CSV", or for the report's
// settings "Enregistrer les réglages".
export function accepterEnregistrement(display, pid, chemin, titre = 'Enregistrer le fichier CSV') {
  return saisirDansDialogue(display, pid, titre, chemin)
}

// The dialog of "Ouvrir des réglages…": a settings file or a report PDF.
export function accepterOuverture(display, pid, chemin) {
  return saisirDansDialogue(display, pid, 'Ouvrir des réglages', chemin)
}

// The dialog of "Ajouter des rapports précédents…": one report PDF (or rapport.json) typed in.
export function accepterRapports(display, pid, chemin) {
  return saisirDansDialogue(display, pid, 'Ajouter des rapports précédents', chemin)
}

// The dialog of "Ajouter des rapports…" (received reports): the folder typed in first, then several of
// its files at once, as quoted names.
export async function accepterRecus(display, pid, dossier, noms) {
  await saisirDansDialogue(display, pid, 'Ajouter des rapports reçus', `${dossier}/`)
  await saisirDansDialogue(display, pid, 'Ajouter des rapports reçus', noms.map((n) => `"${n}"`).join(' '))
}

// The dialog of "Ouvrir un calendrier Tempo…": RTE's calendar, or a spreadsheet's CSV.
export function accepterOuvertureCalendrier(display, pid, chemin) {
  return saisirDansDialogue(display, pid, 'Ouvrir un calendrier Tempo', chemin)
}

export function pdfsDans(dossier) {
  return readdirSync(dossier).filter((f) => f.endsWith('.pdf')).map((f) => join(dossier, f))
}

export function texteDuPdf(fichier) {
  return execFileSync('pdftotext', ['-layout', fichier, '-']).toString()
}

export function dossierTemporaire(prefixe) {
  return mkdtempSync(join(tmpdir(), prefixe))
}
