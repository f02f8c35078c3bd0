// A long list drawn a part at a time: its first items at once, then some more each frame, so that no frame
// waits for thousands of them (earlier reports bring up to 5,000 sessions); and, when the items drawn
// change but stay the same rows (their costs made again for a price just typed), drawn again a part at a
// time too, the rows in sight first. A print asked for draws the rest at once, before the paper is laid
// out (etat.impressionEnCours).

import { computed, onActivated, onBeforeUnmount, onDeactivated, ref, shallowRef, watch } from 'vue'
import { etat } from '../etat.js'

/**
 * The items of `liste()` to draw now (`items`, a computed list): the first `emblee` at once, `parImage` more each
 * frame. A list that grows goes on from the items drawn, but for a few (no more than `emblee`) added to
 * a list drawn whole, drawn at once; a shorter one is drawn whole. When the items drawn are replaced by
 * others of the same keys (`cle(item)`) and more than `emblee` of them changed, they are drawn again
 * `parImage` × 4 a frame, from the one `depuis()` gives (the first in sight) on. `enCours` tells whether
 * items drawn still wait to be drawn again.
 */
export function dessinProgressif(liste, { emblee, parImage, cle = (x) => x, depuis = () => 0 }) {
  const dessines = ref(etat.impressionEnCours ? liste().length : Math.min(liste().length, emblee))
  // The items drawn, while some wait to be drawn again (null otherwise: the first `dessines` of liste()).
  const anciens = shallowRef(null)
  const enCours = computed(() => anciens.value !== null)
  let image = 0
  // Where the drawing again goes on from.
  let curseur = 0
  const arreter = () => {
    if (image) cancelAnimationFrame(image)
    image = 0
  }
  const planifier = () => {
    if (!image) image = requestAnimationFrame(suite)
  }
  /** Draws again up to `n` of the items that changed, from the cursor on; gives how many are left. */
  const rafraichir = (n) => {
    const l = liste()
    const a = anciens.value.slice()
    let restent = 0
    let faits = 0
    for (let k = 0; k < a.length; k++) {
      const i = (curseur + k) % a.length
      if (a[i] === l[i]) continue
      if (faits < n) {
        a[i] = l[i]
        faits++
        curseur = i + 1
      } else restent++
    }
    anciens.value = restent === 0 ? null : a
    return restent
  }
  const suite = () => {
    image = 0
    if (anciens.value && rafraichir(parImage * 4) > 0) {
      planifier()
      return
    }
    dessines.value = Math.min(liste().length, dessines.value + parImage)
    if (dessines.value < liste().length) planifier()
  }
  watch(
    () => liste().length,
    (n, avant) => {
      if (n <= dessines.value) {
        if (!anciens.value) arreter()
        dessines.value = n
      } else if (!image && dessines.value === avant && n - avant <= emblee) dessines.value = n
      else planifier()
    },
    { immediate: true },
  )
  // The same rows with other texts: drawn again a part at a time, those in sight first.
  watch(liste, (l, avant) => {
    if (etat.impressionEnCours || !Array.isArray(avant)) return
    const a = anciens.value ?? avant.slice(0, dessines.value)
    const n = Math.min(dessines.value, l.length, a.length)
    let changes = 0
    for (let i = 0; i < n; i++) {
      if (cle(a[i]) !== cle(l[i])) {
        anciens.value = null
        return
      }
      if (a[i] !== l[i]) changes++
    }
    if (changes <= emblee) {
      anciens.value = null
      return
    }
    anciens.value = a.slice(0, n)
    curseur = Math.min(Math.max(0, depuis()), n - 1)
    planifier()
  })
  watch(
    () => etat.impressionEnCours,
    (enCours) => {
      if (!enCours) return
      arreter()
      anciens.value = null
      dessines.value = liste().length
    },
    { flush: 'sync' },
  )
  onBeforeUnmount(arreter)
  // A list kept out of the page (KeepAlive) waits to be shown again to go on.
  onDeactivated(arreter)
  onActivated(() => {
    if (anciens.value || dessines.value < liste().length) planifier()
  })
  const items = computed(() => {
    const l = liste()
    if (anciens.value && !etat.impressionEnCours) {
      const a = anciens.value
      return dessines.value > a.length ? [...a, ...l.slice(a.length, dessines.value)] : a
    }
    return etat.impressionEnCours || dessines.value >= l.length ? l : l.slice(0, dessines.value)
  })
  return { items, enCours }
}
