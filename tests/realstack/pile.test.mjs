// The application on the Linux kernel's Bluetooth stack and bluetoothd, in the virtual machine of
// tests/realstack/machine: a station served through BlueZ's own GATT server on hci1, the
// application in a real window on hci0. The main path, a report equal to the simulated stack's,
// then the faults a real link meets, each with the window on screen.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { execFileSync } from 'node:child_process'
import {
  RACINE, accepterImpression, attendre, capturer, demarrerApplication, demarrerStations, demarrerXvfb,
  dossierTemporaire, fenetres, pdfsDans,
} from '../e2e/pilote.mjs'
import {
  BUS_SYSTEME, alimenter, couperLien, dansLaMachine, demarrerBorne, ecouterFff3, proprieteAdaptateur,
  remettreControleurs, retirerControleurs, scenarioALAdresse, servi,
} from './pile.mjs'

const BINAIRE = process.env.ZELVO_APPLICATION
const SORTIE = process.env.ZELVO_PILE_SORTIE ?? join(RACINE, 'build/realstack-output')
const TITRE = 'Zelvo Zoza rapport'
const ATTENTE = 60000
// Each case within its own bound: one that hangs fails alone.
const CAS = { timeout: 300000 }

// The page's texts for a station lost and a session left without its station (ui/src/textes.js).
const { TEXTES } = await import(join(RACINE, 'ui/src/textes.js'))

describe('the application on the real Bluetooth stack', { timeout: 1500000 }, () => {
  let dossier, scenario, xvfb, app, page, borne, attendu, adresseOrdinateur

  // The application in `ici` (its home and the folder its print dialog saves into).
  async function lancerApplication(bus, ici = dossier) {
    app = await demarrerApplication({ binaire: BINAIRE, display: xvfb.display, bus, dossier: ici })
    app.dossier = ici
    page = app.cdp
    await page.attendre(`document.querySelector('.btn-main') !== null && typeof window.invoke === 'function'`,
      'la page affichée', ATTENTE)
  }

  // The window answers: a built-in operation of the window, on its own thread, while a command waits.
  const fenetreRepond = async () => assert.equal(await page.evaluer(`window.invoke('plugin:window|title')`), TITRE)

  // Polls the page until `expression` holds, the window answering at each poll.
  async function attendrePage(expression, quoi, limite = ATTENTE) {
    return attendre(async () => {
      await fenetreRepond()
      return page.evaluer(expression)
    }, quoi, limite)
  }

  const texteEtat = () => page.evaluer(`document.querySelector('.status-card strong')?.textContent.trim()`)
  const classesIndicateur = () => page.evaluer(`document.querySelector('.status-indicator').className`)
  const toast = () => page.evaluer(`document.querySelector('.toast.error')?.textContent ?? ''`)
  const lignes = () => page.evaluer(`document.querySelectorAll('.history-item').length`)
  const texteVersion = () => page.evaluer(`document.querySelector('.version-tag').textContent.trim()`)

  async function rechercher() {
    await page.evaluer(`document.querySelector('.btn-main').click()`)
    await attendrePage(`document.querySelector('.btn-main').getAttribute('aria-busy') !== 'true'
      && [...document.querySelectorAll('.borne-card')].some((c) => c.textContent.includes('${borne.adresse}'))`,
    'la carte de la borne')
  }

  // A click on the station's card, then the dashboard complete: versions, status and every session.
  async function connecter() {
    await page.evaluer(`[...document.querySelectorAll('.borne-card')].find((c) => c.textContent.includes('${borne.adresse}')).click()`)
    await attendrePage(`document.querySelector('.view-dashboard') !== null`, 'le tableau de bord')
    await attendrePage(`document.querySelector('.version-tag').textContent.includes(${JSON.stringify(attendu.version.version_hard)})`, 'les versions')
    await attendrePage(`document.querySelector('.status-indicator.state-${attendu.statut.etat_charge}') !== null`, 'le statut')
    await page.evaluer(`document.querySelector('.filter-pills button').click()`)
    await attendrePage(`document.querySelectorAll('.history-item').length === ${attendu.historique.entrees.length}`, 'toutes les sessions')
  }

  // What the dashboard shows is what the station said, nothing else: its versions, or that they are
  // unknown when they could not be read.
  async function afficheCeQueDitLaBorne({ versionsLues = true } = {}) {
    assert.equal(await texteVersion(),
      versionsLues ? `FW: ${attendu.version.version_soft} | HW: ${attendu.version.version_hard}` : TEXTES.versionsInconnues)
    const n = await lignes()
    assert.ok(n === 0 || n === attendu.historique.entrees.length, `${n} rows`)
  }

  async function quitter() {
    await page.evaluer(`document.querySelector('.btn-logout').click()`)
    await attendrePage(`document.querySelector('.view-scan') !== null`, 'le sélecteur de bornes')
  }

  // After a fault, an action: the page names the station, says what happened and what to do, and the
  // header no longer shows a healthy station.
  async function actualiserSansBorne(quoi, { versionsLues = true } = {}) {
    // The page writes each failed status read to its console: counted, so that a message already shown
    // (by the connection's reads) is not taken for this refresh's.
    const avant = await page.evaluer(`(() => {
      if (window.__echecsStatut === undefined) {
        window.__echecsStatut = 0
        const ecrire = console.error
        console.error = (...a) => {
          if (String(a[0]).startsWith('cmd_statut')) window.__echecsStatut++
          ecrire(...a)
        }
      }
      return window.__echecsStatut
    })()`)
    await page.evaluer(`document.querySelector('.btn-refresh').click()`)
    const message = await attendrePage(`(() => { const t = document.querySelector('.toast.error')?.textContent ?? '';
      return window.__echecsStatut > ${avant} && t.includes(${JSON.stringify(attendu.name)}) ? t : '' })()`,
    `le message de la borne perdue (${quoi})`)
    const [debut, fin] = TEXTES.bornePerdue(attendu.name, '\u0000').split('\u0000')
    assert.ok(message.startsWith(`⚠️ ${debut}`) && message.endsWith(fin) && message.length > debut.length + fin.length + 3, message)
    assert.equal(await texteEtat(), TEXTES.borneInjoignable)
    assert.doesNotMatch(await classesIndicateur(), /state-/)
    assert.equal(await page.evaluer(`document.querySelector('.connection-status .pulse')`), null)
    await afficheCeQueDitLaBorne({ versionsLues })
    console.log(`# ${quoi} : ${message}`)
    return message
  }

  // Each fault starts from a healthy connection: a case that failed leaves none behind it.
  async function depart() {
    if (!(await page.evaluer(`document.querySelector('.view-dashboard') !== null`))) {
      await rechercher()
      await connecter()
    }
    if ((await toast()) === '' && (await texteEtat()) === TEXTES.fonctionnementOptimal) return
    await quitterPuisReconnecter()
  }

  // Leaving works without the station, and the same station connects again without a restart.
  async function quitterPuisReconnecter() {
    await quitter()
    await rechercher()
    await connecter()
    assert.equal(await texteEtat(), TEXTES.fonctionnementOptimal)
    await afficheCeQueDitLaBorne()
  }

  async function imprimerTout(nom) {
    await page.evaluer(`(() => {
      const i = document.querySelector('.price-input-wrapper input')
      i.value = '0.25'
      i.dispatchEvent(new Event('input', { bubbles: true }))
      document.querySelector('.filter-pills button').click()
    })()`)
    const avant = new Set(pdfsDans(app.dossier))
    await page.evaluer(`setTimeout(() => document.querySelector('.btn-export').click(), 0)`)
    await accepterImpression(xvfb.display, app.proc.pid, TITRE)
    const pdf = await attendre(() => pdfsDans(app.dossier).find((f) => !avant.has(f)), 'le rapport PDF', ATTENTE)
    await attendre(() => {
      try {
        return execFileSync('pdfdetach', ['-list', pdf]).toString().includes('rapport.json')
      } catch {
        return false
      }
    }, 'le PDF écrit', ATTENTE)
    const extraits = join(dossier, nom)
    mkdirSync(extraits, { recursive: true })
    execFileSync('pdfdetach', ['-saveall', '-o', extraits, pdf])
    copyFileSync(pdf, join(SORTIE, `${nom}.pdf`))
    return {
      json: JSON.parse(readFileSync(join(extraits, 'rapport.json'), 'utf8')),
      csv: readFileSync(join(extraits, 'sessions.csv'), 'utf8'),
    }
  }

  before(async () => {
    assert.ok(dansLaMachine(), 'this layer runs inside tests/realstack/machine')
    assert.ok(BINAIRE && existsSync(BINAIRE), `ZELVO_APPLICATION must name the built application (${BINAIRE})`)
    mkdirSync(SORTIE, { recursive: true })
    dossier = dossierTemporaire('zelvo-pile-')
    // The station at hci1's own address: the simulated stations draw a station's sessions from its
    // address, and the simulated stack's report is made of the same scenario.
    scenario = scenarioALAdresse(join(RACINE, 'tests/realstack/borne.json'), proprieteAdaptateur('hci1', 'Address'),
      join(dossier, 'borne.json'))
    attendu = servi(scenario)
    adresseOrdinateur = proprieteAdaptateur('hci0', 'Address')
    borne = await demarrerBorne(scenario)
    xvfb = await demarrerXvfb()
    await lancerApplication(BUS_SYSTEME)
  })

  after(async () => {
    await app?.arreter()
    await borne?.arreter()
    await xvfb?.arreter()
  })

  test('the search finds the station served by BlueZ, its unknown strength shown as none', CAS, async () => {
    await rechercher()
    const carte = await page.evaluer(`(() => { const c = [...document.querySelectorAll('.borne-card')]
      .find((c) => c.textContent.includes('${borne.adresse}'))
      return { nom: c.querySelector('.borne-nom').textContent, rssi: c.querySelector('.borne-rssi').textContent,
        couleur: getComputedStyle(c.querySelector('.borne-rssi')).color } })()`)
    assert.equal(carte.nom, attendu.name)
    // btvirt reports 127, HCI's "not available", in every advertising report.
    assert.equal(carte.rssi, ' dBm ')
    assert.equal(carte.couleur, 'rgb(134, 134, 134)')
  })

  test('connecting: the status is shown as being read, then the station\'s status, versions, clock and 255 sessions', CAS, async () => {
    // Every text the status line and the version tag show from the click on, in order.
    await page.evaluer(`(() => {
      window.__vus = []
      const noter = () => {
        const etat = document.querySelector('.status-card strong')?.textContent.trim()
        const version = document.querySelector('.version-tag')?.textContent.trim()
        const dernier = window.__vus.at(-1)
        if (etat !== undefined && (!dernier || dernier.etat !== etat || dernier.version !== version)) window.__vus.push({ etat, version })
      }
      new MutationObserver(noter).observe(document.body, { subtree: true, childList: true, characterData: true })
    })()`)
    const avant = borne.requetes().length
    await connecter()
    const vus = await page.evaluer(`window.__vus`)
    const premier = vus.findIndex((v) => v.etat === TEXTES.fonctionnementOptimal)
    assert.ok(premier >= 0, JSON.stringify(vus))
    for (const v of vus.slice(0, premier)) assert.equal(v.etat, TEXTES.lectureEtat, JSON.stringify(vus))
    assert.ok(!vus.some((v) => v.version === 'FW:  | HW:' || v.version === 'FW: | HW:'), JSON.stringify(vus))
    await afficheCeQueDitLaBorne()

    // The clock was set at the connection, to the computer's local time.
    const horloge = borne.requetes().slice(avant).find((r) => r.code === 0x15)
    assert.ok(horloge, 'clock request')
    const octets = horloge.hex.split(' ').map((h) => parseInt(h, 16)).slice(3, 10)
    const ms = octets[0] | (octets[1] << 8)
    const envoye = new Date(2000 + (octets[6] & 0x7f), (octets[5] & 0x0f) - 1, octets[4] & 0x1f, octets[3] & 0x1f,
      octets[2] & 0x3f, Math.floor(ms / 1000))
    assert.ok(Math.abs(Date.now() - envoye.getTime()) < 120000, `clock sent ${envoye}`)

    const total = attendu.historique.entrees.reduce((s, e) => s + e.energie, 0)
    assert.equal(await page.evaluer(`document.querySelector('.print-total-item .total-value').textContent.trim()`),
      `${total.toFixed(2)} kWh`)
    capturer(xvfb.display, fenetres(xvfb.display, app.proc.pid).find((f) => f.nom === TITRE).id,
      join(SORTIE, 'tableau-de-bord.png'))
  })

  test('the refresh reads the status again; leaving and connecting again', CAS, async () => {
    const avant = borne.requetes().length
    await page.evaluer(`document.querySelector('.btn-refresh').click()`)
    await attendre(() => borne.requetes().slice(avant).some((r) => r.code === 0x0f), 'la lecture du statut')
    await attendrePage(`document.querySelector('.status-indicator.state-${attendu.statut.etat_charge}') !== null`, 'le statut')
    assert.equal(await texteEtat(), TEXTES.fonctionnementOptimal)
    assert.equal(await toast(), '')
    await quitterPuisReconnecter()
  })

  test('a report printed from the real stack equals, figure for figure, the same station\'s on the simulated stack', CAS, async () => {
    const reel = await imprimerTout('rapport-pile-reelle')
    assert.equal(reel.json.borne.adresse, borne.adresse)
    assert.equal(reel.json.sessions.length, attendu.historique.entrees.length)

    // The same scenario on the simulated stations, at the same address, through the same window.
    await app.arreter()
    const stations = await demarrerStations(scenario, dossier)
    try {
      // A folder of its own: the print dialog offers the same file name.
      await lancerApplication(stations.env, dossierTemporaire('zelvo-pile-simulee-'))
      await rechercher()
      await connecter()
      const simule = await imprimerTout('rapport-pile-simulee')
      assert.deepEqual(reel.json, simule.json)
      assert.equal(reel.csv, simule.csv)
    } finally {
      await app.arreter()
      await stations.arreter()
      await lancerApplication(BUS_SYSTEME)
    }
    await rechercher()
    await connecter()
  })

  test('the station\'s process killed while connected, then a refresh', CAS, async () => {
    await depart()
    await borne.tuer()
    // Its service withdrawn by BlueZ: said as such, not as a characteristic without a descriptor.
    assert.doesNotMatch(await actualiserSansBorne('processus de la borne tué'), /CCCD/)
    borne = await demarrerBorne(scenario)
    await quitterPuisReconnecter()
  })

  test('the station\'s process restarted while connected: the next refresh is answered', CAS, async () => {
    await depart()
    await borne.tuer()
    // The station back says it is idle (charging before): the page shows its answer, not the one
    // it already had.
    const desc = JSON.parse(readFileSync(scenario, 'utf8'))
    desc.peripherals[0].status.etat_charge = 0
    const relancee = join(dossier, 'borne-relancee.json')
    writeFileSync(relancee, JSON.stringify(desc))
    borne = await demarrerBorne(relancee)
    const avant = borne.requetes().length
    await page.evaluer(`document.querySelector('.btn-refresh').click()`)
    await attendrePage(`document.querySelector('.toast.error')?.textContent || document.querySelector('.status-indicator.state-0') !== null`,
      'la réponse ou le message', ATTENTE)
    assert.ok(borne.requetes().slice(avant).some((r) => r.code === 0x0f), 'the restarted station received the status request')
    assert.equal(await toast(), '')
    assert.equal(await texteEtat(), TEXTES.fonctionnementOptimal)
    await afficheCeQueDitLaBorne()
  })

  test('the station\'s controller powered off, then a refresh', CAS, async () => {
    await depart()
    alimenter('hci1', false)
    try {
      await actualiserSansBorne('contrôleur de la borne éteint')
    } finally {
      alimenter('hci1', true)
    }
    await attendre(() => proprieteAdaptateur('hci1', 'Powered') === 'true', 'hci1 rallumé')
    // A controller powered again has lost its advertisement and application: the station registers anew.
    await borne.arreter()
    borne = await demarrerBorne(scenario)
    await quitterPuisReconnecter()
  })

  test('the link dropped by the station\'s kernel (HCI Disconnect), then a refresh', CAS, async () => {
    await depart()
    couperLien(adresseOrdinateur)
    await actualiserSansBorne('lien coupé par le noyau')
    await quitterPuisReconnecter()
  })

  test('a notification of another characteristic before the answer: the answer is the one shown', CAS, async () => {
    await depart()
    const arreterEcoute = await ecouterFff3(borne.adresse)
    try {
      borne.ordonner({ faire: 'autre_caracteristique' })
      await attendre(() => borne.evenements.some((e) => e.evenement === 'fait' && e.faire === 'autre_caracteristique'), 'la borne prête')
      const avant = borne.evenements.length
      await page.evaluer(`document.querySelector('.btn-refresh').click()`)
      await attendre(() => borne.evenements.slice(avant).some((e) => e.evenement === 'notification' && e.uuid.startsWith('0000fff1')),
        'la réponse de la borne')
      assert.ok(borne.evenements.slice(avant).some((e) => e.evenement === 'notification' && e.uuid.startsWith('0000fff3')))
      await attendrePage(`document.querySelector('.status-indicator.state-${attendu.statut.etat_charge}') !== null`, 'le statut')
      assert.equal(await texteEtat(), TEXTES.fonctionnementOptimal)
      assert.equal(await toast(), '')
      await afficheCeQueDitLaBorne()
    } finally {
      borne.ordonner({ faire: 'normal' })
      await arreterEcoute()
    }
  })

  test('the controllers removed (btvirt ends), then a refresh; back, the station connects again', CAS, async () => {
    await depart()
    await retirerControleurs()
    await borne.tuer()
    await actualiserSansBorne('contrôleurs retirés')
    await remettreControleurs()
    borne = await demarrerBorne(scenario)
    adresseOrdinateur = proprieteAdaptateur('hci0', 'Address')
    await quitterPuisReconnecter()
  })

  test('answers longer than an MTU of 23, in the 20-byte notifications it carries: refused and said; the station connects again', CAS, async () => {
    await depart()
    await quitter()
    // The link keeps the MTU its two ends agreed: bluetoothd 5.66 on this kernel refuses an
    // ExchangeMTU under 48 (the options of its listening socket). The station cuts its answers as
    // one whose MTU is 23 must: the clock's answer fits, the status, versions and history do not.
    borne.ordonner({ faire: 'decouper', octets: 20 })
    await attendre(() => borne.evenements.some((e) => e.evenement === 'fait' && e.faire === 'decouper'), 'la borne prête')
    try {
      await rechercher()
      await page.evaluer(`[...document.querySelectorAll('.borne-card')].find((c) => c.textContent.includes('${borne.adresse}')).click()`)
      await attendrePage(`document.querySelector('.view-dashboard') !== null`, 'le tableau de bord')
      await attendrePage(`document.querySelector('.toast.error') !== null && !document.querySelector('.history-loading')
        && document.querySelector('.status-card strong').textContent.trim() !== ${JSON.stringify(TEXTES.lectureEtat)}
        && document.querySelector('.version-tag').textContent.trim() !== ${JSON.stringify(TEXTES.lectureVersions)}`, 'les lectures finies')
      assert.ok(borne.requetes().some((r) => r.code === 0x17), 'history request')
      // Nothing the station did not say: no session, no version, no status, and the station named.
      assert.equal(await lignes(), 0)
      assert.equal(await texteVersion(), TEXTES.versionsInconnues)
      assert.equal(await texteEtat(), TEXTES.borneInjoignable)
      assert.doesNotMatch(await classesIndicateur(), /state-/)
      assert.ok((await toast()).includes(attendu.name), await toast())
      await actualiserSansBorne('réponses plus longues que le MTU', { versionsLues: false })
    } finally {
      borne.ordonner({ faire: 'normal' })
    }
    await quitterPuisReconnecter()
  })
})
