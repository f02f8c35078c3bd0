// Work done in steps: a generator that yields now and then (each yield a point where the page may draw a
// frame) and returns its result. The same work runs at once, or a few milliseconds at a time across
// frames (bilan/enTranches.js), and gives the same result either way.

/** Every this many items of a list, a step yields. */
export const ITEMS_PAR_ETAPE = 256

/** The result of the steps `etapes`, run to their end at once. */
export function aboutir(etapes) {
  let pas = etapes.next()
  while (!pas.done) pas = etapes.next()
  return pas.value
}
