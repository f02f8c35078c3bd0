// Exact decimal amounts, { n, e }: the BigInt n scaled down by 10^e (12.34 is { n: 1234n, e: 2 }), added
// and multiplied without binary rounding (16.34 × 0.25 is 4.085, not 4.0849999…), rounded at the end.

const FORME = /^([+-])?(\d*)(?:[.,](\d*))?(?:[eE]([+-]?\d+))?$/

/**
 * The decimal a number or a text stands for; null when it is not one. A number is read through its
 * shortest text (12.34, not 12.339999…), which is the value the station or the user wrote. A text
 * takes a dot or a comma as its decimal mark.
 */
export function decimal(valeur) {
  let texte
  if (typeof valeur === 'number') {
    if (!Number.isFinite(valeur)) return null
    texte = String(valeur)
  } else if (typeof valeur === 'string') {
    texte = valeur.trim()
  } else {
    return null
  }
  const m = FORME.exec(texte)
  if (!m || (!m[2] && !m[3])) return null
  const fraction = m[3] ?? ''
  const exposant = Number(m[4] ?? 0)
  if (!Number.isSafeInteger(exposant) || Math.abs(exposant) > 400) return null
  let n = BigInt((m[2] || '0') + fraction)
  let e = fraction.length - exposant
  if (e < 0) {
    n *= 10n ** BigInt(-e)
    e = 0
  }
  return { n: m[1] === '-' ? -n : n, e }
}

export const ZERO = Object.freeze({ n: 0n, e: 0 })

function aEchelle(d, e) {
  return d.n * 10n ** BigInt(e - d.e)
}

/** a + b, exactly. */
export function plus(a, b) {
  const e = Math.max(a.e, b.e)
  return { n: aEchelle(a, e) + aEchelle(b, e), e }
}

/** The exact sum of a list of decimals. */
export function somme(decimaux) {
  return decimaux.reduce(plus, ZERO)
}

/** The decimal rounded half away from zero to `chiffres` digits, as a BigInt scaled by 10^chiffres. */
export function arrondi(d, chiffres) {
  if (d.e <= chiffres) return aEchelle(d, chiffres)
  const diviseur = 10n ** BigInt(d.e - chiffres)
  const absolu = d.n < 0n ? -d.n : d.n
  let q = absolu / diviseur
  if ((absolu % diviseur) * 2n >= diviseur) q += 1n
  return d.n < 0n ? -q : q
}

/** "4.09" for 409n cents; "-0.50" for -50n. The figure only, with a dot, like toFixed(2). */
export function texteCentimes(c) {
  return texteArrondi({ n: c, e: 2 }, 2)
}

/** The decimal rounded half away from zero and written with `chiffres` digits after a dot. */
export function texteArrondi(d, chiffres) {
  const q = arrondi(d, chiffres)
  const signe = q < 0n ? '-' : ''
  const chiffresTexte = (q < 0n ? -q : q).toString().padStart(chiffres + 1, '0')
  if (chiffres === 0) return signe + chiffresTexte
  const coupe = chiffresTexte.length - chiffres
  return `${signe}${chiffresTexte.slice(0, coupe)}.${chiffresTexte.slice(coupe)}`
}

/** The decimal as a plain number: its own digits, without zeros after the last significant one ("0.25"). */
export function texteDecimal(d) {
  let { n, e } = d
  while (e > 0 && n % 10n === 0n) {
    n /= 10n
    e--
  }
  return texteArrondi({ n, e }, e)
}
