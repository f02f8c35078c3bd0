// What the received reports' view holds: the reports added and checked, in the order added, and what
// the user chose for them. It lives as long as the view: leaving it forgets them, and nothing is stored.

import { shallowReactive } from 'vue'

const vide = () => ({
  // Each report as checked (controle/verification.js verifierRecu); the list is replaced whole.
  fiches: [],
  // By place in the list: whether the user counts in the statement a report that is not "Conforme".
  inclus: [],
  // While files are read and checked: { phase: 'lecture' | 'verification', faits, total } (total null
  // while the window reads the files picked in its dialog); null otherwise.
  lecture: null,
  // What became of the last files added or removed, or why an output was refused: lines of text.
  messages: [],
  // Files are being dragged over the window.
  survol: false,
  // The day printed on the statement, set again when printing.
  edition: new Date(),
  // This stay in the view: a read still running when the view is left adds nothing to the next one.
  sejour: {},
})

export const recus = shallowReactive(vide())

/** Forgets every report added, as the view is left. */
export function oublierRecus() {
  Object.assign(recus, vide())
}
