// A ZIP archive read strictly, as a Tempo calendar's download comes: its list of files from the central
// directory, and one file's bytes inflated within a bound and checked against the sizes and the CRC the
// archive states. Whatever the archive says of itself, nothing is inflated past the bound.

import { Inflate } from 'fflate'
import CRC32 from 'crc-32'

const FIN_REPERTOIRE = 0x06054b50
const ENTREE_REPERTOIRE = 0x02014b50
const ENTETE_LOCAL = 0x04034b50
const FIN_MIN = 22
const COMMENTAIRE_MAX = 0xffff
// The compressed bytes handed to the inflater at a time: DEFLATE inflates at most some 1,032 times, so
// one step never makes more than about a megabyte before the bound is checked again.
const PAS = 1024

const u16 = (o, i) => o[i] | (o[i + 1] << 8)
const u32 = (o, i) => (o[i] | (o[i + 1] << 8) | (o[i + 2] << 16) | (o[i + 3] << 24)) >>> 0

/** A file name as the archive writes it: UTF-8 when its flag says so, else the old DOS code page. */
function nomDe(octets, utf8) {
  try {
    return new TextDecoder(utf8 ? 'utf-8' : 'windows-1252', { fatal: utf8 }).decode(octets)
  } catch {
    return null
  }
}

/**
 * The files of an archive (a Uint8Array), from its central directory: { ok: [{ nom, methode, chiffre,
 * descripteur, crc, tailleCompressee, taille, decalage }] } or { erreur: 'illisible' } when the archive's
 * structure does not hold (no end record, a directory outside the file, several disks, ZIP64).
 */
export function fichiersZip(octets) {
  let fin = -1
  for (
    let i = octets.length - FIN_MIN;
    i >= 0 && i >= octets.length - FIN_MIN - COMMENTAIRE_MAX;
    i--
  ) {
    if (u32(octets, i) === FIN_REPERTOIRE) {
      fin = i
      break
    }
  }
  if (fin < 0) return { erreur: 'illisible' }
  const nombre = u16(octets, fin + 10)
  const taille = u32(octets, fin + 12)
  const debut = u32(octets, fin + 16)
  // One disk only; ZIP64 (marked by all ones) is for archives far larger than a calendar.
  const plusieursDisques = u16(octets, fin + 4) !== 0 || u16(octets, fin + 6) !== 0
  if (plusieursDisques || u16(octets, fin + 8) !== nombre || nombre === 0xffff) {
    return { erreur: 'illisible' }
  }
  if (taille === 0xffffffff || debut === 0xffffffff || debut + taille > fin) {
    return { erreur: 'illisible' }
  }
  const fichiers = []
  let p = debut
  for (let n = 0; n < nombre; n++) {
    if (p + 46 > debut + taille || u32(octets, p) !== ENTREE_REPERTOIRE)
      return { erreur: 'illisible' }
    const drapeaux = u16(octets, p + 8)
    const longueurNom = u16(octets, p + 28)
    const suite = p + 46 + longueurNom + u16(octets, p + 30) + u16(octets, p + 32)
    if (suite > debut + taille) return { erreur: 'illisible' }
    const nom = nomDe(octets.subarray(p + 46, p + 46 + longueurNom), (drapeaux & 0x800) !== 0)
    const fichier = {
      nom,
      methode: u16(octets, p + 10),
      chiffre: (drapeaux & 0x1) !== 0,
      descripteur: (drapeaux & 0x8) !== 0,
      crc: u32(octets, p + 16),
      tailleCompressee: u32(octets, p + 20),
      taille: u32(octets, p + 24),
      decalage: u32(octets, p + 42),
    }
    if (nom === null || fichier.taille === 0xffffffff || fichier.tailleCompressee === 0xffffffff) {
      return { erreur: 'illisible' }
    }
    fichiers.push(fichier)
    p = suite
  }
  return { ok: fichiers }
}

/** The bytes of [debut, debut + taille) inflated, at most `max` of them: { ok } or { erreur: 'taille' }. */
function inflater(donnees, max) {
  const morceaux = []
  let total = 0
  let depasse = false
  const inflate = new Inflate((morceau) => {
    total += morceau.length
    if (total > max) depasse = true
    else morceaux.push(morceau)
  })
  for (let i = 0; i < donnees.length && !depasse; i += PAS) {
    const fin = Math.min(i + PAS, donnees.length)
    inflate.push(donnees.subarray(i, fin), fin === donnees.length)
  }
  if (depasse) return { erreur: 'taille' }
  if (donnees.length === 0) inflate.push(donnees, true)
  const octets = new Uint8Array(total)
  let o = 0
  for (const m of morceaux) {
    octets.set(m, o)
    o += m.length
  }
  return { ok: octets }
}

/**
 * The bytes of one file of the archive (an entry of fichiersZip), inflated within `tailleMax`:
 * { ok: bytes } or { erreur } — 'tropGrand' (the file states more than the bound), 'chiffre' (it is
 * encrypted), 'methode' (neither stored nor deflated), 'taille' (it inflates to another size than it
 * states), 'crc' (its bytes do not give the CRC it states) or 'illisible' (its header or data do not
 * hold).
 */
export function extraireZip(octets, fichier, tailleMax) {
  if (fichier.taille > tailleMax) return { erreur: 'tropGrand' }
  if (fichier.chiffre) return { erreur: 'chiffre' }
  if (fichier.methode !== 0 && fichier.methode !== 8) return { erreur: 'methode' }
  const p = fichier.decalage
  if (p + 30 > octets.length || u32(octets, p) !== ENTETE_LOCAL) return { erreur: 'illisible' }
  const debut = p + 30 + u16(octets, p + 26) + u16(octets, p + 28)
  const fin = debut + fichier.tailleCompressee
  if (fin > octets.length) return { erreur: 'illisible' }
  // Without a trailing descriptor, the local header states the same CRC and sizes as the directory.
  const concorde =
    fichier.descripteur ||
    (u32(octets, p + 14) === fichier.crc &&
      u32(octets, p + 18) === fichier.tailleCompressee &&
      u32(octets, p + 22) === fichier.taille)
  if (!concorde || u16(octets, p + 8) !== fichier.methode) return { erreur: 'illisible' }
  const donnees = octets.subarray(debut, fin)
  let lu
  if (fichier.methode === 0) {
    lu = { ok: donnees.slice() }
  } else {
    try {
      lu = inflater(donnees, fichier.taille)
    } catch {
      return { erreur: 'illisible' }
    }
  }
  if (lu.erreur || lu.ok.length !== fichier.taille) return { erreur: 'taille' }
  if (CRC32.buf(lu.ok) >>> 0 !== fichier.crc) return { erreur: 'crc' }
  return lu
}
