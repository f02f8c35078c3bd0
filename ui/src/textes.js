// Every text the user reads, in one place. They are French and exact: tests compare them byte for byte.

export const TEXTES = Object.freeze({
  marque: 'Zelvo Zoza ',
  nonConnecte: 'Non connecté',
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
  // The card's name for screen readers: name, address, signal.
  nomCarte: (nom, id, rssi) =>
    `${nom || 'Borne sans nom'}, adresse ${id}, signal ${rssi == null ? 'inconnu' : `${rssi} dBm`}`,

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

  // Report settings
  reglages: 'Réglages du rapport',
  fermer: 'Fermer',
  aucunReglage: 'Aucun réglage',
  resumeReglages: 'Le rapport imprimé portera :',
  groupeIdentite: 'Conducteur, véhicule et destinataire',
  groupeKilometrage: 'Kilométrage du véhicule',
  groupePrix: 'Prix',
  resumePrix: (prix) => `${prix} €/kWh`,
  resumePrixDate: (prix) => `${prix} €/kWh (prix daté)`,
  resumePrixDates: (n) => `${n} prix datés`,
  kmDebut: 'Kilométrage début',
  kmFin: 'Kilométrage fin',
  km: (n) => `${n} km`,
  kmIllisible: (libelle) =>
    `${libelle} : écrivez un nombre entier de kilomètres, sans virgule (par exemple 12500).`,
  kmInverse:
    "Le kilométrage de fin est inférieur au kilométrage de début : corrigez l'un des deux.",
  kmACorriger: '⚠️ kilométrage à corriger',
  kmResume: (debut, fin) =>
    debut !== null && fin !== null ? `${debut} → ${fin} km` : `${debut ?? fin} km`,
  kmParcours: (debut, fin) =>
    `Kilométrage : ${debut} km → ${fin} km (${fin - debut} km parcouru${fin - debut > 1 ? 's' : ''})`,
  // Sessions of another vehicle
  exclureSession: (nom, estimee) =>
    estimee ? `Exclure la session à date estimée : ${nom}` : `Exclure la session du ${nom}`,
  exclure: 'Exclure',
  exclue: 'Exclue',

  // Report on paper
  editeLe: (date) => `Édité le ${date}`,
  nombreSessions: (n) => `${n} ${n > 1 ? 'sessions' : 'session'}`,
  prixApplique: (prix) => `Prix du kWh : ${prix} €`,
  separateurInfos: ' · ',
  champRempli: (libelle, valeur) => `${libelle} : ${valeur}`,
  noteEnergies:
    'Énergie de chaque session arrondie à 0.1 kWh ; les sous-totaux et le total additionnent les énergies exactes relevées par la borne (au centième de kWh).',
  sessionsExclues: (n, noms) =>
    `${n} ${n > 1 ? 'sessions exclues' : 'session exclue'} du rapport (non comptée${n > 1 ? 's' : ''}) : ${noms.join(', ')}.`,
  nomSession: (date, heure) => `${date} (${heure})`,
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
  csvExclue: 'Exclue du rapport',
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
