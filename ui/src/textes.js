// Every text the user reads, in one place. They are French and exact: tests compare them byte for byte.

export const TEXTES = Object.freeze({
  marque: 'Zelvo Zoza ',
  nonConnecte: 'Non connecté',
  // Read out when a station is connected; its name is the badge's text.
  connecteA: (nom) => (nom ? `Connecté à ${nom}` : 'Connecté'),
  prefixeErreur: '⚠️ ',

  // Station picker
  titreRecherche: 'Editeur de Rapport',
  accroche: 'Scannez pour vous connecter à la Zelvo Zoza.',
  rechercher: 'Rechercher',
  prise: '🔌',
  uniteDbm: ' dBm ',
  fleche: '→',
  aucuneBorne:
    'Aucune borne trouvée. Vérifiez que la borne est sous tension et à portée, puis relancez la recherche.',

  // Dashboard
  tableauDeBord: 'Tableau de bord',
  actualiser: 'Actualiser les données',
  quitter: 'Quitter la session',
  etatSysteme: 'État du système',
  fonctionnementOptimal: 'Fonctionnement optimal',
  defautDetecte: 'Défaut détecté',
  prefixeFw: 'FW: ',
  prefixeHw: ' | HW: ',
  logoAlt: 'Logo',
  rapportDeCharge: 'Rapport de charge',
  historiqueComplet: 'Historique complet',
  sessionsDeCharge: 'Sessions de charge',
  tous: 'Tous',
  prixKwh: 'Prix du kWh (€) :',
  prixPlaceholder: '0.00',
  exporter: 'Rapport PDF du mois sélectionné',
  aucuneSession: 'Aucune session enregistrée pour cette période.',
  historiqueCompletBouton: "Afficher l'historique complet",
  consommationTotale: 'CONSOMMATION TOTALE',
  coutTotal: (prix) => `COÛT TOTAL ESTIMÉ (${prix}€/kWh)`,
  kwh: 'kWh',
  euro: '€',
  lectureHistorique: "Lecture de l'historique…",
  conducteur: 'Conducteur',
  vehicule: 'Véhicule (immatriculation)',
  destinataire: 'Employeur / destinataire',

  // Report on paper
  editeLe: (date) => `Édité le ${date}`,
  nombreSessions: (n) => `${n} ${n > 1 ? 'sessions' : 'session'}`,
  prixApplique: (prix) => `Prix du kWh : ${prix} €`,
  separateurInfos: ' · ',
  champRempli: (libelle, valeur) => `${libelle} : ${valeur}`,
  noteArrondi:
    'Montants par session arrondis au centime ; le coût total est calculé sur la consommation totale.',
  legendeHorloge:
    "⚠️ Horloge de la borne incorrecte : le début de ces sessions n'est pas daté de façon fiable ; elles sont classées dans le mois estimé.",
  signature: 'Fait le … — Signature :',

  // History rows
  heureBorneIncorrecte: 'Heure borne incorrecte',
  avertissement: '⚠️',
  termineA: 'Terminé à ',
  session: 'Session #',
  separateurHeures: ' — ',
  heureInconnue: '--:--',
  dureeInconnue: 'Durée inconnue',

  // Document title while printing
  titreRapport: (nom, periode) => `Rapport - ${nom} - ${periode}`,
  borneSansNom: 'Borne',
  periodeComplete: 'Complet',

  // Periods, chart, CSV, price list
  annee: (a) => `Année ${a}`,
  duAu: (du, au) => `Du ${du} au ${au}`,
  choixAnnee: 'Année',
  choixAnneeVide: 'Année…',
  periodeDu: 'Du',
  periodeAu: 'au',
  periodeIncomplete: 'Choisissez la date de début et la date de fin de la période.',
  periodeInversee:
    'Période impossible : la date de fin précède la date de début. Choisissez une fin le même jour que le début ou après.',
  periodeFichierComplet: 'complet',
  graphiqueTitre: 'Énergie par mois (kWh)',
  sousTotaux: 'Détail par mois',
  colonneMois: 'Mois',
  colonneSessions: 'Sessions',
  colonneKwh: 'Énergie (kWh)',
  colonneCout: 'Coût (€)',
  noteDatesEstimees:
    '⚠️ Les sessions à date estimée sont comptées dans le mois sous lequel elles sont classées (au 1er jour de ce mois).',
  exporterCsv: 'Exporter CSV',
  csvIndex: 'N°',
  csvDateDebut: 'Date de début',
  csvHeureDebut: 'Heure de début',
  csvDateFin: 'Date de fin',
  csvHeureFin: 'Heure de fin',
  csvDuree: 'Durée (min)',
  csvEnergie: 'Énergie (kWh)',
  csvCout: 'Coût (€)',
  csvDateEstimee: 'Date estimée',
  oui: 'oui',
  non: 'non',
  listePrix: 'Prix datés (un par ligne) :',
  listePrixExemple: 'à partir du 1 février 2025 : 0.2016 €/kWh',
  ligneTarifIllisible: (n) =>
    `Ligne ${n} illisible : écrivez par exemple « à partir du 1 février 2025 : 0.2016 €/kWh ».`,
  ligneTarifDouble: (n, jour) => `Ligne ${n} : le ${jour} a déjà un prix.`,
  coutTotalPrixDates: 'COÛT TOTAL ESTIMÉ (prix datés)',
  prixUtilises: 'Prix appliqués',
  prixUtilise: (jour, prix) => `À partir du ${jour} : ${prix} €/kWh`,
  detailPrixUtilise: (sessions, kwh) =>
    ` — ${sessions} ${sessions > 1 ? 'sessions' : 'session'}, ${kwh} kWh`,
  notePrixDatesEstimees:
    '⚠️ Une session à date estimée est chiffrée au prix en vigueur le 1er jour du mois sous lequel elle est classée.',
  sessionsSansPrix: (n, jour) =>
    `${n} ${n > 1 ? 'sessions antérieures' : 'session antérieure'} au ${jour} : aucun prix en vigueur, ${n > 1 ? 'elles ne sont pas comptées' : "elle n'est pas comptée"} dans le coût.`,

  // Bridge
  horsApplication:
    "Application indisponible : cette page doit être ouverte dans l'Éditeur de rapport.",
  reponseIllisible: "Réponse illisible de l'application",
})
