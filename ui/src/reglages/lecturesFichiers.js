// The readings of the files the settings panel opens (formats/lectures.js), on the page's background
// thread (pont/arrierePlan.js).

import { filDeTravail } from '../pont/arrierePlan.js'
import { LECTURES } from '../formats/lectures.js'

export const enArrierePlan = filDeTravail(
  () =>
    new Worker(new URL('../formats/travailleurLectures.js', import.meta.url), { type: 'module' }),
  LECTURES,
)
