// Work too long for one frame (commun/etapes.js steps), done a few milliseconds a frame so that the page
// keeps drawing and answering; or, when what needs its result cannot wait (a print), at once.

import { aboutir } from '../commun/etapes.js'

// What one frame gives the work: the rest of the frame draws the page and answers the user.
const BUDGET_MS = 6

const image =
  typeof requestAnimationFrame === 'function'
    ? (f) => requestAnimationFrame(f)
    : (f) => setTimeout(f, 0)

/**
 * Runs the steps `etapes` a slice each frame, then gives their result to `fini`. Gives { arreter (the
 * result is not wanted any more), terminer (the rest done now, `fini` called before it returns) }.
 */
export function enTranches(etapes, fini) {
  let fin = false
  const tranche = () => {
    if (fin) return
    const limite = performance.now() + BUDGET_MS
    for (;;) {
      const pas = etapes.next()
      if (pas.done) {
        fin = true
        fini(pas.value)
        return
      }
      if (performance.now() >= limite) break
    }
    image(tranche)
  }
  image(tranche)
  return {
    arreter() {
      fin = true
    },
    terminer() {
      if (fin) return
      fin = true
      fini(aboutir(etapes))
    },
  }
}
