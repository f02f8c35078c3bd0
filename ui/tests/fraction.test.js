// Exact fractions: the one rounding of a cost, and shown parts that add up to their shown sum.
import { describe, expect, it } from 'vitest'
import { arrondiF, arrondisDeSomme, fraction, plusF, sommeF } from '../src/commun/fraction.js'

const f = (p, q = 1) => fraction(BigInt(p), BigInt(q))

describe('fractions', () => {
  it.each([
    ['1/200', f(1, 200), 1n], // 0.005 → 0.01
    ['-1/200', f(-1, 200), -1n], // half away from zero, below zero too
    ['1/3', f(1, 3), 33n],
    ['2/3', f(2, 3), 67n],
    ['-2/3', f(-2, 3), -67n],
    ['1/201', f(1, 201), 0n],
  ])('rounds %s to the hundredth', (_, x, centiemes) => {
    expect(arrondiF(x, 2)).toBe(centiemes)
  })

  it('keeps sums in lowest terms', () => {
    expect(plusF(f(1, 6), f(1, 3))).toEqual({ p: 1n, q: 2n })
    expect(fraction(4n, -6n)).toEqual({ p: -2n, q: 3n })
  })

  it.each([
    // Each rounded alone: 0.01 + 0.01 for a sum of 0.01.
    ['two halves of a hundredth', [f(1, 200), f(1, 200)], [1n, 0n]],
    // Each rounded alone: 0.33 × 3 = 0.99 for a sum of 1.00.
    ['three thirds', [f(1, 3), f(1, 3), f(1, 3)], [34n, 33n, 33n]],
    ['the largest remainder first', [f(1, 3), f(2, 3)], [33n, 67n]],
    ['whole parts untouched', [f(3, 2), f(1, 1), f(1, 2)], [150n, 100n, 50n]],
    ['parts below zero', [f(-1, 3), f(-2, 3)], [-33n, -67n]],
    ['no parts', [], []],
  ])('shows %s adding up to their sum', (_, parts, centiemes) => {
    expect(arrondisDeSomme(parts, 2)).toEqual(centiemes)
  })

  it.each([
    // 1/300 + 1/600 is 0.005 exactly: a tie, rounded away from zero.
    ['a tie made of inexact shares', [[f(1, 300), f(1, 600)]], [1n]],
    // The first two classes hold 0.005 each; the one listed first takes the hundredth, whatever its
    // shares.
    ['a tie of remainders', [[f(1, 300), f(1, 600)], [f(1, 200)], [f(3, 1000)]], [1n, 0n, 0n]],
    [
      'a tie of remainders, exact first',
      [[f(1, 200)], [f(1, 300), f(1, 600)], [f(3, 1000)]],
      [1n, 0n, 0n],
    ],
    // 7/3 + 10/3 shows 5.67: the hundredth goes to the first of two equal remainders.
    ['thirds over many sessions', [Array(7).fill(f(1, 3)), Array(5).fill(f(2, 3))], [234n, 333n]],
    ['shares below zero', [[f(-1, 3), f(-1, 6)], [f(-1, 7)]], [-50n, -14n]],
  ])('sums exactly %s', (_, classes, centiemes) => {
    expect(arrondisDeSomme(classes.map(sommeF), 2)).toEqual(centiemes)
  })
})
