// A small dated list as the costing of tarifs.js reads it: each entry { depuis, prix (an exact
// decimal), prixTexte }, oldest first.
import { texteArrondi } from '../../src/commun/argent.js'
import { lirePrix } from '../../src/tarifs/tarifs.js'

/** The entries of [day key, price as typed] pairs, sorted by day. */
export function prixDates(...paires) {
  return paires
    .map(([depuis, texte]) => {
      const prix = lirePrix(texte)
      return { depuis, prix, prixTexte: texteArrondi(prix, prix.e) }
    })
    .sort((a, b) => (a.depuis < b.depuis ? -1 : 1))
}
