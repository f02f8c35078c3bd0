// The texts of the frame and of the station picker, and the bridge's own: loaded before the first paint,
// with the picker. Every other text is in textes.js, which holds these too.

export const TEXTES_ACCUEIL = Object.freeze({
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
  // The reports others made with this application, received to be checked and added up: no station needed.
  rapportsRecus: 'Rapports reçus…',
  chargementRecus: 'Ouverture des rapports reçus…',
  recusIndisponibles: "Les rapports reçus n'ont pas pu être ouverts : réinstallez l'application.",
  aucuneBorne:
    'Aucune borne trouvée. Vérifiez que la borne est sous tension et à portée, puis relancez la recherche.',
  // The dashboard's code still on its way when a station is connected (it comes from the application
  // itself, so only a damaged installation fails it).
  chargementTableau: 'Ouverture du tableau de bord…',
  tableauIndisponible: "Le tableau de bord n'a pas pu être ouvert : réinstallez l'application.",
  // A read of the connected station without a valid answer (its status or versions at the connection,
  // a refresh), and the name a station without one goes by.
  bornePerdue: (nom, erreur) =>
    `Pas de réponse valable de la borne ${nom} (${erreur}). Vérifiez qu'elle est sous tension et à portée, puis quittez la session et connectez-la à nouveau.`,
  borneSansNom: 'Borne',
  // Bridge
  horsApplication:
    "Application indisponible : cette page doit être ouverte dans l'Éditeur de rapport.",
  reponseIllisible: "Réponse illisible de l'application",
})
