// A JSON file that carries the settings, the settings file or a report's data: within its bound
// (formats/limites.js) of UTF-8, of its format and version, no key written twice; its settings read by
// reglages.js.

import { visit } from 'jsonc-parser'
import {
  FORMAT_REGLAGES,
  VERSION_REGLAGES,
  estObjet,
  lireReglages,
  objet,
  refusOuErreur,
  refuser,
} from './reglages.js'
import { TAILLE_MAX_REGLAGES, tailleUtf8, texteMio } from './limites.js'
import { TEXTES } from '../textes.js'

export { TAILLE_MAX_REGLAGES }

/** Where a key is in the file, as the refusals name it ("tarif 2, prix"). */
function cheminDe(chemin, racine) {
  const [cle, liste, i, sous, j] = chemin
  if (chemin.length === 0) return racine
  if (cle !== 'reglages') return chemin.join(' › ')
  if (chemin.length === 1) return TEXTES.cheminReglages
  if (liste === 'repartition' && chemin.length === 2) return TEXTES.cheminRepartition
  if (liste === 'tarifs' && typeof i === 'number') {
    const tarif = TEXTES.cheminTarif(i + 1)
    if (chemin.length === 3) return tarif
    if (sous === 'prix' && chemin.length === 4) return TEXTES.cheminPrixTarif(tarif)
    if (sous === 'plages' && chemin.length === 5) return TEXTES.cheminPlage(tarif, j + 1)
  }
  return chemin.join(' › ')
}

/**
 * Refuses a text whose JSON writes a key twice in one object: JSON.parse keeps the last silently, so
 * the file would not say one thing. Done once the file has read well, so its objects lie a few levels
 * deep at most.
 */
function sansCleDouble(texteJson, racine) {
  const cles = []
  let double = null
  visit(texteJson, {
    onObjectBegin: () => cles.push(new Set()),
    onObjectEnd: () => cles.pop(),
    onObjectProperty: (cle, _debut, _longueur, _ligne, _colonne, chemin) => {
      const vues = cles.at(-1)
      if (vues.has(cle)) double ??= { cle, chemin: chemin() }
      vues.add(cle)
    },
  })
  if (double) refuser(TEXTES.reglagesCleDouble(cheminDe(double.chemin, racine), double.cle))
}

// What a file that carries settings is: the settings file itself, or another documented JSON of this
// application that holds them under `reglages` beside keys of its own (a report's data).
const SORTE_REGLAGES = Object.freeze({
  format: FORMAT_REGLAGES,
  version: VERSION_REGLAGES,
  pasFormat: TEXTES.reglagesPasFormat,
  taille: TAILLE_MAX_REGLAGES,
  tropGrand: TEXTES.reglagesTropGrand(texteMio(TAILLE_MAX_REGLAGES)),
  chemin: TEXTES.cheminFichier,
  autresCles: false,
})

/**
 * A settings file's content (a text, or its bytes as an ArrayBuffer or Uint8Array): { ok: reglages } or
 * { erreur } (one French text), never both.
 */
export function lireFichierReglages(contenu) {
  return lireReglagesDuJson(contenu, SORTE_REGLAGES)
}

/**
 * The settings of a JSON file of this application that carries them (a text, or its bytes): at most
 * `sorte.taille` bytes of UTF-8, of the format and version `sorte` names ({ format, version, versions,
 * taille, pasFormat, tropGrand, chemin, autresCles }: `versions` lists every version read when there
 * are several, the bound of its format, the texts of a refusal of format and size, the file's name in
 * a refusal of its keys, and whether keys other than format, version and reglages are allowed). Gives { ok: reglages } or { erreur } (one French
 * text), never both.
 */
export function lireReglagesDuJson(contenu, sorte) {
  return refusOuErreur(() => {
    let texteFichier = contenu
    if (typeof contenu !== 'string') {
      const octets = contenu instanceof ArrayBuffer ? new Uint8Array(contenu) : contenu
      if (!(octets instanceof Uint8Array)) refuser(sorte.pasFormat)
      if (octets.length > sorte.taille) refuser(sorte.tropGrand)
      try {
        texteFichier = new TextDecoder('utf-8', { fatal: true }).decode(octets)
      } catch {
        refuser(TEXTES.reglagesPasUtf8)
      }
    } else if (contenu.length > sorte.taille || tailleUtf8(contenu) > sorte.taille) {
      refuser(sorte.tropGrand)
    }
    // TextDecoder drops a leading byte-order mark; a text may still carry one.
    const json = texteFichier.replace(/^\uFEFF/, '')
    let fichier
    try {
      fichier = JSON.parse(json)
    } catch {
      refuser(TEXTES.reglagesPasJson)
    }
    if (!estObjet(fichier) || fichier.format !== sorte.format) refuser(sorte.pasFormat)
    if (!Number.isSafeInteger(fichier.version) || fichier.version < 1)
      refuser(TEXTES.reglagesSansVersion)
    // A report reads back the settings of every version of it (`versions`), the newest last.
    const versions = sorte.versions ?? [sorte.version]
    if (!versions.includes(fichier.version))
      refuser(TEXTES.reglagesVersionInconnue(fichier.version, versions.at(-1)))
    const autres = sorte.autresCles ? Object.keys(fichier) : []
    objet(fichier, sorte.chemin, ['format', 'version', 'reglages'], autres)
    const reglages = lireReglages(fichier.reglages)
    sansCleDouble(json, sorte.chemin)
    return reglages
  })
}
