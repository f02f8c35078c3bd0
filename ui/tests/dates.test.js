// Days typed or pasted in the forms French pages and people write them.
import { describe, expect, it } from 'vitest'
import {
  lectureJourDeLAnnee,
  lireJourFrancais,
  lireListeJours,
  numeroMois,
} from '../src/tarifs/dates.js'

describe('one day', () => {
  const NON_DATE = "ce n'est pas une date"
  const INEXISTANT = "ce jour n'existe pas au calendrier"
  // Every form a bill, a supplier's site or a person writes a day in, and the refused ones beside
  // them: what could not be read is named.
  // prettier-ignore
  it.each([
    // typed → the day, or why not
    ['14/01/2026', '2026-01-14'],
    ['14-01-2026', '2026-01-14'],
    ['14.01.2026', '2026-01-14'],
    ['4/1/2026', '2026-01-04'],
    ['14/01/26', '2026-01-14'],
    ['2026-01-14', '2026-01-14'],
    ['14 janvier 2026', '2026-01-14'],
    ['1er février 2026', '2026-02-01'],
    ['1ᵉʳ février 2026', '2026-02-01'],
    ['1 FÉVR. 2026', '2026-02-01'],
    // The short months, with or without their dot and accent.
    ['14 jan 2026', '2026-01-14'],
    ['14 janv. 2026', '2026-01-14'],
    ['14 janv 2026', '2026-01-14'],
    ['3 fév 2026', '2026-02-03'],
    ['3 fev 2026', '2026-02-03'],
    ['3 févr. 2026', '2026-02-03'],
    ['2 avr. 2026', '2026-04-02'],
    ['2 juil 2026', '2026-07-02'],
    ['15 août 2025', '2025-08-15'],
    ['15 aout 2025', '2025-08-15'],
    ['14 sep 2026', '2026-09-14'],
    ['14 sept. 2026', '2026-09-14'],
    ['2 sept. 2025', '2025-09-02'],
    ['2 oct. 2025', '2025-10-02'],
    ['2 nov 2025', '2025-11-02'],
    ['24 déc 2025', '2025-12-24'],
    ['24 dec. 2025', '2025-12-24'],
    // A day of the week before it, with or without a comma.
    ['mercredi 14 janvier 2026', '2026-01-14'],
    ['Mercredi, 14 janvier 2026', '2026-01-14'],
    ['mer. 14 janv. 2026', '2026-01-14'],
    ['le jeudi 15/01/2026', '2026-01-15'],
    ['  dimanche   1er  mars 2026 ', '2026-03-01'],
    ['29 février 2024', '2024-02-29'],
    ['29/02/2024', '2024-02-29'],
    ['29/02/2000', '2000-02-29'],
    ['1 janvier 2000', '2000-01-01'],
    ['31/12/2099', '2099-12-31'],
    // Refused, with what could not be read.
    ['30 février 2026', INEXISTANT],
    ['29/02/2025', INEXISTANT],
    ['14/13/2026', INEXISTANT],
    ['00/01/2026', INEXISTANT],
    ['31/04/2026', INEXISTANT],
    ['mercredi 30 février 2026', "« 30 février 2026 » n'est pas un jour du calendrier"],
    ['14 janvir 2026', 'mois « janvir » inconnu'],
    ['14 ja 2026', 'mois « ja » inconnu'],
    ['14 janvier', 'année manquante'],
    ['14', 'mois manquant'],
    ['14 janvier 26', '« 26 » non compris'],
    ['14 janvier 2026 rouge', '« rouge » non compris'],
    ['14 janvier 2026 15 janvier 2026', '« 15 janvier 2026 » non compris'],
    ['mercredi 14/01', '« 14/01 » non compris'],
    ['14/01-2026', NON_DATE],
    ['rouge', NON_DATE],
    ['mercredi', 'date manquante'],
    // The panel and the settings file read this century only.
    ['31/12/1999', "l'année 1999 n'est pas entre 2000 et 2099"],
    ['1 janvier 2100', "l'année 2100 n'est pas entre 2000 et 2099"],
    ['0999-01-01', "l'année 999 n'est pas entre 2000 et 2099"],
    // A day of the week that does not match: one of the two was mistyped.
    ['mardi 14 janvier 2026', 'ce jour-là est un mercredi'],
    ['sam. 01/03/2026', 'ce jour-là est un dimanche'],
  ])('%j', (texte, attendu) => {
    const lu = lireJourFrancais(texte)
    expect(lu.ok ?? lu.erreur).toBe(attendu)
    expect(Boolean(lu.ok)).toBe(/^\d{4}-\d{2}-\d{2}$/.test(attendu))
  })
})

describe('a pasted list of days', () => {
  it('reads days one a line or separated, sorted and each kept once', () => {
    const liste = `mercredi 14 janvier 2026
15/01/2026 ; 2026-01-13, 14/01/2026

16 janv. 2026`
    expect(lireListeJours(liste, 'Jours rouges')).toEqual({
      jours: ['2026-01-13', '2026-01-14', '2026-01-15', '2026-01-16'],
      erreurs: [],
    })
  })

  it('names each item it cannot read and keeps the others', () => {
    const liste = '14/01/2026\nmardi 14 janvier 2026\n32/01/2026\nrouge; 15 janvier 2026 (matin)'
    expect(lireListeJours(liste, 'Jours rouges')).toEqual({
      jours: ['2026-01-14'],
      erreurs: [
        'Jours rouges : « mardi 14 janvier 2026 » : ce jour-là est un mercredi.',
        "Jours rouges : « 32/01/2026 » : ce jour n'existe pas au calendrier.",
        // What is not understood comes with an example.
        "Jours rouges : « rouge » : ce n'est pas une date (écrivez par exemple 14/01/2026 ou 14 janvier 2026).",
        'Jours rouges : « 15 janvier 2026 (matin) » : « (matin) » non compris (écrivez par exemple 14/01/2026 ou 14 janvier 2026).',
      ],
    })
  })

  it('keeps the comma after a day of the week with its day, not as a separator', () => {
    const liste =
      'mercredi, 14 janvier 2026, jeudi, 15 janvier 2026; ven., 16 janv. 2026\nsam.,17/01/2026'
    expect(lireListeJours(liste, 'Jours rouges')).toEqual({
      jours: ['2026-01-14', '2026-01-15', '2026-01-16', '2026-01-17'],
      erreurs: [],
    })
    // A day of the week that is not followed by its day is still one item of its own.
    expect(lireListeJours('mercredi, ', 'Jours rouges').erreurs).toEqual([
      'Jours rouges : « mercredi » : date manquante.',
    ])
  })
})

describe('a day of the year, for a season', () => {
  it.each([
    ['1 avril', '04-01'],
    ['1er avril', '04-01'],
    ['1ᵉʳ déc', '12-01'],
    ['31 Octobre', '10-31'],
    ['3 fev', '02-03'],
    ['3 fév.', '02-03'],
    ['24 déc', '12-24'],
    ['24 dec', '12-24'],
    ['14 sep', '09-14'],
    ['14 sept.', '09-14'],
    ['14 jan', '01-14'],
    ['01/04', '04-01'],
    ['29 février', '02-29'],
    ['31 avril', null],
    ['0 mai', null],
    ['1 avril 2026', null],
    ['13/13', null],
    ['1 dé', null],
  ])('%j', (texte, cle) => {
    expect(lectureJourDeLAnnee(texte).ok ?? null).toBe(cle)
  })

  it.each([
    ['31 avril', "ce jour n'existe pas au calendrier"],
    ['1 avril 2026', '« 2026 » non compris'],
    ['1 dé', 'mois « dé » inconnu'],
    ['printemps', "ce n'est pas une date"],
  ])('names what it cannot read in %j', (texte, erreur) => {
    expect(lectureJourDeLAnnee(texte).erreur).toBe(erreur)
  })

  it.each([
    ['dec', 12],
    ['déc.', 12],
    ['Sept', 9],
    ['sep', 9],
    ['jan', 1],
    ['fév', 2],
    ['janvir', null],
  ])('the month %j is %j', (nom, numero) => {
    expect(numeroMois(nom)).toBe(numero)
  })
})
