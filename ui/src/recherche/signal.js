// A station card's signal strength as the picker shows it.

import { TEXTES_ACCUEIL as TEXTES } from '../textesAccueil.js'

/** Green for a usable signal, grey for a weak, zero or missing one. */
export function couleurRssi(rssi) {
  return typeof rssi === 'number' && rssi !== 0 && rssi > -70 ? '#95C11F' : '#868686'
}

/** "−65 dBm ", or " dBm " when the scan gave no signal strength. */
export function texteRssi(rssi) {
  return `${rssi ?? ''}${TEXTES.uniteDbm}`
}
