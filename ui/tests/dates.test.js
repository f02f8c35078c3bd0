// Days typed or pasted in the forms French pages and people write them.
import { describe, expect, it } from 'vitest'
import {
  lireJourDeLAnnee,
  lireJourFrancais,
  lireListeJours,
  jourSemaine,
} from '../src/tarifs/dates.js'

describe('one day', () => {
  it.each([
    ['14/01/2026', '2026-01-14'],
    ['14-01-2026', '2026-01-14'],
    ['14.01.2026', '2026-01-14'],
    ['4/1/2026', '2026-01-04'],
    ['14/01/26', '2026-01-14'],
    ['2026-01-14', '2026-01-14'],
    ['14 janvier 2026', '2026-01-14'],
    ['1er février 2026', '2026-02-01'],
    ['1 FÉVR. 2026', '2026-02-01'],
    ['3 fev 2026', '2026-02-03'],
    ['15 août 2025', '2025-08-15'],
    ['15 aout 2025', '2025-08-15'],
    ['2 sept. 2025', '2025-09-02'],
    ['mercredi 14 janvier 2026', '2026-01-14'],
    ['Mercredi, 14 janvier 2026', '2026-01-14'],
    ['mer. 14 janv. 2026', '2026-01-14'],
    ['le jeudi 15/01/2026', '2026-01-15'],
    ['  dimanche   1er  mars 2026 ', '2026-03-01'],
    ['29 février 2024', '2024-02-29'],
  ])('reads %j', (texte, jour) => {
    expect(lireJourFrancais(texte)).toEqual({ jour })
  })

  it.each([
    ['30 février 2026', 'date illisible (écrivez par exemple 14/01/2026 ou 14 janvier 2026)'],
    ['29/02/2025', 'date illisible (écrivez par exemple 14/01/2026 ou 14 janvier 2026)'],
    ['14 janvir 2026', 'date illisible (écrivez par exemple 14/01/2026 ou 14 janvier 2026)'],
    ['14/13/2026', 'date illisible (écrivez par exemple 14/01/2026 ou 14 janvier 2026)'],
    ['14/01-2026', 'date illisible (écrivez par exemple 14/01/2026 ou 14 janvier 2026)'],
    ['14 janvier', 'date illisible (écrivez par exemple 14/01/2026 ou 14 janvier 2026)'],
    ['rouge', 'date illisible (écrivez par exemple 14/01/2026 ou 14 janvier 2026)'],
    // A day of the week that does not match: one of the two was mistyped.
    ['mardi 14 janvier 2026', 'ce jour-là est un mercredi'],
    ['sam. 01/03/2026', 'ce jour-là est un dimanche'],
  ])('refuses %j', (texte, erreur) => {
    expect(lireJourFrancais(texte)).toEqual({ erreur })
  })

  it('counts the days of the week on the plain calendar, before 1970 too', () => {
    expect(['1970-01-01', '2026-01-14', '1969-12-31', '2000-02-29'].map(jourSemaine)).toEqual([
      4, 3, 3, 2,
    ])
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
    expect(lireListeJours('14/01/2026\nmardi 14 janvier 2026\n32/01/2026', 'Jours rouges')).toEqual(
      {
        jours: ['2026-01-14'],
        erreurs: [
          'Jours rouges : « mardi 14 janvier 2026 » : ce jour-là est un mercredi.',
          'Jours rouges : « 32/01/2026 » : date illisible (écrivez par exemple 14/01/2026 ou 14 janvier 2026).',
        ],
      },
    )
  })
})

describe('a day of the year, for a season', () => {
  it.each([
    ['1 avril', '04-01'],
    ['1er avril', '04-01'],
    ['31 Octobre', '10-31'],
    ['01/04', '04-01'],
    ['29 février', '02-29'],
    ['31 avril', null],
    ['0 mai', null],
    ['1 avril 2026', null],
    ['13/13', null],
  ])('%j', (texte, cle) => {
    expect(lireJourDeLAnnee(texte)).toBe(cle)
  })
})
