// The guest's side of the real-stack layer: the station served through BlueZ (borne.py), the
// controllers and bluetoothd as the guest's first process started them, and the faults made on
// them. Runs inside the virtual machine only (tests/realstack/machine).
import { spawn, execFileSync } from 'node:child_process'
import { existsSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { RACINE, attendre } from '../e2e/pilote.mjs'

const ICI = join(RACINE, 'tests/realstack')
const ETAT = '/run/zelvo'
export const BUS_SYSTEME = { DBUS_SYSTEM_BUS_ADDRESS: 'unix:path=/run/dbus/system_bus_socket', BLUETOOTH_FORCE_DBUS_LE_VERSION: '5.66' }

export function dansLaMachine() {
  return existsSync(join(ETAT, 'main.conf')) && Boolean(process.env.ZELVO_PILE_SORTIE)
}

function dbus(...args) {
  return execFileSync('dbus-send', ['--system', '--print-reply=literal', '--dest=org.bluez', ...args],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] })
}

export function proprieteAdaptateur(hci, nom) {
  return dbus(`/org/bluez/${hci}`, 'org.freedesktop.DBus.Properties.Get', 'string:org.bluez.Adapter1', `string:${nom}`)
    .trim().replace(/^variant\s+/, '').replace(/^\w+\s+/, '')
}

export function alimenter(hci, oui) {
  dbus(`/org/bluez/${hci}`, 'org.freedesktop.DBus.Properties.Set', 'string:org.bluez.Adapter1',
    'string:Powered', `variant:boolean:${oui}`)
}

export function alimente(hci) {
  try {
    return proprieteAdaptateur(hci, 'Powered') === 'true'
  } catch {
    return false
  }
}

// The station's process: borne.py on hci1 with one station of a scenario of the simulated stations.
export async function demarrerBorne(scenario) {
  const proc = spawn('/usr/bin/python3', ['-B', join(ICI, 'borne.py'), '--scenario', scenario],
    { stdio: ['pipe', 'pipe', 'inherit'] })
  const evenements = []
  let reste = ''
  proc.stdout.setEncoding('utf8')
  proc.stdout.on('data', (d) => {
    reste += d
    const lignes = reste.split('\n')
    reste = lignes.pop()
    for (const l of lignes) if (l.trim()) evenements.push(JSON.parse(l))
  })
  const pret = await attendre(() => {
    if (proc.exitCode !== null) throw new Error(`la borne s'est arrêtée (${proc.exitCode})`)
    return evenements.find((e) => e.evenement === 'pret')
  }, 'la borne enregistrée auprès de bluetoothd', 60000)
  return {
    proc,
    adresse: pret.adresse,
    evenements,
    ordonner: (ordre) => proc.stdin.write(`${JSON.stringify(ordre)}\n`),
    requetes: () => evenements.filter((e) => e.evenement === 'requete'),
    tuer: () => new Promise((ok) => {
      if (proc.exitCode !== null || proc.signalCode !== null) return ok()
      proc.once('exit', () => ok())
      proc.kill('SIGKILL')
    }),
    arreter: () => new Promise((ok) => {
      if (proc.exitCode !== null || proc.signalCode !== null) return ok()
      proc.once('exit', () => ok())
      proc.stdin.end()
      setTimeout(() => proc.kill('SIGKILL'), 5000).unref()
    }),
  }
}

// What the station serves, read by the simulated stations' own dump of a scenario.
export function servi(scenario) {
  const tout = JSON.parse(execFileSync('/usr/bin/python3', [join(RACINE, 'tools/simulator/dump.py'), scenario]))
  return tout.peripherals.find((p) => p.station)
}

// The same scenario for the simulated stations, its station at the real station's address: a report
// printed from either names the same station.
export function scenarioALAdresse(scenario, adresse, fichier) {
  const desc = JSON.parse(readFileSync(scenario, 'utf8'))
  desc.peripherals = desc.peripherals.filter((p) => p.station).slice(0, 1).map((p) => ({ ...p, address: adresse }))
  writeFileSync(fichier, JSON.stringify(desc))
  return fichier
}

// The link dropped by the station's kernel: HCI Disconnect at once.
export function couperLien(adresseOrdinateur) {
  execFileSync('btmgmt', ['--index', '1', 'disconnect', '-t', '1', adresseOrdinateur], { stdio: 'ignore', timeout: 20000 })
}

function pid(nom) {
  return Number(readFileSync(join(ETAT, `${nom}.pid`), 'utf8'))
}

function attendreFin(numero) {
  return attendre(() => {
    try {
      process.kill(numero, 0)
      return false
    } catch {
      return true
    }
  }, `la fin du processus ${numero}`, 20000)
}

async function attendreAlimentes() {
  await attendre(() => alimente('hci0') && alimente('hci1'), 'les deux contrôleurs alimentés', 60000)
}

// Both controllers removed at once (btvirt ends: their vhci devices close), then made again.
export async function retirerControleurs() {
  const numero = pid('btvirt')
  process.kill(numero, 'SIGKILL')
  await attendreFin(numero)
  await attendre(() => {
    try {
      dbus('/org/bluez/hci1', 'org.freedesktop.DBus.Properties.Get', 'string:org.bluez.Adapter1', 'string:Address')
      return false
    } catch {
      return true
    }
  }, 'les contrôleurs retirés de bluetoothd', 20000)
}

export async function remettreControleurs() {
  const proc = spawn('btvirt', ['-L', '-l2'], { stdio: 'ignore', detached: true })
  proc.unref()
  writeFileSync(join(ETAT, 'btvirt.pid'), String(proc.pid))
  await attendreAlimentes()
}

// Another program of the computer listening to FFF3 of the connected station: bluetoothd then
// subscribes to it, and its notifications reach the computer. Returns a function that stops it.
export async function ecouterFff3(adresseBorne) {
  const chemin = `/org/bluez/hci0/dev_${adresseBorne.replaceAll(':', '_')}`
  const script = `
import sys, dbus, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SystemBus()
objets = dbus.Interface(bus.get_object("org.bluez", "/"), "org.freedesktop.DBus.ObjectManager").GetManagedObjects()
chemin = next(p for p, i in objets.items() if str(p).startswith("${chemin}/")
              and "org.bluez.GattCharacteristic1" in i
              and str(i["org.bluez.GattCharacteristic1"]["UUID"]).startswith("0000fff3"))
dbus.Interface(bus.get_object("org.bluez", chemin), "org.bluez.GattCharacteristic1").StartNotify()
print("abonne", flush=True)
GLib.io_add_watch(0, GLib.IO_HUP | GLib.IO_IN, lambda *a: GLib.MainLoop.quit(boucle) or False)
boucle = GLib.MainLoop()
boucle.run()
`
  const proc = spawn('/usr/bin/python3', ['-c', script], { stdio: ['pipe', 'pipe', 'inherit'] })
  let sortie = ''
  proc.stdout.on('data', (d) => (sortie += d))
  await attendre(() => {
    if (proc.exitCode !== null) throw new Error('l\'abonné à FFF3 s\'est arrêté')
    return sortie.includes('abonne')
  }, 'l\'abonnement à FFF3', 30000)
  return () => new Promise((ok) => {
    if (proc.exitCode !== null) return ok()
    proc.once('exit', () => ok())
    proc.stdin.end()
  })
}
