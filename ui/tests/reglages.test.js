// The report's settings in a file of the user's: written, read back the same, and a file that is not
// one refused whole with a French text.
import { describe, expect, it } from 'vitest'
import {
  lireReglagesObjet,
  objetReglages,
  reglagesVides,
  texteFichierReglages,
} from '../src/formats/reglages.js'
import { lireFichierReglages } from '../src/formats/fichierReglages.js'
import { lireTarifs } from '../src/tarifs/lectureTarifs.js'
import { PRIX_TEMPO } from './support/prixTempo.js'
import { TAILLE_MAX_REGLAGES } from '../src/formats/limites.js'

const { tarifs } = lireTarifs([
  { depuis: '1 février 2025', option: 'base', prix: { base: '0.2016' } },
  {
    depuis: '1 novembre 2025',
    option: 'heures-creuses',
    prix: { hp: '0.2700', hc: '0.2068' },
    plages: '23:30-06:30\n11:30-16:45 du 1 avril au 31 octobre\n20:00-24:00',
  },
  {
    depuis: '1 janvier 2026',
    option: 'tempo',
    prix: PRIX_TEMPO,
    blancs: '12/01/2026\n13/01/2026',
    rouges: '14/01/2026',
  },
])

const REGLAGES = {
  conducteur: 'Jeanne Martin',
  vehicule: 'AB-123-CD',
  destinataire: 'Société « Exemple » & fils',
  kilometrageDebut: 12000,
  kilometrageFin: 12850,
  tarifs,
  repartition: { mode: 'programmee', puissance: { n: 110n, e: 1 } },
}

/** The file's object with one change made by `modifier`, as text. */
function fichierAvec(modifier) {
  const fichier = JSON.parse(texteFichierReglages(REGLAGES))
  modifier(fichier, fichier.reglages)
  return JSON.stringify(fichier)
}

describe('writing and reading back', () => {
  it('reads back the settings it wrote', () => {
    const texte = texteFichierReglages(REGLAGES)
    expect(lireFichierReglages(texte)).toEqual({ ok: REGLAGES })
    expect(lireFichierReglages(texteFichierReglages(reglagesVides()))).toEqual({
      ok: reglagesVides(),
    })
  })

  it("keeps a tariff's supplier and offer, and writes none for a tariff without one", () => {
    const fournisseur = 'Fournisseur X — offre Heures creuses, facture du 12/01/2026'
    const avec = { ...REGLAGES, tarifs: [{ ...tarifs[0], fournisseur }, ...tarifs.slice(1)] }
    const fichier = JSON.parse(texteFichierReglages(avec))
    expect(fichier.reglages.tarifs.map((t) => t.fournisseur)).toEqual([
      fournisseur,
      undefined,
      undefined,
    ])
    expect(lireFichierReglages(texteFichierReglages(avec))).toEqual({ ok: avec })
    // Blanks around are dropped, as the panel does; an empty one is none.
    const blancs = fichierAvec((f, r) => {
      r.tarifs[0].fournisseur = `  ${fournisseur} `
      r.tarifs[1].fournisseur = ''
    })
    expect(lireFichierReglages(blancs)).toEqual({ ok: avec })
  })

  it('writes prices, ranges and days as exact texts', () => {
    const o = objetReglages(REGLAGES)
    expect(o.tarifs[1]).toEqual({
      depuis: '2025-11-01',
      option: 'heures-creuses',
      prix: { hp: '0.2700', hc: '0.2068' },
      plages: [
        { debut: '23:30', fin: '06:30' },
        { debut: '11:30', fin: '16:45', du: '04-01', au: '10-31' },
        { debut: '20:00', fin: '24:00' },
      ],
    })
    expect(o.repartition).toEqual({ mode: 'programmee', puissance: '11.0' })
  })

  it('reads the file as bytes, with or without a byte-order mark', () => {
    const octets = new TextEncoder().encode(texteFichierReglages(REGLAGES))
    const avecBom = new Uint8Array([0xef, 0xbb, 0xbf, ...octets])
    expect(lireFichierReglages(octets)).toEqual({ ok: REGLAGES })
    expect(lireFichierReglages(avecBom.buffer)).toEqual({ ok: REGLAGES })
    expect(lireFichierReglages(`\uFEFF${texteFichierReglages(REGLAGES)}`)).toEqual({
      ok: REGLAGES,
    })
  })

  it('reads a hand-written file: tariffs in any order, a midnight end as 00:00', () => {
    const texte = fichierAvec((f, r) => {
      r.tarifs.reverse()
      r.tarifs[1].plages = [{ debut: '22:00', fin: '00:00' }]
    })
    const { ok: reglages } = lireFichierReglages(texte)
    expect(reglages.tarifs.map((t) => t.depuis)).toEqual(['2025-02-01', '2025-11-01', '2026-01-01'])
    expect(reglages.tarifs[1].plages).toEqual([{ debut: 22 * 60, fin: 24 * 60, saison: null }])
  })

  it('reads the settings part on its own, as a report carries them', () => {
    const rapport = { autre: 'chose', reglages: objetReglages(REGLAGES) }
    expect(lireReglagesObjet(JSON.parse(JSON.stringify(rapport)).reglages)).toEqual({
      ok: REGLAGES,
    })
    expect(lireReglagesObjet(undefined)).toEqual({
      erreur: 'Réglages refusés : réglages : un objet { … } est attendu.',
    })
  })
})

const LIMITE = TAILLE_MAX_REGLAGES
const R = (raison) => `Réglages refusés : ${raison}`
// The bound the refusal names is the one the reader holds to.
const TROP_GRAND = R(
  `le fichier dépasse ${LIMITE / 1024 / 1024} Mio, alors qu’un fichier de réglages ne fait que quelques kilo-octets.`,
)

describe('a file that is not one', () => {
  // prettier-ignore
  it.each([
    // Size: a settings file is a few kilobytes.
    ['more text than the bound', 'x'.repeat(LIMITE + 1), TROP_GRAND],
    ['more UTF-8 bytes than the bound in fewer characters', 'é'.repeat(LIMITE / 2 + 1), TROP_GRAND],
    ['more bytes than the bound', new Uint8Array(LIMITE + 1), TROP_GRAND],
    ['bytes that are not UTF-8', new Uint8Array([0x7b, 0xff, 0x7d]), R("le fichier n'est pas un texte UTF-8.")],
    // Not JSON, or not ours.
    ['not JSON', 'conducteur = Jeanne', R("le fichier n'est pas du JSON lisible.")],
    ['an empty file', '', R("le fichier n'est pas du JSON lisible.")],
    ['a JSON list', '[]', R("ce n'est pas un fichier de réglages de l'Éditeur de rapport.")],
    ['JSON null', 'null', R("ce n'est pas un fichier de réglages de l'Éditeur de rapport.")],
    ['another format', fichierAvec((f) => (f.format = 'zelvo-zoza-rapport')), R("ce n'est pas un fichier de réglages de l'Éditeur de rapport.")],
    ['no format', fichierAvec((f) => delete f.format), R("ce n'est pas un fichier de réglages de l'Éditeur de rapport.")],
    // Versions.
    ['no version', fichierAvec((f) => delete f.version), R('la version du format manque ou est illisible.')],
    ['a version as text', fichierAvec((f) => (f.version = '1')), R('la version du format manque ou est illisible.')],
    ['a version 1.5', fichierAvec((f) => (f.version = 1.5)), R('la version du format manque ou est illisible.')],
    ['a version 0', fichierAvec((f) => (f.version = 0)), R('la version du format manque ou est illisible.')],
    ['a later version', fichierAvec((f) => (f.version = 2)), R('le fichier est à la version 2 du format, or cette application lit la version 1.')],
    // Keys.
    ['a key of its own at the top', fichierAvec((f) => (f.extra = 1)), R('fichier : clé inconnue « extra ».')],
    ['no settings', fichierAvec((f) => delete f.reglages), R('fichier : « reglages » manque.')],
    ['an unknown setting', fichierAvec((f, r) => (r.prixKwh = '0.25')), R('réglages : clé inconnue « prixKwh ».')],
    ['a missing setting', fichierAvec((f, r) => delete r.destinataire), R('réglages : « destinataire » manque.')],
    ['a driver as a number', fichierAvec((f, r) => (r.conducteur = 42)), R('conducteur : un texte est attendu.')],
    // The odometer.
    ['a negative odometer', fichierAvec((f, r) => (r.kilometrageDebut = -1)), R('kilometrageDebut : un nombre entier de kilomètres, ou null, est attendu.')],
    ['an odometer with decimals', fichierAvec((f, r) => (r.kilometrageFin = 12850.5)), R('kilometrageFin : un nombre entier de kilomètres, ou null, est attendu.')],
    ['an odometer as text', fichierAvec((f, r) => (r.kilometrageFin = '12850')), R('kilometrageFin : un nombre entier de kilomètres, ou null, est attendu.')],
    ['an end below the start', fichierAvec((f, r) => (r.kilometrageFin = 11999)), R('le kilométrage de fin est inférieur au kilométrage de début.')],
    // Tariffs: dates and prices.
    ['tariffs that are no list', fichierAvec((f, r) => (r.tarifs = {})), R('tarifs : une liste [ … ] est attendue.')],
    ['a day not of the calendar', fichierAvec((f, r) => (r.tarifs[0].depuis = '2025-02-30')), R("tarif 1 : « 2025-02-30 » n'est pas une date AAAA-MM-JJ du calendrier.")],
    ['a date in another form', fichierAvec((f, r) => (r.tarifs[0].depuis = '01/02/2025')), R("tarif 1 : « 01/02/2025 » n'est pas une date AAAA-MM-JJ du calendrier.")],
    ['a price as a number', fichierAvec((f, r) => (r.tarifs[0].prix.base = 0.2016)), R('tarif 1, prix Base : « 0.2016 » n\'est pas un prix ; écrivez un décimal sans signe avec un point, par exemple "0.2516".')],
    ['a price with a comma', fichierAvec((f, r) => (r.tarifs[1].prix.hc = '0,2068')), R('tarif 2, prix HC : « 0,2068 » n\'est pas un prix ; écrivez un décimal sans signe avec un point, par exemple "0.2516".')],
    ['a signed price', fichierAvec((f, r) => (r.tarifs[1].prix.hp = '-0.27')), R('tarif 2, prix HP : « -0.27 » n\'est pas un prix ; écrivez un décimal sans signe avec un point, par exemple "0.2516".')],
    ['a price with an exponent', fichierAvec((f, r) => (r.tarifs[2].prix.rougeHp = '7e-1')), R('tarif 3, prix Rouge HP : « 7e-1 » n\'est pas un prix ; écrivez un décimal sans signe avec un point, par exemple "0.2516".')],
    ['a missing price', fichierAvec((f, r) => delete r.tarifs[2].prix.blancHc), R('tarif 3, prix : « blancHc » manque.')],
    ['a price of another option', fichierAvec((f, r) => (r.tarifs[0].prix.hp = '0.27')), R('tarif 1, prix : clé inconnue « hp ».')],
    ['an unknown option', fichierAvec((f, r) => (r.tarifs[0].option = 'ejp')), R('tarif 1 : option « ejp » inconnue (base, heures-creuses ou tempo).')],
    ['a tariff without its option', fichierAvec((f, r) => delete r.tarifs[0].option), R('tarif 1 : « option » manque.')],
    ['ranges on a Base tariff', fichierAvec((f, r) => (r.tarifs[0].plages = [])), R('tarif 1 : clé inconnue « plages ».')],
    ['two tariffs from one day', fichierAvec((f, r) => (r.tarifs[2].depuis = '2025-02-01')), R('deux tarifs commencent le 1 février 2025.')],
    // Off-peak ranges.
    ['no range', fichierAvec((f, r) => (r.tarifs[1].plages = [])), R("tarif 2 : aucune plage d'heures creuses.")],
    ['an hour out of the day', fichierAvec((f, r) => (r.tarifs[1].plages[0].debut = '25:00')), R(`tarif 2, plage 1 : plage illisible ; écrivez par exemple { "debut": "22:00", "fin": "06:00" }, avec "du": "04-01" et "au": "10-31" pour une partie de l'année.`)],
    ['an hour without its zero', fichierAvec((f, r) => (r.tarifs[1].plages[0].fin = '6:30')), R(`tarif 2, plage 1 : plage illisible ; écrivez par exemple { "debut": "22:00", "fin": "06:00" }, avec "du": "04-01" et "au": "10-31" pour une partie de l'année.`)],
    ['a range that ends at its start', fichierAvec((f, r) => (r.tarifs[1].plages[0].fin = '23:30')), R(`tarif 2, plage 1 : plage illisible ; écrivez par exemple { "debut": "22:00", "fin": "06:00" }, avec "du": "04-01" et "au": "10-31" pour une partie de l'année.`)],
    ['a season with one end', fichierAvec((f, r) => delete r.tarifs[1].plages[1].au), R(`tarif 2, plage 2 : plage illisible ; écrivez par exemple { "debut": "22:00", "fin": "06:00" }, avec "du": "04-01" et "au": "10-31" pour une partie de l'année.`)],
    ['a season day not of the calendar', fichierAvec((f, r) => (r.tarifs[1].plages[1].au = '04-31')), R(`tarif 2, plage 2 : plage illisible ; écrivez par exemple { "debut": "22:00", "fin": "06:00" }, avec "du": "04-01" et "au": "10-31" pour une partie de l'année.`)],
    // Tempo days.
    ['a Tempo day not of the calendar', fichierAvec((f, r) => r.tarifs[2].rouges.push('2026-13-01')), R("tarif 3, jours rouges : « 2026-13-01 » n'est pas une date AAAA-MM-JJ du calendrier.")],
    ['a day both white and red', fichierAvec((f, r) => r.tarifs[2].blancs.push('2026-01-14')), R('tarif 3 : le 14 janvier 2026 est à la fois blanc et rouge.')],
    ['white days that are no list', fichierAvec((f, r) => (r.tarifs[2].blancs = '2026-01-12')), R('tarif 3, jours blancs : une liste [ … ] est attendue.')],
    // The split.
    ['an unknown split', fichierAvec((f, r) => (r.repartition.mode = 'nuit')), R('répartition : « nuit » inconnue (pleine-puissance, programmee ou repartie).')],
    ['a power of zero', fichierAvec((f, r) => (r.repartition.puissance = '0.0')), R('répartition : puissance « 0.0 » illisible ; écrivez un décimal au-dessus de 0 avec un point, par exemple "7.4".')],
    ['a power as a number', fichierAvec((f, r) => (r.repartition.puissance = 7.4)), R('répartition : puissance « 7.4 » illisible ; écrivez un décimal au-dessus de 0 avec un point, par exemple "7.4".')],
    // A value of the wrong kind anywhere: refused, never thrown.
    ['an option as an object', fichierAvec((f, r) => (r.tarifs[0].option = { toString: 1 })), R('tarif 1 : option « {"toString":1} » inconnue (base, heures-creuses ou tempo).')],
    ['a price as an object', fichierAvec((f, r) => (r.tarifs[0].prix.base = { toString: 1 })), R('tarif 1, prix Base : « {"toString":1} » n\'est pas un prix ; écrivez un décimal sans signe avec un point, par exemple "0.2516".')],
    ['a date as an object', fichierAvec((f, r) => (r.tarifs[0].depuis = { valueOf: 1 })), R('tarif 1 : « {"valueOf":1} » n\'est pas une date AAAA-MM-JJ du calendrier.')],
    ['a Tempo day as a list', fichierAvec((f, r) => r.tarifs[2].blancs.push(['2026-01-15'])), R('tarif 3, jours blancs : « ["2026-01-15"] » n\'est pas une date AAAA-MM-JJ du calendrier.')],
    ['a split as an object', fichierAvec((f, r) => (r.repartition.mode = { toString: 1 })), R('répartition : « {"toString":1} » inconnue (pleine-puissance, programmee ou repartie).')],
    ['a power as an object', fichierAvec((f, r) => (r.repartition.puissance = { toString: 1 })), R('répartition : puissance « {"toString":1} » illisible ; écrivez un décimal au-dessus de 0 avec un point, par exemple "7.4".')],
    ['a long text where a date is', fichierAvec((f, r) => (r.tarifs[0].depuis = 'x'.repeat(100))), R(`tarif 1 : « ${'x'.repeat(60)}… » n'est pas une date AAAA-MM-JJ du calendrier.`)],
    // A key written twice: JSON.parse would keep the last one without a word.
    ['a key twice at the top', texteFichierReglages(REGLAGES).replace('"version": 1,', '"version": 1, "version": 1,'), R('fichier : clé « version » écrite deux fois.')],
    ['a setting twice', texteFichierReglages(REGLAGES).replace('"conducteur": "Jeanne Martin",', '"conducteur": "Jeanne Martin", "conducteur": "Jean",'), R('réglages : clé « conducteur » écrite deux fois.')],
    ['an option twice', texteFichierReglages(REGLAGES).replace('"option": "base",', '"option": "tempo", "option": "base",'), R('tarif 1 : clé « option » écrite deux fois.')],
    ['a price twice', texteFichierReglages(REGLAGES).replace('"hc": "0.2068"', '"hc": "0.2068", "hc": "0.10"'), R('tarif 2, prix : clé « hc » écrite deux fois.')],
    ['a range\'s end twice', texteFichierReglages(REGLAGES).replace('"fin": "06:30"', '"fin": "06:30", "fin": "07:30"'), R('tarif 2, plage 1 : clé « fin » écrite deux fois.')],
    ['a power twice', texteFichierReglages(REGLAGES).replace('"puissance": "11.0"', '"puissance": "11.0", "\\u0070uissance": "7.4"'), R('répartition : clé « puissance » écrite deux fois.')],
    // Days the panel could not read back, and prices of 0.
    ['a year 0999', fichierAvec((f, r) => (r.tarifs[0].depuis = '0999-02-01')), R("tarif 1 : « 0999-02-01 » n'est pas entre 2000 et 2099, les seules années que lit le panneau.")],
    ['a year 1999', fichierAvec((f, r) => (r.tarifs[0].depuis = '1999-12-31')), R("tarif 1 : « 1999-12-31 » n'est pas entre 2000 et 2099, les seules années que lit le panneau.")],
    ['a Tempo day in 2100', fichierAvec((f, r) => r.tarifs[2].rouges.push('2100-01-01')), R("tarif 3, jours rouges : « 2100-01-01 » n'est pas entre 2000 et 2099, les seules années que lit le panneau.")],
    ['a price of 0', fichierAvec((f, r) => (r.tarifs[0].prix.base = '0')), R("tarif 1, prix Base : un prix de 0 n'est pas un prix ; un tarif coûte plus de 0.")],
    ['a price of 0.0000', fichierAvec((f, r) => (r.tarifs[2].prix.bleuHc = '0.0000')), R("tarif 3, prix Bleu HC : un prix de 0 n'est pas un prix ; un tarif coûte plus de 0.")],
    // Bounds.
    ['101 tariffs', fichierAvec((f, r) => (r.tarifs = Array.from({ length: 101 }, () => r.tarifs[0]))), R('tarifs : 101 tarifs, au plus 100 sont lus.')],
    ['13 ranges', fichierAvec((f, r) => (r.tarifs[1].plages = Array.from({ length: 13 }, () => r.tarifs[1].plages[0]))), R("tarif 2 : 13 plages d'heures creuses, au plus 12 sont lues.")],
    ['4,001 white and red days', fichierAvec((f, r) => (r.tarifs[2].blancs = Array.from({ length: 4000 }, () => '2026-01-12'))), R('tarif 3 : 4\u202f001 jours blancs ou rouges, au plus 4\u202f000 sont lus.')],
    // The supplier and offer.
    ['a supplier as a number', fichierAvec((f, r) => (r.tarifs[0].fournisseur = 42)), R('tarif 1, fournisseur : un texte est attendu.')],
    ['a supplier on two lines', fichierAvec((f, r) => (r.tarifs[0].fournisseur = 'EDF\nfacture')), R('tarif 1, fournisseur : une seule ligne de texte est attendue.')],
    ['a supplier past 200 characters', fichierAvec((f, r) => (r.tarifs[0].fournisseur = 'x'.repeat(201))), R('tarif 1, fournisseur : 200 caractères au plus.')],
  ])('refuses %s', (_, contenu, erreur) => {
    // Nothing but the reason: no settings, whole or in part, come back.
    expect(lireFichierReglages(contenu)).toEqual({ erreur })
  })
})
