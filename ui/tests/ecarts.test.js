// The pairing of a report's rows with its paper's or its CSV's: as few rows unmatched as can be, in order,
// and still in order, row by row, for lists too long to compare every row with every other.
import { describe, expect, it } from 'vitest'
import { aligner } from '../src/controle/ecarts.js'

const paires = (a, b) =>
  aligner([...a], [...b], (x, y) => x === y).map(([x, y]) => `${x ?? '·'}${y ?? '·'}`)

describe('aligner', () => {
  it.each([
    ['the same rows', 'abcd', 'abcd', ['aa', 'bb', 'cc', 'dd']],
    ['a row missing from the paper', 'abcd', 'abd', ['aa', 'bb', 'c·', 'dd']],
    ['a row added to the paper', 'abd', 'abxd', ['aa', 'bb', '·x', 'dd']],
    ['a row changed', 'abcd', 'abxd', ['aa', 'bb', 'c·', '·x', 'dd']],
    ['two rows of the same key, one gone', 'aaba', 'aba', ['aa', 'a·', 'bb', 'aa']],
    ['nothing in common', 'ab', 'xy', ['a·', 'b·', '·x', '·y']],
    ['an empty side', '', 'xy', ['·x', '·y']],
  ])('%s', (_, a, b, attendu) => {
    expect(paires(a, b)).toEqual(attendu)
  })

  it('pairs lists too long for the table row by row, in order, every common row found', () => {
    const donnees = Array.from({ length: 3000 }, (_, i) => `r${i}`)
    // Every third row of the data on paper, each after three rows of its own.
    const papier = donnees.flatMap((r, i) => (i % 3 === 0 ? ['x', 'y', 'z', r] : []))
    const vues = aligner(donnees, papier, (x, y) => x === y)
    expect(vues.filter(([x, y]) => x && y).map(([x]) => x)).toEqual(
      donnees.filter((_, i) => i % 3 === 0),
    )
    expect(vues.filter(([x, y]) => !x && y).length).toBe(3000)
    expect(vues.filter(([x, y]) => x && !y).length).toBe(2000)
  })
})
