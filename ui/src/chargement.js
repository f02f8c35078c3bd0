// The views other than the station picker (the dashboard; the received reports, with their checks and the
// statement) are fetched once the picker has painted and run only when they are about to be shown (the
// dashboard once a station is being connected, its scan taking 3 s at least): a page left on the picker
// keeps only the picker's code.

import { shallowRef } from 'vue'

// Each view's script and style files, written here by the build (vite.config.js); left as these texts
// outside a build, where there is nothing to fetch ahead.
const MORCEAUX_DU_TABLEAU = '__MORCEAUX_DU_TABLEAU__'
const MORCEAUX_DES_RECUS = '__MORCEAUX_DES_RECUS__'

/** A view whose chunk `importer` fetches and runs, once; `composant` is its component once it has come. */
function vueDifferee(importer) {
  let promesse = null
  const vue = {
    composant: shallowRef(null),
    /** Fetches and runs the chunk (once); resolves when the component is there. */
    charger() {
      // A failed fetch is not kept: the next call tries again.
      promesse ??= importer().then(
        (module) => {
          vue.composant.value = module.default
        },
        (erreur) => {
          promesse = null
          throw erreur
        },
      )
      return promesse
    },
  }
  return vue
}

export const tableauDeBord = vueDifferee(() => import('./tableau/TableauDeBord.vue'))

export const rapportsRecus = vueDifferee(() => import('./recus/VueRecus.vue'))

/** Fetches the other views' files, without running them. */
function precharger() {
  const vus = new Set()
  for (const liste of [MORCEAUX_DU_TABLEAU, MORCEAUX_DES_RECUS]) {
    if (!Array.isArray(liste)) continue
    for (const chemin of liste) {
      if (vus.has(chemin)) continue
      vus.add(chemin)
      const lien = document.createElement('link')
      if (chemin.endsWith('.css')) {
        lien.rel = 'preload'
        lien.as = 'style'
      } else {
        lien.rel = 'modulepreload'
      }
      // As the page's own links: the view's import then finds them in the cache.
      lien.crossOrigin = ''
      lien.href = chemin
      document.head.append(lien)
    }
  }
}

/** Fetches the other views' files after the next frame is painted: the picker's first paint comes first. */
export function chargerApresPeinture() {
  requestAnimationFrame(() => setTimeout(precharger, 0))
}
