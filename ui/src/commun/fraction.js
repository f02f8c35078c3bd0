// Exact fractions { p, q } (q > 0, lowest terms) of BigInts, for the share of a session's energy in a price
// class: 7.4 kWh over 7 of 660 minutes is no decimal, and its cost stays exact until the one rounding.

export const ZERO_F = Object.freeze({ p: 0n, q: 1n })

function pgcd(a, b) {
  if (a < 0n) a = -a
  while (b) [a, b] = [b, a % b]
  return a
}

/** p / q in lowest terms (q must not be 0). */
export function fraction(p, q = 1n) {
  if (q < 0n) {
    p = -p
    q = -q
  }
  const g = pgcd(p, q)
  return g > 1n ? { p: p / g, q: q / g } : { p, q }
}

/** The fraction of a decimal of argent.js ({ n, e }). */
export function deDecimal(d) {
  return fraction(d.n, 10n ** BigInt(d.e))
}

export function plusF(a, b) {
  return a.q === b.q ? fraction(a.p + b.p, a.q) : fraction(a.p * b.q + b.p * a.q, a.q * b.q)
}

export function foisF(a, b) {
  return fraction(a.p * b.p, a.q * b.q)
}

export function sommeF(fractions) {
  return fractions.reduce(plusF, ZERO_F)
}

/** The fraction rounded half away from zero to `chiffres` digits, as a BigInt scaled by 10^chiffres. */
export function arrondiF(f, chiffres) {
  const echelle = 10n ** BigInt(chiffres)
  const absolu = (f.p < 0n ? -f.p : f.p) * echelle
  let r = absolu / f.q
  if ((absolu % f.q) * 2n >= f.q) r += 1n
  return f.p < 0n ? -r : r
}

/**
 * Parts rounded to `chiffres` digits that add up to their rounded sum (largest remainders): the
 * exact parts of 22.2 kWh, 16.1454… and 6.0545…, show as 16.15 and 6.05, never 16.15 and 6.06. Each
 * part moves by less than one last digit from its own rounding down; ties go to the earlier part.
 * Parts of one sign (an energy's classes); gives BigInts scaled by 10^chiffres.
 */
export function arrondisDeSomme(parts, chiffres) {
  const negatif = parts.some((f) => f.p < 0n)
  const absolus = negatif ? parts.map((f) => ({ p: -f.p, q: f.q })) : parts
  const echelle = 10n ** BigInt(chiffres)
  const bas = absolus.map((f) => (f.p * echelle) / f.q)
  const restes = absolus.map((f, i) => fraction(f.p * echelle - bas[i] * f.q, f.q))
  let manque = arrondiF(sommeF(absolus), chiffres) - bas.reduce((a, b) => a + b, 0n)
  const ordre = restes
    .map((r, i) => i)
    .sort((i, j) => {
      const d = restes[j].p * restes[i].q - restes[i].p * restes[j].q
      return d > 0n ? 1 : d < 0n ? -1 : i - j
    })
  for (const i of ordre) {
    if (manque <= 0n) break
    if (restes[i].p === 0n) continue
    bas[i] += 1n
    manque -= 1n
  }
  return negatif ? bas.map((b) => -b) : bas
}
