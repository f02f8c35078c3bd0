// Seeds of the file readers' fuzzing written by the page's own writers into the folder given (run from
// ui/ by tests/fuzz/run): a settings file with a tariff of each option, and the data of a report of a
// few sessions with them, as "Enregistrer les réglages…" and the print write them.
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { texteFichierReglages, reglagesVides } from '../../ui/src/formats/reglages.js'
import { texteRapportJson } from '../../ui/src/formats/donneesRapport.js'
import { modeleSessions } from '../../ui/src/sessions/sessions.js'
import { lireTarifs } from '../../ui/src/tarifs/lectureTarifs.js'

const dossier = process.argv[2]
const saisies = [
  { depuis: '1 janvier 2025', option: 'base', prix: { base: '0,2016' }, plages: '', blancs: '', rouges: '', fournisseur: '' },
  { depuis: '1 mars 2025', option: 'heures-creuses', prix: { hp: '0,27', hc: '0,2068' }, plages: '22:00-06:00\n11:30-16:45 du 1 avril au 31 octobre', blancs: '', rouges: '', fournisseur: 'Fournisseur X' },
  {
    depuis: '1 novembre 2025',
    option: 'tempo',
    prix: { bleuHp: '0,1612', bleuHc: '0,1325', blancHp: '0,1871', blancHc: '0,1499', rougeHp: '0,7060', rougeHc: '0,1575' },
    plages: '',
    blancs: '12/11/2025\n13/11/2025',
    rouges: '14/11/2025',
    fournisseur: '',
  },
]
const reglages = { ...reglagesVides(), conducteur: 'Jeanne Martin', tarifs: lireTarifs(saisies).tarifs }
writeFileSync(join(dossier, 'page-reglages.json'), texteFichierReglages(reglages))

const entrees = [
  { index: 0, debut: '2025-11-12 20:00:00', fin: '2025-11-13 06:30:00', energie: 22.2 },
  { index: 1, debut: '2000-01-01 00:03:00', fin: '2025-11-14 10:00:00', energie: 10 },
  { index: 2, debut: '2025-11-15 18:00:00', fin: '2025-11-15 19:00:00', energie: 7.4 },
]
writeFileSync(
  join(dossier, 'page-rapport.json'),
  texteRapportJson({
    borne: { nom: 'Garage', adresse: 'C4:5B:BE:12:34:56', firmware: 'V1.2.7' },
    filtre: { modeFiltre: 'mois', moisSelectionne: '2025-11' },
    edition: new Date(Date.UTC(2025, 11, 1)),
    reglages,
    sessions: modeleSessions(entrees, new Date(Date.UTC(2025, 11, 1))),
    ecartees: [2],
  }),
)
