// The tariff options: the price class of each stretch of the wall clock, and the highest price of a day.
import { describe, expect, it } from 'vitest'
import { texteArrondi } from '../src/commun/argent.js'
import { minuteAbsolue } from '../src/commun/horloge.js'
import { prixMaximalDuJour, segments } from '../src/tarifs/tarification.js'
import { lectureTarif } from '../src/tarifs/lectureTarifs.js'
import { champs } from './support/sessions.js'
import { PRIX_TEMPO } from './support/prixTempo.js'

const saisieHc = (plages) => ({
  depuis: '1 novembre 2025',
  option: 'heures-creuses',
  prix: { hp: '0,2700', hc: '0.2068' },
  plages,
})

const minute = (texte) => minuteAbsolue(champs(texte))

/** The stretches of [debut, fin) as "HH:MM–HH:MM cle [jour]" texts. */
function decoupe(tarif, debut, fin) {
  const hm = (m) => {
    const j = ((m % 1440) + 1440) % 1440
    return `${String(Math.floor(j / 60)).padStart(2, '0')}:${String(j % 60).padStart(2, '0')}`
  }
  return segments(tarif, minute(debut), minute(fin)).map(
    (s) => `${hm(s.debut)}–${hm(s.fin)} ${s.cle}${s.jour ? ` ${s.jour}` : ''}`,
  )
}

describe('the price class of each stretch', () => {
  it('merges overlapping ranges and counts a range from the day it starts', () => {
    const t = lectureTarif(saisieHc('22:00-06:00\n23:30-06:30\n05:00-07:00')).tarif
    expect(decoupe(t, '2025-11-03 20:00', '2025-11-04 08:00')).toEqual([
      '20:00–22:00 hp',
      '22:00–07:00 hc',
      '07:00–08:00 hp',
    ])
  })

  it('applies a seasonal range on the days of its season only', () => {
    const t = lectureTarif(saisieHc('02:00-06:00; 11:30-16:45 du 1 avril au 31 octobre')).tarif
    expect(decoupe(t, '2026-03-31 10:00', '2026-04-01 17:00')).toEqual([
      '10:00–02:00 hp',
      '02:00–06:00 hc',
      '06:00–11:30 hp',
      '11:30–16:45 hc',
      '16:45–17:00 hp',
    ])
  })

  it('colours Tempo stretches by the day that began at 06:00', () => {
    const t = lectureTarif({
      depuis: '2025-09-01',
      option: 'tempo',
      prix: PRIX_TEMPO,
      blancs: '13/01/2026',
      rouges: '14/01/2026',
    }).tarif
    expect(decoupe(t, '2026-01-13 05:00', '2026-01-15 07:00')).toEqual([
      '05:00–06:00 bleuHc 2026-01-12',
      '06:00–22:00 blancHp 2026-01-13',
      '22:00–06:00 blancHc 2026-01-13',
      '06:00–22:00 rougeHp 2026-01-14',
      '22:00–06:00 rougeHc 2026-01-14',
      '06:00–07:00 bleuHp 2026-01-15',
    ])
  })

  it.each([
    // The off-peak price above the peak one: the highest is still the highest.
    [{ hp: '0.20', hc: '0.30' }, 'hc', '0.30'],
    [{ hp: '0.30', hc: '0.20' }, 'hp', '0.30'],
    [{ hp: '0.3', hc: '0.30' }, 'hp', '0.3'],
  ])('finds the highest price of a day among %j', (prix, cle, texte) => {
    const t = lectureTarif({ ...saisieHc('22:00-06:00'), prix }).tarif
    const max = prixMaximalDuJour(t, '2025-11-20')
    expect([max.cle, texteArrondi(max.prix, max.prix.e)]).toEqual([cle, texte])
  })
})
