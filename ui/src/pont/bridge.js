// The page's way to the application's commands, over the one object ("bridge") the window publishes on
// Qt's QWebChannel: each call goes out with a number of its own and its answer comes back with it.
//
// Besides the station's commands, the window runs built-in operations ("plugin:…|…", each described
// once at executer_operation_integree in src/app/window/operations_integrees.h). What the window fails to
// do on its own (save a file, print) comes on the bridge's "failed" signal; how far it has read the files
// the user opened, on its "progressed" signal (suivreAvancee).

import { TEXTES_ACCUEIL as TEXTES } from '../textesAccueil.js'

let pont = null // Promise of the published object, made on first use
let dernierAppel = 0
const enAttente = new Map() // call number → { resolve, reject }
const ecouteursEchecs = []
const ecouteursAvancees = new Set()

function echecFenetre(texte) {
  for (const ecouteur of ecouteursEchecs) ecouteur(String(texte))
}

function avanceeFenetre(operation, lus, total) {
  for (const ecouteur of ecouteursAvancees) ecouteur(String(operation), Number(lus), Number(total))
}

function recevoir(callId, ok, payload) {
  const appel = enAttente.get(Number(callId))
  if (!appel) return
  enAttente.delete(Number(callId))
  if (!ok) {
    appel.reject(String(payload))
    return
  }
  // A large answer is read where its reader runs (pont/arrierePlan.js): it is handed over as its text.
  if (appel.brut) {
    appel.resolve(String(payload))
    return
  }
  try {
    appel.resolve(JSON.parse(payload))
  } catch {
    appel.reject(TEXTES.reponseIllisible)
  }
}

function ouvrirPont() {
  return new Promise((resolve, reject) => {
    const transport = globalThis.qt?.webChannelTransport
    const Canal = globalThis.QWebChannel
    if (!transport || typeof Canal !== 'function') {
      reject(TEXTES.horsApplication)
      return
    }
    new Canal(transport, (canal) => {
      const bridge = canal?.objects?.bridge
      if (!bridge) {
        reject(TEXTES.horsApplication)
        return
      }
      bridge.answered.connect(recevoir)
      bridge.failed?.connect(echecFenetre)
      bridge.progressed?.connect(avanceeFenetre)
      resolve(bridge)
    })
  })
}

function objetPont() {
  if (!pont) {
    // A failed opening is not kept, so a later call tries again.
    pont = ouvrirPont().catch((erreur) => {
      pont = null
      throw erreur
    })
  }
  return pont
}

function estOctets(args) {
  return args instanceof ArrayBuffer || ArrayBuffer.isView(args)
}

/** Bytes (an ArrayBuffer or a typed array) as base64, as the window takes a file's bytes. */
export function enBase64(args) {
  const octets =
    args instanceof ArrayBuffer
      ? new Uint8Array(args)
      : new Uint8Array(args.buffer, args.byteOffset, args.byteLength)
  let binaire = ''
  // By slices: String.fromCharCode with one argument per byte overflows the stack on large payloads.
  for (let i = 0; i < octets.length; i += 0x8000) {
    binaire += String.fromCharCode.apply(null, octets.subarray(i, i + 0x8000))
  }
  return btoa(binaire)
}

/**
 * Calls the command `name`. Resolves with its JSON result, rejects with its failure text (a string).
 * `args` is an object of arguments, or raw bytes (ArrayBuffer / typed array) for a bytes payload.
 * `options.brut`: resolve with the result's JSON text, unread, for a reader that runs elsewhere.
 */
export async function invoke(name, args = {}, options = {}) {
  const bridge = await objetPont()
  const callId = ++dernierAppel
  return new Promise((resolve, reject) => {
    enAttente.set(callId, { resolve, reject, brut: Boolean(options?.brut) })
    try {
      if (estOctets(args)) {
        bridge.invokeBytes(callId, name, enBase64(args))
      } else {
        bridge.invoke(callId, name, JSON.stringify(args ?? {}))
      }
    } catch (erreur) {
      // Callers only ever see texts, also when the call could not even be sent.
      enAttente.delete(callId)
      reject(String(erreur?.message ?? erreur))
    }
  })
}

/**
 * Calls `ecouteur` with the French text of each failure the window reports on its own (a file not saved, a
 * print that did not go through). Opens the channel now, so that none is missed.
 */
export function ecouterEchecs(ecouteur) {
  ecouteursEchecs.push(ecouteur)
  // Outside the application there is no channel, and nothing to report; invoke says so when called.
  objetPont().catch(() => {})
}

/**
 * Calls `ecouteur(lus, total)` each time the window says how far the reading of `operation`
 * ('plugin:rapports|ouvrir'…) has gone: `lus` files read out of `total`. Gives the function that stops
 * listening.
 */
export function suivreAvancee(operation, ecouteur) {
  const suivi = (nom, lus, total) => {
    if (nom === operation) ecouteur(lus, total)
  }
  ecouteursAvancees.add(suivi)
  return () => ecouteursAvancees.delete(suivi)
}

/** The text of a failure: the bridge rejects with texts; anything else (a programming error) is still shown as text. */
export function texteErreur(erreur) {
  return typeof erreur === 'string' ? erreur : String(erreur?.message ?? erreur)
}
