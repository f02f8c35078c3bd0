// The dashboard's code (its views, the report, tariffs and costs, the chart, the CSV) is a chunk of its
// own: the station picker paints without it, and it is fetched as soon as the picker has painted, so a
// connection finds it there.

import { shallowRef } from 'vue'

let promesse = null

export const tableauDeBord = {
  /** The dashboard's component once its chunk has come, else null. */
  composant: shallowRef(null),
  /** Fetches the chunk (once); resolves when the component is there. */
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

/** Fetches the dashboard's chunk after the next frame is painted: the picker's first paint comes first. */
export function chargerApresPeinture() {
  requestAnimationFrame(() => setTimeout(() => tableauDeBord.charger(), 0))
}
