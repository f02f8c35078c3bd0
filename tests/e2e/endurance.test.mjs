// Soak: a thousand station calls from the page, several in flight at once, against a station whose
// answers a seeded share of faults drops, delays or garbles, and a share of whose history pages
// come past the 2 s wait, to be met by later exchanges. Every call gets exactly one answer (a
// value the station serves or a French error text), the station never sees a request written while
// the one before is still waiting, the window keeps answering meanwhile, and once the faults stop
// the same station still answers. Its figures are printed and written to E2E_OUTPUT/endurance.json,
// the station's log beside them.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import {
  RACINE, attendre, demarrerApplication, demarrerStations, demarrerXvfb, dossierTemporaire,
} from './pilote.mjs'

const BINAIRE = process.env.ZELVO_APPLICATION
const SORTIE = process.env.E2E_OUTPUT ?? join(RACINE, 'build/e2e-output')
const SCENARIO = join(RACINE, 'tools/simulator/scenarios/soak.json')
const FAUTES = JSON.parse(readFileSync(SCENARIO, 'utf8')).peripherals[0].faults.random_faults
const TITRE = 'Zelvo Zoza rapport'
const BORNE = '0A:1B:2C:3D:4E:5F'
const APPELS = 1000
const EN_VOL = 4 // calls the page keeps in flight at once
// The mix, repeated: per ten calls, three status reads, two of each of version, clock and link
// test, one history (two pages, so two exchanges).
const CYCLE = ['cmd_statut', 'cmd_version', 'cmd_sync_heure', 'cmd_statut', 'cmd_test_bluetooth',
  'cmd_historique', 'cmd_statut', 'cmd_version', 'cmd_sync_heure', 'cmd_test_bluetooth']
const NOMS = Array.from({ length: APPELS }, (_, i) => CYCLE[i % CYCLE.length])
const DELAI_REPONSE = 2 // s, the exchange's wait for an answer
// The station logs a request a little after the application started its wait (the write goes
// through D-Bus): an exchange that got nothing may end that much before 2 s of the log's clock.
const MARGE_ECRITURE = 0.5 // s
const SANS_PROGRES = 60000 // ms without any call ending or the window answering: stuck (a guard, not a measure)

// `promesse`, or a failure saying `quoi` if it has not settled after `limite` ms.
function avecLimite(promesse, limite, quoi) {
  let minuteur
  const garde = new Promise((_, ko) => { minuteur = setTimeout(() => ko(new Error(quoi)), limite) })
  return Promise.race([promesse, garde]).finally(() => clearTimeout(minuteur))
}

// The texts a station command fails with when the station answers late, wrongly or not at all.
const TEXTES_ERREUR = [
  /^Timeout : pas de réponse de la borne$/,
  /^Pas de données reçues$/,
  /^Trame invalide$/,
  /^Trame de réponse invalide$/,
  /^Réponse sync heure invalide$/,
  /^Trame historique invalide \(index_depart=\d+\)$/,
  /^Réponse historique trop courte$/,
  /^Mauvaise réponse CMD: 0x[0-9A-F]{2}$/,
  /^Mauvaise CMD réponse: 0x[0-9A-F]{2}$/,
  /^Données trop courtes : \d+ octets$/,
  /^Données version trop courtes : \d+ octets$/,
]

// Runs in the page: the calls through window.invoke, EN_VOL at a time; every answer the bridge
// delivers is counted by call number under the page's own handler, to see a call answered twice.
const LANCER = `(() => {
  const noms = ${JSON.stringify(NOMS)}
  const e = { resultats: [], enVol: 0, maxEnVol: 0, termines: 0, fini: false, reponsesPont: {} }
  window.__endurance = e
  const transport = qt.webChannelTransport
  const recevoir = transport.onmessage
  transport.onmessage = (message) => {
    try {
      const d = typeof message.data === 'string' ? JSON.parse(message.data) : message.data
      if (d.type === 1 && d.object === 'bridge' && Array.isArray(d.args) && d.args.length === 3) {
        e.reponsesPont[d.args[0]] = (e.reponsesPont[d.args[0]] ?? 0) + 1
      }
    } catch { /* not ours to judge */ }
    return recevoir.call(transport, message)
  }
  let suivant = 0
  const ouvrier = async () => {
    while (suivant < noms.length) {
      const i = suivant++
      const r = { nom: noms[i], reponses: 0 }
      e.resultats[i] = r
      e.enVol++
      e.maxEnVol = Math.max(e.maxEnVol, e.enVol)
      await window.invoke(noms[i]).then((v) => { r.reponses++; r.ok = true; r.valeur = v },
        (t) => { r.reponses++; r.ok = false; r.texte = t })
      e.enVol--
      e.termines++
    }
  }
  Promise.all(Array.from({ length: ${EN_VOL} }, ouvrier)).then(() => { e.fini = true })
  return true
})()`

// The window while calls are in flight: a plain expression, the next animation frame, and one of
// the window's own operations through the bridge. Only that each answers is checked.
const SONDER = `(async () => {
  const avant = window.__endurance.enVol
  const image = await new Promise((r) => requestAnimationFrame(() => r(true)))
  const titre = await window.invoke('plugin:window|title')
  return { avant, apres: window.__endurance.enVol, calcul: 6 * 7, image, titre }
})()`

const hex = (n) => `0x${n.toString(16).toUpperCase().padStart(2, '0')}`

// From the station's log: its requests in order, each with the fault drawn for it and the time of
// the first answer sent after it (with the number of the request that answer is for); then the
// pairs where a request came while the one before was still waiting (nothing answered yet and its
// 2 s not run).
function lireJournal(journal, adresse) {
  const requetes = []
  for (const l of journal) {
    if (l.address !== adresse) continue
    const derniere = requetes.at(-1)
    if (l.event === 'request') {
      requetes.push({ numero: requetes.length + 1, n: l.n, mono: l.mono, code: l.code, faute: null, reponse: null })
    } else if (l.event === 'random_fault' && derniere) derniere.faute = l
    else if (l.event === 'notify' && l.uuid.startsWith('0000fff1') && derniere && derniere.reponse === null) {
      derniere.reponse = l.mono
      derniere.codeReponse = parseInt(l.hex.split(' ')[2], 16)
      derniere.repondA = l.answers
    }
  }
  // Exchanges whose first answer was another request's (an earlier one's, sent late): the
  // exchange must not take it as its own.
  const etrangeres = requetes.filter((r) => r.reponse !== null && r.codeReponse !== r.code + 1)
    .map((r) => ({ requete: r.numero, code: hex(r.code), premiere_reponse: hex(r.codeReponse),
      apres_s: +(r.reponse - r.mono).toFixed(3), faute: r.faute?.kind ?? null }))
  const chevauchements = []
  let ecartMinSansReponse = null
  for (let i = 0; i + 1 < requetes.length; i++) {
    const r = requetes[i]
    const suivante = requetes[i + 1]
    const finAttente = r.mono + DELAI_REPONSE - MARGE_ECRITURE
    const fin = r.reponse === null ? finAttente : Math.min(r.reponse, finAttente)
    if (suivante.mono < fin) chevauchements.push({ requete: i + 1, code: r.code, mono: r.mono, suivante: suivante.mono })
    if (r.reponse === null) {
      const ecart = suivante.mono - r.mono
      if (ecartMinSansReponse === null || ecart < ecartMinSansReponse) ecartMinSansReponse = ecart
    }
  }
  // History pages whose first answer was an earlier history request's, sent late: the pages the
  // history command has to judge. (Request numbers restart at each connection: the soak has one.)
  const historiqueEnRetard = requetes.filter((r) => r.code === 0x17 && r.reponse !== null &&
    r.codeReponse === 0x18 && r.repondA !== r.n).length
  const fautes = {}
  for (const r of requetes) if (r.faute) fautes[r.faute.kind] = (fautes[r.faute.kind] ?? 0) + 1
  return { requetes, chevauchements, fautes, ecartMinSansReponse, etrangeres, historiqueEnRetard }
}

describe('a soak of station calls against a faulty station', { timeout: 900000 }, () => {
  let dossier, stations, xvfb, app, page, servi
  const chiffres = {}

  before(async () => {
    assert.ok(BINAIRE && existsSync(BINAIRE), `ZELVO_APPLICATION must name the built application (${BINAIRE})`)
    mkdirSync(SORTIE, { recursive: true })
    dossier = dossierTemporaire('zelvo-endurance-')
    stations = await demarrerStations(SCENARIO, dossier)
    servi = stations.servi().peripherals.find((p) => p.address === BORNE)
    xvfb = await demarrerXvfb()
    app = await demarrerApplication({ binaire: BINAIRE, display: xvfb.display, bus: stations.env, dossier })
    page = app.cdp
    await page.attendre(`document.querySelector('.btn-main') !== null && typeof window.invoke === 'function'`, 'la page affichée')
    assert.equal(await page.evaluer(`window.invoke('cmd_connecter', { borneId: '${BORNE}' })`), null)
  })

  after(async () => {
    await app?.arreter()
    await xvfb?.arreter()
    await stations?.arreter()
    writeFileSync(join(SORTIE, 'endurance.json'), JSON.stringify(chiffres, null, 2) + '\n')
    // The station's log stays beside the figures, to look into a finding.
    if (dossier && existsSync(join(dossier, 'stations.journal'))) {
      copyFileSync(join(dossier, 'stations.journal'), join(SORTIE, 'endurance-stations.journal'))
    }
    if (dossier) rmSync(dossier, { recursive: true, force: true })
  })

  test(`${APPELS} calls, ${EN_VOL} in flight: one answer each, no request overlapping, the window answering`, async (t) => {
    const debut = Date.now()
    await page.evaluer(LANCER)

    const sondes = []
    let termines = 0
    let progres = Date.now()
    for (;;) {
      const etat = await page.evaluer(`({ fini: window.__endurance.fini, termines: window.__endurance.termines })`)
      if (etat.fini) break
      if (etat.termines !== termines) [termines, progres] = [etat.termines, Date.now()]
      if (Date.now() - progres >= SANS_PROGRES) {
        const enAttente = await page.evaluer(`window.__endurance.resultats
          .map((r, i) => [i, r.nom, r.reponses]).filter(([, , n]) => n === 0)`)
        assert.fail(`no call ended for ${SANS_PROGRES / 1000} s (${termines} of ${APPELS} ended; ` +
          `waiting: ${JSON.stringify(enAttente)})`)
      }
      const s = await avecLimite(page.evaluer(SONDER), SANS_PROGRES, 'the window stopped answering')
      assert.deepEqual([s.calcul, s.image, s.titre], [42, true, TITRE])
      sondes.push(s)
      await new Promise((r) => setTimeout(r, 250))
    }
    const duree = (Date.now() - debut) / 1000
    const e = await page.evaluer(`(() => { const e = window.__endurance
      return { resultats: e.resultats, maxEnVol: e.maxEnVol, reponsesPont: e.reponsesPont } })()`)

    // Exactly one answer for each call, and the bridge never answered a call twice.
    assert.equal(e.resultats.length, APPELS)
    const sansUneReponse = e.resultats.map((r, i) => [i, r?.reponses]).filter(([, n]) => n !== 1)
    assert.deepEqual(sansUneReponse, [])
    const deuxFois = Object.entries(e.reponsesPont).filter(([, n]) => n !== 1)
    assert.deepEqual(deuxFois, [], 'call numbers answered more than once')
    assert.ok(Object.keys(e.reponsesPont).length >= APPELS, 'the bridge\'s answers were seen')

    // Each answer is what the station serves, or a French error text. A history keeps its
    // records in the order they came, and a page asked may be met by an earlier request's page
    // sent late (kept when it brings records not taken yet): the records are compared by index,
    // as the page shows them.
    const parIndex = (h) => ({ ...h, entrees: [...h.entrees].sort((a, b) => a.index - b.index) })
    const attendu = {
      cmd_statut: servi.statut, cmd_version: servi.version, cmd_historique: parIndex(servi.historique),
      cmd_sync_heure: true, cmd_test_bluetooth: true,
    }
    const comparable = (r) => (r.nom === 'cmd_historique' && Array.isArray(r.valeur?.entrees) ? parIndex(r.valeur) : r.valeur)
    const reponses = {}
    const fausses = []
    for (const [i, r] of e.resultats.entries()) {
      const cle = r.ok ? `${r.nom} : valeur` : `${r.nom} : ${r.texte}`
      reponses[cle] = (reponses[cle] ?? 0) + 1
      if (r.ok) {
        try { assert.deepEqual(comparable(r), attendu[r.nom]) } catch { fausses.push({ appel: i, nom: r.nom, valeur: r.valeur }) }
      } else if (typeof r.texte !== 'string' || !TEXTES_ERREUR.some((m) => m.test(r.texte))) {
        fausses.push({ appel: i, nom: r.nom, texte: r.texte })
      }
    }

    const journal = lireJournal(stations.journal(), BORNE)
    const enVolSondes = sondes.filter((s) => s.avant > 0 && s.apres > 0).length
    Object.assign(chiffres, {
      graine: FAUTES.seed,
      appels: APPELS,
      en_vol_max: e.maxEnVol,
      requetes_recues: journal.requetes.length,
      fautes_injectees: journal.fautes,
      reponses,
      reponses_fausses: fausses.reduce((n, f) => ({ ...n, [f.nom]: (n[f.nom] ?? 0) + 1 }), {}),
      chevauchements: journal.chevauchements.length,
      reponses_d_une_autre_requete_en_premier: journal.etrangeres.length,
      pages_historique_d_une_requete_precedente: journal.historiqueEnRetard,
      // as the application's trace tells them
      pages_historique_redemandees: app.trace.filter((l) => l.startsWith("⚠️ Page d'historique répétée")).length,
      ecart_min_sans_reponse_s: journal.ecartMinSansReponse,
      sondes_fenetre: sondes.length,
      sondes_pendant_appels: enVolSondes,
      duree_s: duree,
    })
    t.diagnostic(`endurance : ${JSON.stringify(chiffres)}`)
    for (const x of journal.etrangeres) t.diagnostic(`another request's answer first: ${JSON.stringify(x)}`)
    for (const x of fausses.slice(0, 10)) t.diagnostic(`wrong answer: ${JSON.stringify(x).slice(0, 400)}`)

    assert.deepEqual(journal.chevauchements, [], 'requests written while the one before was waiting')
    assert.equal(e.maxEnVol, EN_VOL)
    assert.ok(journal.requetes.length > APPELS, 'the station received the calls\' requests')
    for (const genre of ['drop', 'delay', 'garble', 'late']) assert.ok(journal.fautes[genre] > 0, `some ${genre} faults`)
    assert.ok(enVolSondes > 0, 'the window answered while calls were in flight')
    assert.equal(fausses.length, 0, `${fausses.length} answers neither served values nor French error texts`)
  })

  test('once the faults stop, the same station answers its status', async () => {
    // The scenario's faults hit only its first requests: fewer than the soak wrote.
    const ecrites = stations.journal().filter((l) => l.event === 'request' && l.address === BORNE).length
    assert.ok(ecrites >= FAUTES.requests, `${ecrites} requests written, faults for ${FAUTES.requests}`)
    assert.deepEqual(await page.evaluer(`window.invoke('cmd_statut')`), servi.statut)
    const avant = stations.journal().length
    assert.equal(await page.evaluer(`window.invoke('cmd_deconnecter')`), null)
    await attendre(() => stations.journal().slice(avant).some((l) => l.event === 'disconnect' && l.reason === 'request'),
      'la déconnexion reçue par la borne')
  })
})
