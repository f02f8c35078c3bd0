// The Tempo calendar from a file: RTE's download (a ZIP holding a tab-separated text named .xls, in
// Latin-1), that text alone, and a spreadsheet's CSV in each encoding and separator, each built here in
// its shape; what is refused whole; and the days put into a Tempo tariff's typed lists.
import { describe, expect, it } from 'vitest'
import { deflateSync, strToU8, zipSync } from 'fflate'
import {
  TAILLE_MAX_CALENDRIER,
  fusionnerCalendrier,
  lireCalendrierTempo,
  texteCalendrierLu,
} from '../src/formats/calendrierTempo.js'

/** The bytes of a text in Latin-1 (every character below 256), as RTE writes its calendar. */
const latin1 = (texte) => Uint8Array.from(texte, (c) => c.charCodeAt(0))
const utf8 = (texte) => strToU8(texte)

const MENTION =
  "RTE ne pourra être tenu responsable de l'usage qui pourrait être fait des données mises à disposition, ni en cas de prévisions qui se révèleraient imprécises."

/** A season's calendar as RTE's .xls text: header, a line a day, the closing legal line. */
function texteRte(jours, fin = '\n') {
  return [
    'Date\tType de jour TEMPO',
    ...jours.map(([jour, couleur]) => `${jour}\t${couleur}`),
    `${MENTION}\t`,
    '',
  ].join(fin)
}

const JOURS = [
  ['2025-01-13', 'BLEU'],
  ['2025-01-14', 'BLANC'],
  ['2025-01-15', 'ROUGE'],
  ['2025-01-16', 'ROUGE'],
  ['2025-01-17', 'BLANC'],
]
const LU = {
  jours: [
    ['2025-01-13', 'bleu'],
    ['2025-01-14', 'blanc'],
    ['2025-01-15', 'rouge'],
    ['2025-01-16', 'rouge'],
    ['2025-01-17', 'blanc'],
  ],
  du: '2025-01-13',
  au: '2025-01-17',
  blancs: 2,
  rouges: 2,
}
const fr = (jour) => jour.split('-').reverse().join('/')

/**
 * A one-file ZIP with what its local header and its central directory state changed alike (`champs`:
 * { crc, taille, methode, drapeaux }), so that the archive's structure holds and only its word is wrong.
 */
function retouche(zip, champs) {
  const o = zip.slice()
  const v = new DataView(o.buffer)
  const centrale = o.findIndex((_, i) => v.getUint32(i, true) === 0x02014b50)
  const places = { drapeaux: [6, 8, 2], methode: [8, 10, 2], crc: [14, 16, 4], taille: [22, 24, 4] }
  for (const [champ, valeur] of Object.entries(champs)) {
    const [local, central, n] = places[champ]
    const ecrire = (i) => (n === 2 ? v.setUint16(i, valeur, true) : v.setUint32(i, valeur, true))
    ecrire(local)
    ecrire(centrale + central)
  }
  return o
}
const lire32 = (zip, i) => new DataView(zip.buffer, zip.byteOffset).getUint32(i, true)

/** A ZIP of RTE's text, and the same with a white day moved in its stored bytes (the CRC left as it was). */
const RTE_STOCKE = zipSync({ 'tempo.xls': latin1(texteRte(JOURS)) }, { level: 0 })
const JOUR_DEPLACE = (() => {
  const o = RTE_STOCKE.slice()
  const i = new TextDecoder('latin1').decode(o).indexOf('2025-01-14\tBLANC')
  o[i + 9] = '8'.charCodeAt(0)
  return o
})()

/**
 * A ZIP whose calendar is 16 MiB of zeros deflated (some 16 kB), stating the size `taille`: a bomb when
 * that size is a lie.
 */
function bombe(taille) {
  const vrai = zipSync({ 'tempo.xls': new Uint8Array(8) })
  const flux = deflateSync(new Uint8Array(16 * 1024 * 1024))
  // The same archive with the 8 bytes' data replaced by the large stream (its header and directory moved).
  const local = 30 + 'tempo.xls'.length
  const ancien = lire32(vrai, 18)
  const o = new Uint8Array(vrai.length - ancien + flux.length)
  o.set(vrai.subarray(0, local))
  o.set(flux, local)
  o.set(vrai.subarray(local + ancien), local + flux.length)
  const v = new DataView(o.buffer)
  const centrale = local + flux.length
  v.setUint32(18, flux.length, true)
  v.setUint32(centrale + 20, flux.length, true)
  v.setUint32(o.length - 6, centrale, true)
  v.setUint16(8, 8, true)
  v.setUint16(centrale + 10, 8, true)
  return retouche(o, { taille, crc: 0 })
}

describe('a Tempo calendar read from each shape of file', () => {
  // prettier-ignore
  it.each([
    ["RTE's download: a ZIP holding the .xls text in Latin-1", zipSync({ 'eCO2mix_RTE_tempo_2024-2025.xls': latin1(texteRte(JOURS)) })],
    ["RTE's ZIP written as a stream: its local header states no size, a descriptor after the data does",
      (() => { const z = retouche(zipSync({ 'tempo.xls': latin1(texteRte(JOURS)) }), { drapeaux: 8 }); z.fill(0, 14, 26); return z })()],
    ["RTE's ZIP, its text with Windows line ends", zipSync({ 'eCO2mix_RTE_tempo_2024-2025.xls': latin1(texteRte(JOURS, '\r\n')) })],
    ["RTE's .xls text alone", latin1(texteRte(JOURS))],
    ["RTE's text saved again in UTF-8", utf8(texteRte(JOURS, '\r\n'))],
    ['a CSV in UTF-8 with ";", dates 2025-01-14', utf8(`date;couleur\n${JOURS.map(([j, c]) => `${j};${c}`).join('\n')}\n`)],
    ['a CSV in UTF-8 with a byte-order mark, "," and dates 14/01/2025', utf8(`\uFEFFDate,Couleur\r\n${JOURS.map(([j, c]) => `${fr(j)},${c}`).join('\r\n')}\r\n`)],
    ['a CSV in Latin-1 with ";", quoted cells and colours in lower case', latin1(`"Date";"Couleur"\n${JOURS.map(([j, c]) => `"${fr(j)}";"${c.toLowerCase()}"`).join('\n')}\n;\n`)],
    ['a CSV with tabs, no header, empty cells after the colour', utf8(JOURS.map(([j, c]) => `${j}\t${c[0]}${c.slice(1).toLowerCase()}\t\t`).join('\n'))],
    ['a day given twice with one colour', utf8(`date;couleur\n${JOURS.map(([j, c]) => `${j};${c}`).join('\n')}\n2025-01-15;ROUGE\n`)],
  ])('%s', (_, octets) => {
    expect(lireCalendrierTempo(octets)).toEqual({ ok: LU })
  })

  it('says what it read', () => {
    expect(texteCalendrierLu(LU)).toBe(
      '5 jours lus du 13 janvier 2025 au 17 janvier 2025 : 2 blancs, 2 rouges.',
    )
    const un = lireCalendrierTempo(utf8('2025-01-15;ROUGE')).ok
    expect(texteCalendrierLu(un)).toBe(
      '1 jour lu du 15 janvier 2025 au 15 janvier 2025 : 0 blanc, 1 rouge.',
    )
  })

  it('reads a whole season of 365 days', () => {
    const jours = Array.from({ length: 365 }, (_, i) => {
      const d = new Date(Date.UTC(2024, 8, 1 + i))
      const couleur = i % 30 === 0 ? 'ROUGE' : i % 7 === 0 ? 'BLANC' : 'BLEU'
      return [d.toISOString().slice(0, 10), couleur]
    })
    const lu = lireCalendrierTempo(
      zipSync({ 'eCO2mix_RTE_tempo_2024-2025.xls': latin1(texteRte(jours)) }),
    ).ok
    expect([lu.jours.length, lu.du, lu.au, lu.blancs, lu.rouges]).toEqual([
      365,
      '2024-09-01',
      '2025-08-31',
      51,
      13,
    ])
  })
})

describe('a file refused whole', () => {
  const CSV = (lignes) => utf8(`date;couleur\n${lignes.join('\n')}\n`)
  const SANS_JOUR =
    'aucun jour lisible : une ligne par jour est attendue, une date (2025-01-14 ou 14/01/2025) et sa couleur (BLEU, BLANC ou ROUGE).'
  // prettier-ignore
  it.each([
    // No day that reads.
    ['an empty file', new Uint8Array(0), SANS_JOUR],
    ['the header alone', latin1('Date\tType de jour TEMPO\n'), SANS_JOUR],
    ['a text that is no calendar', utf8('Bonjour,\nvoici ma facture.\n'), SANS_JOUR],
    ['a ZIP whose text holds no day', zipSync({ 'tempo.xls': latin1(`Date\tType de jour TEMPO\n${MENTION}\n`) }), SANS_JOUR],
    // A colour it does not know, or none.
    ['an unknown colour', latin1(texteRte([...JOURS, ['2025-01-18', 'VERT']])), 'ligne 7 : couleur « VERT » inconnue (BLEU, BLANC ou ROUGE).'],
    ['a colour abbreviated', CSV(['2025-01-14;B']), 'ligne 2 : couleur « B » inconnue (BLEU, BLANC ou ROUGE).'],
    ['a day without its colour', CSV(['2025-01-14;BLEU', '2025-01-15;']), 'ligne 3 : la couleur du jour manque.'],
    ['a day with more after its colour', CSV(['2025-01-14;BLEU;22:00']), 'ligne 2 : « 22:00 » en trop après la couleur.'],
    // A day twice with two colours.
    ['a day twice with two colours', CSV(['2025-01-14;BLANC', '2025-01-15;BLEU', '2025-01-14;ROUGE']), 'le 14 janvier 2025 est donné deux fois avec deux couleurs (ligne 4).'],
    ['a day twice in two forms', CSV(['2025-01-14;BLANC', '14/01/2025;BLEU']), 'le 14 janvier 2025 est donné deux fois avec deux couleurs (ligne 3).'],
    // Lines that are not days.
    ['a date not of the calendar', CSV(['2025-02-30;BLEU']), "ligne 2 : « 2025-02-30 » n'est pas une date du calendrier entre 2000 et 2099 (2025-01-14 ou 14/01/2025)."],
    ['a date in another form', CSV(['14 janvier 2025;BLEU']), "ligne 2 : « 14 janvier 2025 » n'est pas une date du calendrier entre 2000 et 2099 (2025-01-14 ou 14/01/2025)."],
    ['a day of the last century', CSV(['1999-12-31;BLEU']), "ligne 2 : « 1999-12-31 » n'est pas une date du calendrier entre 2000 et 2099 (2025-01-14 ou 14/01/2025)."],
    ['a text between the days', CSV(['2025-01-14;BLEU', 'total;1', '2025-01-15;BLEU']), "ligne 3 : ni un jour ni l'en-tête du calendrier."],
    ['a text before the days that is no header', utf8('Calendrier\n2025-01-14;BLEU\n'), "ligne 1 : ni un jour ni l'en-tête du calendrier."],
    // Past its bound, as a file or once unpacked.
    ['more than its bound', new Uint8Array(TAILLE_MAX_CALENDRIER + 1), `le fichier dépasse ${TAILLE_MAX_CALENDRIER / 1024 / 1024} Mio, alors qu’un calendrier Tempo ne fait que quelques kilo-octets.`],
    ['a ZIP whose text unpacks past its bound', zipSync({ 'tempo.xls': new Uint8Array(TAILLE_MAX_CALENDRIER + 1) }), `le fichier dépasse ${TAILLE_MAX_CALENDRIER / 1024 / 1024} Mio, alors qu’un calendrier Tempo ne fait que quelques kilo-octets.`],
    // Archives that are not RTE's.
    ['a ZIP without a calendar', zipSync({ 'lisez-moi.pdf': utf8('%PDF-') }), "l'archive ne contient aucun calendrier (un fichier .xls, .csv ou .txt)."],
    ['a ZIP with two calendars', zipSync({ 'a.xls': latin1(texteRte(JOURS)), 'b.csv': utf8('2025-01-14;BLEU') }), "l'archive contient 2 fichiers .xls, .csv ou .txt ; ouvrez celui de la saison voulue."],
    ['a ZIP cut short', zipSync({ 'tempo.xls': latin1(texteRte(JOURS)) }).slice(0, 60), "l'archive ZIP est illisible ou endommagée."],
    // A ZIP read strictly: its CRC and sizes checked, nothing inflated past what it states nor the bound.
    ['a ZIP whose stored text changed under its CRC (a white day moved)', JOUR_DEPLACE, "l'archive ZIP est endommagée : le contenu du fichier « tempo.xls » ne correspond pas à son code de contrôle (CRC)."],
    ['a ZIP whose CRC is wrong', retouche(zipSync({ 'tempo.xls': latin1(texteRte(JOURS)) }), { crc: 0x12345678 }), "l'archive ZIP est endommagée : le contenu du fichier « tempo.xls » ne correspond pas à son code de contrôle (CRC)."],
    ['a ZIP stating a size too short (the last days would be dropped)', retouche(zipSync({ 'tempo.xls': latin1(texteRte(JOURS)) }), { taille: 60 }), "l'archive ZIP est endommagée : le fichier « tempo.xls » n'a pas la taille qu'elle annonce."],
    ['a ZIP stating a size too long', retouche(zipSync({ 'tempo.xls': latin1(texteRte(JOURS)) }), { taille: 4000 }), "l'archive ZIP est endommagée : le fichier « tempo.xls » n'a pas la taille qu'elle annonce."],
    ['a stored ZIP stating another size', retouche(RTE_STOCKE, { taille: 60 }), "l'archive ZIP est endommagée : le fichier « tempo.xls » n'a pas la taille qu'elle annonce."],
    ['a ZIP of 16 kB stating 1 kB that inflates to 16 MiB', bombe(1024), "l'archive ZIP est endommagée : le fichier « tempo.xls » n'a pas la taille qu'elle annonce."],
    ['a ZIP of 16 kB stating its 16 MiB', bombe(16 * 1024 * 1024), `le fichier dépasse ${TAILLE_MAX_CALENDRIER / 1024 / 1024} Mio, alors qu’un calendrier Tempo ne fait que quelques kilo-octets.`],
    ['an encrypted ZIP', retouche(zipSync({ 'tempo.xls': latin1(texteRte(JOURS)) }), { drapeaux: 1 }), "l'archive ZIP est protégée par un mot de passe."],
    ['a ZIP compressed another way (bzip2)', retouche(zipSync({ 'tempo.xls': latin1(texteRte(JOURS)) }), { methode: 12 }), "l'archive ZIP est compressée d'une façon que l'application ne lit pas."],
    ['a ZIP whose deflated data is damaged', (() => { const z = zipSync({ 'tempo.xls': latin1(texteRte(JOURS)) }); z.fill(0xff, 40, 60); return z })(), "l'archive ZIP est illisible ou endommagée."],
    ['a ZIP whose directory points past its end', (() => { const z = zipSync({ 'tempo.xls': latin1(texteRte(JOURS)) }); new DataView(z.buffer).setUint32(z.length - 6, z.length, true); return z })(), "l'archive ZIP est illisible ou endommagée."],
    ['a workbook saved by a spreadsheet (.xlsx)', zipSync({ '[Content_Types].xml': utf8('<Types/>'), 'xl/workbook.xml': utf8('<workbook/>') }), "c'est un classeur Excel : enregistrez-le d'abord au format CSV (date;couleur), ou ouvrez le fichier téléchargé sur le site de RTE."],
    ['a workbook of Excel 97 (.xls)', Uint8Array.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, 0, 0]), "c'est un classeur Excel : enregistrez-le d'abord au format CSV (date;couleur), ou ouvrez le fichier téléchargé sur le site de RTE."],
  ])('%s', (_, octets, erreur) => {
    expect(lireCalendrierTempo(octets)).toEqual({ erreur })
  })
})

describe('the days put into a Tempo tariff', () => {
  it('gives a day the file names its colour, takes blue days out, keeps the others and what did not read', () => {
    const listes = {
      // 13 January is blue in the file, 14 white there, 10 January not in it.
      blancs: '13/01/2025\n10/01/2025\n14 janvir 2025',
      rouges: '14/01/2025; 17/01/2025',
    }
    expect(fusionnerCalendrier(listes, LU)).toEqual({
      ok: {
        blancs: '10/01/2025\n14/01/2025\n17/01/2025\n14 janvir 2025',
        rouges: '15/01/2025\n16/01/2025',
      },
    })
  })

  it('fills empty lists', () => {
    expect(fusionnerCalendrier({ blancs: '', rouges: '' }, LU)).toEqual({
      ok: { blancs: '14/01/2025\n17/01/2025', rouges: '15/01/2025\n16/01/2025' },
    })
  })

  it('refuses a calendar that would take the tariff past 4,000 white and red days', () => {
    const jours = Array.from({ length: 3999 }, (_, i) =>
      new Date(Date.UTC(2030, 0, 1 + i)).toISOString().slice(0, 10),
    )
    const listes = { blancs: jours.map(fr).join('\n'), rouges: '' }
    expect(fusionnerCalendrier(listes, LU)).toEqual({
      erreur: '4\u202f003 jours blancs ou rouges : un tarif en compte au plus 4\u202f000.',
    })
  })
})
