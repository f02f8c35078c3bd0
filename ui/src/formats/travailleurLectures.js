// The page's background thread (a Web Worker, pont/arrierePlan.js): runs the readings of lectures.js on
// what the page sends it, and answers each with its number, the parts of a large answer (its `suite`)
// first. A fault of a reading is answered as such, never left without an answer.

import { LECTURES } from './lectures.js'

self.onmessage = ({ data }) => {
  const { numero, nom, donnees } = data ?? {}
  let resultat
  try {
    resultat = LECTURES[nom](donnees)
  } catch (erreur) {
    self.postMessage({ numero, faute: String(erreur?.message ?? erreur) })
    return
  }
  // The parts of a large answer cross one at a time: the page takes each in a task of its own.
  const { suite, ...reste } = resultat ?? {}
  if (Array.isArray(suite)) for (const partie of suite) self.postMessage({ numero, partie })
  self.postMessage({ numero, resultat: Array.isArray(suite) ? reste : resultat })
}
