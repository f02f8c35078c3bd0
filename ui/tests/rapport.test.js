// The report's rules on small histories. The suite runs in a time zone 14 hours ahead of UTC
// (vite.config.js) so that "current month" mistakes between local and UTC time show.
import { describe, expect, it } from 'vitest'
import { texteCentimes } from '../src/commun/argent.js'
import { modeleSessions } from '../src/sessions/sessions.js'
import { lirePrix } from '../src/tarifs/tarifs.js'
import { couts as coutsDe } from './support/prixDates.js'
import {
  aUneHorlogeIncorrecte,
  infosRapport,
  ligneExclues,
  lignesDestinataire,
  lireKilometrage,
  noteEnergiesDue,
  plusieursAnnees,
  resumeReglages,
  texteEuros,
  texteKwh,
  titreImpression,
  totalKwh,
} from '../src/bilan/rapport.js'
import {
  moisDisponibles,
  moisParDefaut,
  sessionsAffichees,
  sousTitrePeriode,
} from '../src/sessions/periodes.js'
import { labelMois } from '../src/commun/calendrier.js'
import { couleurRssi, texteRssi } from '../src/recherche/signal.js'

// 12:00 UTC on 31 January 2026 is already 1 February in the suite's time zone.
const MAINTENANT = new Date(Date.UTC(2026, 0, 31, 12, 0, 0))

const entree = (index, debut, fin, energie = 1.5) => ({ index, debut, fin, energie })
const filer = (...entrees) => modeleSessions(entrees, MAINTENANT)

describe('months, filter and totals', () => {
  const sessions = filer(
    entree(0, '2025-01-10 10:00:00', '2025-01-10 11:00:00', 5),
    entree(1, '2025-03-02 10:00:00', '2025-03-02 11:00:00', 7.25),
    entree(2, '2025-02-11 10:00:00', '2025-02-11 11:00:00', 3),
    entree(3, '2025-03-20 10:00:00', '2025-03-20 11:00:00', 2.75),
  )
  const mois = moisDisponibles(sessions)

  it('lists the months newest first, labelled in French, and selects the newest', () => {
    expect(mois).toEqual(['2025-03', '2025-02', '2025-01'])
    expect(mois.map(labelMois)).toEqual(['mars 2025', 'février 2025', 'janvier 2025'])
    expect(moisParDefaut(mois, '')).toBe('2025-03')
  })

  it('keeps a month chosen earlier, even one the new history lacks', () => {
    expect(moisParDefaut(mois, '2024-11')).toBe('2024-11')
    expect(moisParDefaut([], '')).toBe('')
  })

  it('counts only the selected month in "mois" mode, everything in "tout" mode', () => {
    expect(texteKwh(totalKwh(sessionsAffichees(sessions, 'mois', '2025-03')))).toBe('10.00')
    expect(texteKwh(totalKwh(sessionsAffichees(sessions, 'tout', '2025-03')))).toBe('18.00')
    expect(sessionsAffichees(sessions, 'mois', '')).toHaveLength(4)
    expect(sessionsAffichees(sessions, 'mois', '2024-11')).toEqual([])
  })

  it('names the period on paper and in the document title', () => {
    const mois = (moisSelectionne) => ({ modeFiltre: 'mois', moisSelectionne })
    const tout = { modeFiltre: 'tout', moisSelectionne: '2025-03' }
    expect(sousTitrePeriode(mois('2025-03'))).toBe('mars 2025')
    expect(sousTitrePeriode(tout)).toBe('Historique complet')
    expect(titreImpression('Garage', mois('2025-03'))).toBe('Rapport - Garage - mars 2025')
    expect(titreImpression('', tout)).toBe('Rapport - Borne - Complet')
    expect(titreImpression(undefined, mois(''))).toBe('Rapport - Borne - Complet')
  })
})

describe('money on the report: every total is the sum of the amounts printed above it', () => {
  const sessionsDe = (energies) =>
    filer(...energies.map((e, i) => entree(i, '2025-03-05 10:00:00', '2025-03-05 11:00:00', e)))
  it.each([
    // energies, price as typed, total kWh, row costs, total cost, energy note due
    [[16.34], '0.25', '16.34', ['4.09 €'], '4.09', true],
    [[10], '0.2', '10.00', ['2.00 €'], '2.00', false],
    [Array(10).fill(0.2), '1', '2.00', Array(10).fill('0.20 €'), '2.00', false],
    // The exact cost of the total energy would be 0.25 and 7.16: the rows add up to more.
    [[0.125, 0.125], '1', '0.25', ['0.13 €', '0.13 €'], '0.26', true],
    [[16.34, 12.3], '0.25', '28.64', ['4.09 €', '3.08 €'], '7.17', true],
    [[16.34, 12.3], '0,25', '28.64', ['4.09 €', '3.08 €'], '7.17', true],
    // Rows of one decimal add up to the total: no note.
    [[1.2, 2.5], '0.1', '3.70', ['0.12 €', '0.25 €'], '0.37', false],
    // 12.4 + 0.1 printed on the rows, 12.40 in total.
    [[12.35, 0.05], '1', '12.40', ['12.35 €', '0.05 €'], '12.40', true],
  ])('%j kWh at %s €/kWh', (energies, prix, kwh, lignes, cout, note) => {
    const sessions = sessionsDe(energies)
    const { lignes: couts, sommes } = coutsDe(sessions, { tarifs: [], prix: lirePrix(prix) })
    expect(texteKwh(totalKwh(sessions))).toBe(kwh)
    expect(sessions.map((s) => texteEuros(couts.get(s.cle).centimes))).toEqual(lignes)
    expect(texteCentimes(sommes.total.centimes)).toBe(cout)
    expect(noteEnergiesDue(sessions, false)).toBe(note)
  })

  it.each([['0'], [''], ['-1'], ['1e400']])('costs nothing without a price (%j)', (prix) => {
    const sessions = sessionsDe([0.125, 0.125])
    const { lignes: couts, sommes } = coutsDe(sessions, { tarifs: [], prix: lirePrix(prix) })
    expect(couts.size).toBe(0)
    expect(sommes.total).toMatchObject({ centimes: 0n, sansPrix: 2 })
  })

  it("says why the energies do not add up when a month's rows miss its subtotal", () => {
    // March prints 1.2 + 1.2 = 2.4 over a subtotal of 2.48, April 1.3 + 1.3 = 2.6 over 2.52; the whole
    // list alone would add up: 5.0 printed, 5.00 in total.
    const sessions = filer(
      entree(0, '2025-03-05 10:00:00', '2025-03-05 11:00:00', 1.24),
      entree(1, '2025-03-06 10:00:00', '2025-03-06 11:00:00', 1.24),
      entree(2, '2025-04-06 10:00:00', '2025-04-06 11:00:00', 1.26),
      entree(3, '2025-04-07 10:00:00', '2025-04-07 11:00:00', 1.26),
    )
    expect(texteKwh(totalKwh(sessions))).toBe('5.00')
    expect(noteEnergiesDue(sessions, false)).toBe(false)
    expect(noteEnergiesDue(sessions, true)).toBe(true)
  })
})

describe('the year in dates', () => {
  // Across New Year, with a wrong-clock entry filed under January 2026.
  const sessions = filer(
    entree(0, '2025-11-20 08:00:00', '2025-11-20 09:00:00'),
    entree(1, '2025-12-31 22:00:00', '2026-01-01 01:00:00'),
    entree(2, '2026-01-02 08:00:00', '2026-01-02 09:00:00'),
    entree(3, '2000-01-01 00:05:00', '2000-01-01 01:00:00'),
  )
  const dates = (liste) =>
    liste.map((s) => (plusieursAnnees(liste) ? s.textes.dateAnnee : s.textes.date))

  it.each([
    ['tout', '', ['20 novembre 2025', '31 décembre 2025', '2 janvier 2026', 'janvier 2026']],
    // Filed under January for its end, the New Year's Eve charge still started in 2025.
    ['mois', '2026-01', ['31 décembre 2025', '2 janvier 2026', 'janvier 2026']],
    ['mois', '2025-11', ['20 novembre']],
  ])('in "%s" mode (%s) the dates read %j', (mode, mois, attendu) => {
    expect(dates(sessionsAffichees(sessions, mode, mois))).toEqual(attendu)
  })

  it('counts the year of the estimated month, not the wrong clock of 2000', () => {
    const memeAnnee = filer(
      entree(0, '2025-03-05 10:00:00', '2025-03-05 11:00:00'),
      entree(1, '2000-01-01 00:05:00', '2025-03-06 10:00:00'),
    )
    expect(plusieursAnnees(memeAnnee)).toBe(false)
    expect(plusieursAnnees([])).toBe(false)
  })
})

describe('what the paper says besides the rows', () => {
  const sessions = filer(
    entree(0, '2025-02-10 08:00:00', '2025-02-10 09:00:00'),
    entree(1, '2000-01-01 00:03:00', '2025-03-05 10:00:00'),
    entree(2, '2025-03-06 08:00:00', '2025-03-06 09:00:00'),
  )

  it.each([
    ['tout', '', true],
    ['mois', '2025-03', true],
    ['mois', '2025-02', false],
    ['mois', '2024-11', false],
  ])('in "%s" mode (%s) the clock legend is due: %s', (mode, mois, due) => {
    expect(aUneHorlogeIncorrecte(sessionsAffichees(sessions, mode, mois))).toBe(due)
  })

  const JOUR = new Date(2026, 11, 16, 9, 30)
  it.each([
    [3, '0.25', 'Édité le 16 décembre 2026 · 3 sessions · Prix du kWh : 0.25 €'],
    [1, '0.3', 'Édité le 16 décembre 2026 · 1 session · Prix du kWh : 0.3 €'],
    [0, '', 'Édité le 16 décembre 2026 · 0 session'],
  ])('%i sessions at %j: the identity line', (nombre, prix, attendu) => {
    expect(infosRapport(JOUR, nombre, prix)).toBe(attendu)
  })

  it.each([
    [{ conducteur: '', vehicule: '', destinataire: '' }, []],
    [{ conducteur: '  ', vehicule: undefined, destinataire: null }, []],
    [
      { conducteur: 'Jeanne Martin', vehicule: '', destinataire: '' },
      ['Conducteur : Jeanne Martin'],
    ],
    [
      { conducteur: ' Jeanne Martin ', vehicule: 'AB-123-CD', destinataire: 'Société Durand' },
      [
        'Conducteur : Jeanne Martin',
        'Véhicule (immatriculation) : AB-123-CD',
        'Employeur / destinataire : Société Durand',
      ],
    ],
    [
      { conducteur: '', vehicule: 'AB-123-CD', destinataire: '' },
      ['Véhicule (immatriculation) : AB-123-CD'],
    ],
    [
      { conducteur: 'Jeanne Martin', kmDebut: '12000', kmFin: '12 850' },
      ['Conducteur : Jeanne Martin', 'Kilométrage : 12000 km → 12850 km (850 km parcourus)'],
    ],
    [{ kmDebut: '12000', kmFin: '12000' }, ['Kilométrage : 12000 km → 12000 km (0 km parcouru)']],
    [{ kmDebut: ' 12000 ', kmFin: '' }, ['Kilométrage début : 12000 km']],
    [{ kmDebut: '', kmFin: '9' }, ['Kilométrage fin : 9 km']],
    // A wrong odometer prints nothing rather than a wrong distance.
    [
      { vehicule: 'AB-123-CD', kmDebut: '12850', kmFin: '12000' },
      ['Véhicule (immatriculation) : AB-123-CD'],
    ],
  ])('the fields %j print %j', (champs, lignes) => {
    expect(lignesDestinataire(champs)).toEqual(lignes)
  })
})

describe('the odometer', () => {
  const INVERSE =
    "Le kilométrage de fin est inférieur au kilométrage de début : corrigez l'un des deux."
  const illisible = (libelle) =>
    `${libelle} : écrivez un nombre entier de kilomètres, sans virgule (par exemple 12500).`
  it.each([
    ['', '', null, null, ''],
    ['12000', '12850', 12000, 12850, ''],
    ['12 000', '12\u202f850', 12000, 12850, ''],
    ['0', '0', 0, 0, ''],
    ['12000', '', 12000, null, ''],
    ['12850', '12000', null, null, INVERSE],
    ['12000,5', '12850', null, null, illisible('Kilométrage début')],
    ['12000', '-1', null, null, illisible('Kilométrage fin')],
    ['1e4', '', null, null, illisible('Kilométrage début')],
    ['12 00', '', null, null, illisible('Kilométrage début')],
    ['douze', '', null, null, illisible('Kilométrage début')],
  ])('start %j, end %j read as %j → %j %s', (kmDebut, kmFin, debut, fin, erreur) => {
    expect(lireKilometrage({ kmDebut, kmFin })).toEqual({ debut, fin, erreur })
  })
})

describe('the settings line of the dashboard', () => {
  const vide = { conducteur: '', vehicule: '', destinataire: '', kmDebut: '', kmFin: '' }
  const dates = ['Base 0.2016 €/kWh', 'Heures creuses', 'Tempo', 'Heures creuses']
  it.each([
    [{}, '', [], 'Aucun réglage'],
    [
      { conducteur: ' Jeanne Martin ', vehicule: 'AB-123-CD' },
      '0.2516',
      [],
      'Jeanne Martin · AB-123-CD · 0.2516 €/kWh',
    ],
    [
      { destinataire: 'Société Durand', kmDebut: '12000', kmFin: '12850' },
      '',
      [],
      'Société Durand · 12000 → 12850 km',
    ],
    [{ kmFin: '12850' }, '', [], '12850 km'],
    [{ kmDebut: '2', kmFin: '1' }, '', [], '⚠️ kilométrage à corriger'],
    // The dated list is what costs the sessions, not the single price; its tariffs are named.
    [
      { conducteur: 'Jeanne Martin' },
      '0.25',
      dates.slice(0, 1),
      'Jeanne Martin · 1 tarif : Base 0.2016 €/kWh',
    ],
    [{}, '0.25', dates.slice(1, 2), '1 tarif : Heures creuses'],
    [{}, '0.25', dates.slice(1), '3 tarifs : Heures creuses, Tempo'],
  ])('%j with the price %j and the dated prices %j', (champs, prix, tarifs, attendu) => {
    expect(resumeReglages({ ...vide, ...champs }, prix, tarifs)).toBe(attendu)
  })
})

describe('left-out sessions on paper', () => {
  const sessions = filer(
    entree(0, '2025-03-05 14:30:00', '2025-03-05 16:45:00'),
    entree(1, '2025-03-05 18:00:00', '2025-03-05 19:00:00'),
    entree(2, '2000-01-01 00:03:00', '2025-03-08 10:00:00'),
    entree(3, '2000-01-01 00:10:00', '2000-01-01 01:00:00'),
  )
  it.each([
    [[], false, ''],
    [[0], false, '1 session exclue du rapport (non comptée) : 5 mars (14:30 — 16:45).'],
    [
      [0, 1],
      true,
      '2 sessions exclues du rapport (non comptées) : 5 mars 2025 (14:30 — 16:45), 5 mars 2025 (18:00 — 19:00).',
    ],
    [
      [2, 3],
      false,
      '2 sessions exclues du rapport (non comptées) : mars (Terminé à 10:00), mars (Session #3).',
    ],
  ])('sessions %j (with years: %s) are named %j', (cles, avecAnnee, ligne) => {
    expect(
      ligneExclues(
        cles.map((c) => sessions[c]),
        avecAnnee,
      ),
    ).toBe(ligne)
  })
})

describe('signal strength', () => {
  it.each([
    [-65, '#95C11F', '-65 dBm '],
    [-69, '#95C11F', '-69 dBm '],
    [-70, '#868686', '-70 dBm '],
    [0, '#868686', '0 dBm '],
    [null, '#868686', ' dBm '],
  ])('%j dBm is %s and reads %j', (rssi, couleur, texte) => {
    expect(couleurRssi(rssi)).toBe(couleur)
    expect(texteRssi(rssi)).toBe(texte)
  })
})
