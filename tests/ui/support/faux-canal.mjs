// A scripted stand-in for the window's QWebChannel, put into the page before its scripts run. It records
// every call; the test answers each one when it chooses, or sets answers to give at once.

// Runs inside the page (serialised by page.addInitScript).
function installerFauxCanal() {
  const ecouteurs = []
  const avancees = []
  const faux = {
    appels: [], // { callId, name, args }
    // command name → { ok, payload }, answered as soon as called; the window takes the files a print
    // attaches to its PDF without a word.
    reponsesAuto: { 'plugin:rapport|joindre': { ok: true, payload: 'null' } },
    repondre(callId, ok, payload) {
      for (const f of ecouteurs) f(callId, ok, payload)
    },
    avancer(operation, lus, total) {
      for (const f of avancees) f(operation, lus, total)
    },
  }
  const bridge = {
    invoke(callId, name, payloadJson) {
      faux.appels.push({ callId, name, args: JSON.parse(payloadJson) })
      const auto = faux.reponsesAuto[name]
      if (auto) setTimeout(() => faux.repondre(callId, auto.ok, auto.payload), 0)
    },
    invokeBytes(callId, name, base64) {
      faux.appels.push({ callId, name, base64 })
    },
    answered: { connect: (f) => ecouteurs.push(f) },
    progressed: { connect: (f) => avancees.push(f) },
  }
  window.__faux = faux
  window.qt = { webChannelTransport: {} }
  window.QWebChannel = function QWebChannel(transport, pret) {
    setTimeout(() => pret({ objects: { bridge } }), 0)
  }
}

export async function installer(page) {
  await page.addInitScript(installerFauxCanal)
}

/** The calls the page has made so far. */
export function appels(page) {
  return page.evaluate(() => window.__faux.appels.map((a) => ({ ...a })))
}

/** Waits for the n-th call (from 1) of a command and gives its call number. */
export async function attendreAppel(page, name, n = 1) {
  const poignee = await page.waitForFunction(
    ([nom, rang]) => window.__faux.appels.filter((a) => a.name === nom)[rang - 1]?.callId,
    [name, n],
  )
  return poignee.jsonValue()
}

export function reussir(page, callId, valeur) {
  return page.evaluate(([id, json]) => window.__faux.repondre(id, true, json), [callId, JSON.stringify(valeur)])
}

export function echouer(page, callId, texte) {
  return page.evaluate(([id, t]) => window.__faux.repondre(id, false, t), [callId, texte])
}

/** Answers to give at once: { cmd_version: { valeur } } or { cmd_statut: { erreur: 'texte' } }. */
export function reponsesAuto(page, table) {
  const brut = Object.fromEntries(
    Object.entries(table).map(([nom, r]) => [
      nom,
      'erreur' in r ? { ok: false, payload: r.erreur } : { ok: true, payload: JSON.stringify(r.valeur) },
    ]),
  )
  return page.evaluate((t) => Object.assign(window.__faux.reponsesAuto, t), brut)
}

/** The window says it has read `lus` of the `total` files of `operation` ('plugin:rapports|ouvrir'…). */
export function avancer(page, operation, lus, total) {
  return page.evaluate(([o, l, t]) => window.__faux.avancer(o, l, t), [operation, lus, total])
}
