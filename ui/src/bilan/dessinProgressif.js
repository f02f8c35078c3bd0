// A long list drawn a part at a time: its first items at once, then some more each frame, so that no frame
// waits for thousands of them (earlier reports bring up to 5,000 sessions); a print asked for draws the
// rest at once, before the paper is laid out (etat.impressionEnCours).

import { computed, onBeforeUnmount, ref, watch } from 'vue'
import { etat } from '../etat.js'

/**
 * The items of `liste()` to draw now (a computed list): the first `emblee` at once, `parImage` more each
 * frame. A list that grows goes on from the items drawn; a shorter one is drawn whole.
 */
export function dessinProgressif(liste, { emblee, parImage }) {
  const dessines = ref(etat.impressionEnCours ? liste().length : Math.min(liste().length, emblee))
  let image = 0
  const arreter = () => {
    if (image) cancelAnimationFrame(image)
    image = 0
  }
  const suite = () => {
    image = 0
    dessines.value = Math.min(liste().length, dessines.value + parImage)
    if (dessines.value < liste().length) image = requestAnimationFrame(suite)
  }
  watch(
    () => liste().length,
    (n) => {
      if (n <= dessines.value) {
        arreter()
        dessines.value = n
      } else if (!image) image = requestAnimationFrame(suite)
    },
    { immediate: true },
  )
  watch(
    () => etat.impressionEnCours,
    (enCours) => {
      if (!enCours) return
      arreter()
      dessines.value = liste().length
    },
    { flush: 'sync' },
  )
  onBeforeUnmount(arreter)
  return computed(() => {
    const l = liste()
    return etat.impressionEnCours || dessines.value >= l.length ? l : l.slice(0, dessines.value)
  })
}
