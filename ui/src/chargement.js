// The dashboard's code is fetched once the picker has painted and run only when a station is being
// connected (its scan takes 3 s at least): a page left on the picker keeps only the picker's code.

import { shallowRef } from 'vue'

// The dashboard's script and style files, written here by the build (vite.config.js); left as this
// text outside a build, where there is nothing to fetch ahead.
const MORCEAUX_DU_TABLEAU = '__MORCEAUX_DU_TABLEAU__'

let promesse = null

export const tableauDeBord = {
  /** The dashboard's component once its chunk has come, else null. */
  composant: shallowRef(null),
  /** Fetches and runs the chunk (once); resolves when the component is there. */
  charger() {
    // A failed fetch is not kept: the next call tries again.
    promesse ??= import('./tableau/TableauDeBord.vue').then(
      (module) => {
        tableauDeBord.composant.value = module.default
      },
      (erreur) => {
        promesse = null
        throw erreur
      },
    )
    return promesse
  },
}

/** Fetches the dashboard's files, without running them. */
function precharger() {
  if (!Array.isArray(MORCEAUX_DU_TABLEAU)) return
  for (const chemin of MORCEAUX_DU_TABLEAU) {
    const lien = document.createElement('link')
    if (chemin.endsWith('.css')) {
      lien.rel = 'preload'
      lien.as = 'style'
    } else {
      lien.rel = 'modulepreload'
    }
    // As the page's own links: the dashboard's import then finds them in the cache.
    lien.crossOrigin = ''
    lien.href = chemin
    document.head.append(lien)
  }
}

/** Fetches the dashboard's files after the next frame is painted: the picker's first paint comes first. */
export function chargerApresPeinture() {
  requestAnimationFrame(() => setTimeout(precharger, 0))
}
