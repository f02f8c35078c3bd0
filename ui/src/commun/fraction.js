// Exact fractions of BigInts, for the share of a session's energy that falls in a price class: 7.4 kWh
// spread over 7 of 660 minutes is no decimal, and its cost must still be exact until the one rounding.
//
// A fraction is { p, q }: p / q with q > 0, kept in lowest terms so sums over hundreds of sessions stay
// small.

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

// Sums over hundreds of sessions: each session's share has its own denominator (its minutes), so an
// exact running sum grows to a denominator of hundreds of digits and a period switch spends tens of
// milliseconds in it. A sum is kept instead as a count of 10^-PRECISION units, each share rounded
// down, with the number of shares that were not whole units: the exact sum lies in [unites,
// unites + inexacts). Rounding to the hundredth needs no more unless a boundary falls in that
// interval (a true tie, such as 1/3 + 1/6 = 0.5); then the exact sum is made from the shares kept.
const PRECISION = 40
const UNITE = 10n ** BigInt(PRECISION)

/** An empty sum of fractions. */
export function nouvelleSomme() {
  return { unites: 0n, inexacts: 0, parts: [] }
}

/** Adds a fraction to a sum (in place). */
export function ajouter(somme, f) {
  const v = f.p * UNITE
  let u = v / f.q
  if (u * f.q !== v) {
    if (v < 0n) u -= 1n
    somme.inexacts++
  }
  somme.unites += u
  somme.parts.push(f)
}

/** The exact value of a sum. */
export function valeurSomme(somme) {
  return sommeF(somme.parts)
}

/**
 * arrondisDeSomme of the sums' exact values, computed from their units when that decides every
 * rounding and every order of remainders, from the exact values otherwise.
 */
export function arrondisDeSommes(sommes, chiffres) {
  const exact = () => arrondisDeSomme(sommes.map(valeurSomme), chiffres)
  if (sommes.some((s) => s.unites < 0n)) return exact()
  const U = 10n ** BigInt(PRECISION - chiffres)
  const bas = []
  const restes = []
  let total = 0n
  let inexacts = 0n
  for (const s of sommes) {
    const n = BigInt(s.inexacts)
    const b = s.unites / U
    // The exact value lies in [unites, unites + n): its digits are known if no boundary is inside.
    if (s.unites + n > (b + 1n) * U) return exact()
    bas.push(b)
    restes.push([s.unites - b * U, n])
    total += s.unites
    inexacts += n
  }
  const base = total / U
  const reste = total - base * U
  const moitie = U / 2n
  if (reste + inexacts > U) return exact()
  if (inexacts > 0n && reste < moitie && reste + inexacts >= moitie) return exact()
  let manque = base + (reste >= moitie ? 1n : 0n) - bas.reduce((a, b) => a + b, 0n)
  // Remainders whose intervals touch cannot be ordered from units alone.
  for (let i = 0; i < restes.length; i++) {
    for (let j = i + 1; j < restes.length; j++) {
      const [ri, ni] = restes[i]
      const [rj, nj] = restes[j]
      if (ni + nj > 0n && (ri < rj ? rj - ri : ri - rj) <= ni + nj) return exact()
    }
  }
  const ordre = restes
    .map((r, i) => i)
    .sort((i, j) => {
      const d = restes[j][0] - restes[i][0]
      return d > 0n ? 1 : d < 0n ? -1 : i - j
    })
  for (const i of ordre) {
    if (manque <= 0n) break
    if (restes[i][0] === 0n && restes[i][1] === 0n) continue
    bas[i] += 1n
    manque -= 1n
  }
  return bas
}
