// axe-core, taken from the page project's node_modules, run inside a page: WCAG 2.1 A and AA and axe's best
// practices.
import { createRequire } from 'node:module'

const exiger = createRequire(new URL('../../../ui/package.json', import.meta.url))
const SCRIPT_AXE = exiger.resolve('axe-core/axe.min.js')

const REGLES = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice']

/**
 * The violations axe finds in the page as it is now, screenful by screenful: axe only judges the colours of
 * what is in view, so the scrolling area is stepped through from top to bottom. Each node of a
 * colour-contrast violation that matches one of `admis` (CSS selectors) is set aside in `admises`; the
 * others are in `violations`, by rule: { id, impact, noeuds: [{ cible, resume }] }.
 */
export async function analyser(page, admis = []) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: SCRIPT_AXE })
  return page.evaluate(
    async ([regles, selecteurs]) => {
      const image = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))
      const defile = (e) =>
        e.scrollHeight > e.clientHeight &&
        (e === document.scrollingElement || /auto|scroll/.test(getComputedStyle(e).overflowY))
      // Only the content area scrolls: a second one (the document stretched by something placed out
      // of it) would leave part of the page unjudged.
      // An open modal dialog is all the user can reach: its own scrolling area is the one stepped through.
      const modal = document.querySelector('dialog[open]')
      const candidates = modal
        ? [...modal.querySelectorAll('*')]
        : [document.scrollingElement, ...document.querySelectorAll('*')]
      const zones = [...new Set(candidates)].filter(defile)
      if (zones.length > 1)
        throw new Error(`more than one scrolling area: ${zones.map((e) => e.tagName + '.' + e.className).join(', ')}`)
      const zone = zones[0]
      const parRegle = new Map()
      const admises = new Map()
      for (let haut = 0; ; haut += zone?.clientHeight ?? Infinity) {
        if (zone) {
          zone.scrollTop = haut
          await image()
        }
        const resultat = await window.axe.run(document, {
          runOnly: { type: 'tag', values: regles },
          resultTypes: ['violations'],
        })
        for (const v of resultat.violations) {
          const regle = parRegle.get(v.id) ?? { id: v.id, impact: v.impact, noeuds: new Map() }
          parRegle.set(v.id, regle)
          for (const n of v.nodes) {
            const cible = n.target.join(' ')
            const element = document.querySelector(n.target[0])
            const excuse =
              v.id === 'color-contrast' && element && selecteurs.find((s) => element.matches(s))
            if (excuse) admises.set(cible, { cible, selecteur: excuse })
            else regle.noeuds.set(cible, { cible, resume: n.failureSummary })
          }
        }
        if (!zone || haut + zone.clientHeight >= zone.scrollHeight) break
      }
      if (zone) zone.scrollTop = 0
      const violations = [...parRegle.values()]
        .filter((r) => r.noeuds.size > 0)
        .map((r) => ({ id: r.id, impact: r.impact, noeuds: [...r.noeuds.values()] }))
      return { violations, admises: [...admises.values()] }
    },
    [REGLES, admis],
  )
}

/** One line per rule: "color-contrast (serious): 3 nodes", then the nodes' targets. */
export function resumer(violations) {
  return violations
    .map(
      (v) =>
        `${v.id} (${v.impact}): ${v.noeuds.length} ${v.noeuds.length > 1 ? 'nodes' : 'node'}\n` +
        v.noeuds.map((n) => `    ${n.cible}`).join('\n'),
    )
    .join('\n')
}
