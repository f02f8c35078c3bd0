// The panel's typed settings written to a settings file and read back into the panel's fields.
import { describe, expect, it } from 'vitest'
import { texteFichierReglages } from '../src/formats/reglages.js'
import { lireFichierReglages } from '../src/formats/fichierReglages.js'
import { lirePuissance } from '../src/tarifs/repartition.js'
import { lireTarifs } from '../src/tarifs/lectureTarifs.js'
import { lireKilometrage } from '../src/bilan/rapport.js'
import { panneauDeReglages, reglagesDuPanneau } from '../src/formats/saisiesTarifs.js'
import { PRIX_TEMPO } from './support/prixTempo.js'

const HC = {
  depuis: '1er novembre 2025',
  option: 'heures-creuses',
  prix: { hp: '0,27', hc: '0.2068' },
  plages: '22:00-06:00\n11:30-16:45 du 1 avril au 31 octobre',
}
const TEMPO = {
  depuis: '1 janvier 2026',
  option: 'tempo',
  prix: PRIX_TEMPO,
  blancs: '12/01/2026',
  rouges: 'mercredi 14 janvier 2026; 1er décembre 2025',
}

/** The panel's fields as a file writes them, then read back and typed again. */
function allerRetour(panneau) {
  const tarifs = lireTarifs(panneau.tarifsSaisis).tarifs
  const repartition = {
    mode: panneau.repartitionMode,
    puissance: lirePuissance(panneau.puissanceTexte).ok,
  }
  const texte = texteFichierReglages(
    reglagesDuPanneau(panneau, lireKilometrage(panneau), tarifs, repartition),
  )
  const lu = lireFichierReglages(texte)
  if (lu.erreur) throw new Error(lu.erreur)
  return { texte, relu: panneauDeReglages(lu.ok) }
}

describe('settings typed in the panel, saved and opened again', () => {
  it.each([
    // fields typed → what the panel shows again (beside the identity, kept as typed)
    [
      {
        kmDebut: '',
        kmFin: '',
        tarifsSaisis: [],
        repartitionMode: 'repartie',
        puissanceTexte: '7,4',
      },
      ['', '', '7.4', []],
    ],
    [
      {
        kmDebut: '12 000',
        kmFin: '12850',
        tarifsSaisis: [HC],
        repartitionMode: 'programmee',
        puissanceTexte: '11',
      },
      [
        '12000',
        '12850',
        '11',
        [
          [
            '1 novembre 2025',
            'heures-creuses',
            '22:00–06:00\n11:30–16:45 du 1er avril au 31 octobre',
          ],
        ],
      ],
    ],
    [
      {
        kmDebut: '0',
        kmFin: '',
        tarifsSaisis: [TEMPO, HC],
        repartitionMode: 'pleine-puissance',
        puissanceTexte: '3.70',
      },
      [
        '0',
        '',
        '3.70',
        [
          [
            '1 novembre 2025',
            'heures-creuses',
            '22:00–06:00\n11:30–16:45 du 1er avril au 31 octobre',
          ],
          ['1 janvier 2026', 'tempo', '12/01/2026|01/12/2025\n14/01/2026'],
        ],
      ],
    ],
  ])('%j', (champs, [kmDebut, kmFin, puissance, tarifs]) => {
    const panneau = {
      conducteur: 'Jeanne',
      vehicule: 'AB-123-CD',
      destinataire: '',
      ...champs,
    }
    const { relu } = allerRetour(panneau)
    expect([relu.conducteur, relu.vehicule, relu.kmDebut, relu.kmFin, relu.puissanceTexte]).toEqual(
      ['Jeanne', 'AB-123-CD', kmDebut, kmFin, puissance],
    )
    expect(relu.repartitionMode).toBe(champs.repartitionMode)
    expect(
      relu.tarifsSaisis.map((t) => [
        t.depuis,
        t.option,
        t.option === 'tempo' ? `${t.blancs}|${t.rouges}` : t.plages,
      ]),
    ).toEqual(tarifs)
    // Typed again as they read, they make the same file.
    expect(allerRetour({ ...panneau, ...relu }).texte).toBe(allerRetour(panneau).texte)
  })
})
