// Every text the user reads, in one place. They are French and exact: tests compare them byte for byte.

import { TEXTES_ACCUEIL } from './textesAccueil.js'

export const TEXTES = Object.freeze({
  ...TEXTES_ACCUEIL,

  // Dashboard
  tableauDeBord: 'Tableau de bord',
  actualiser: 'Actualiser les données',
  quitter: 'Quitter la session',
  etatSysteme: 'État du système',
  fonctionnementOptimal: 'Fonctionnement optimal',
  defautDetecte: 'Défaut détecté',
  // Before the connection's first status and versions have come back.
  lectureEtat: "Lecture de l'état…",
  lectureVersions: 'Lecture des versions…',
  // A status read that got no valid answer (at the connection or on a refresh): the station is not
  // known to be working.
  borneInjoignable: 'Borne injoignable',
  // Versions the connection could not read.
  versionsInconnues: 'Versions inconnues',
  // "Quitter la session" whose disconnection failed: the picker is shown all the same.
  quitteeSansBorne: (nom, erreur) =>
    `La borne ${nom} n'a pas répondu à la déconnexion (${erreur}) : la session est fermée. Elle pourra être connectée à nouveau une fois sous tension et à portée.`,
  prefixeFw: 'FW: ',
  prefixeHw: ' | HW: ',
  logoAlt: 'Logo',
  rapportDeCharge: 'Rapport de charge',
  historiqueComplet: 'Historique complet',
  sessionsDeCharge: 'Sessions de charge',
  tous: 'Tous',
  prixKwh: 'Prix du kWh (€) :',
  prixPlaceholder: '0.00',
  // While the costs of a long list are made again for a price or tariff just typed.
  calculCouts: 'Calcul des coûts…',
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
  resumePrix: (prix) => `${prix} €/kWh`,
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
  // The title a saved PDF report carries in its metadata.
  titreDocumentPdf: (nom, periode) => `Rapport de charge — ${nom} — ${periode}`,
  // A report whose files would be past the bounds of what the application reads back: not printed.
  rapportTropDeSessions: (n, max) =>
    `Rapport non imprimé : il compterait ${n.toLocaleString('fr-FR')} sessions, or un rapport en porte au plus ${max.toLocaleString('fr-FR')} pour être relu ; choisissez une période plus courte.`,
  rapportDonneesTropGrandes: (taille) =>
    `Rapport non imprimé : ses données (rapport.json) dépasseraient ${taille}, que l'application ne relit pas ; choisissez une période plus courte ou allégez les réglages.`,
  rapportCsvTropGrand: (taille) =>
    `Rapport non imprimé : ses sessions (sessions.csv) dépasseraient ${taille}, que l'application ne relit pas ; choisissez une période plus courte.`,
  rapportNonJoint: (raison) =>
    `Rapport non imprimé : ses données n'ont pas pu être jointes au PDF (${raison}).`,
  periodeComplete: 'Complet',

  // Periods, chart, CSV, the dated prices used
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
  coutTotalPrixDates: 'COÛT TOTAL ESTIMÉ (prix datés)',
  prixUtilises: 'Prix appliqués',
  prixUtilise: (jour, prix) => `À partir du ${jour} : ${prix} €/kWh`,
  detailPrixUtilise: (sessions, kwh) =>
    ` — ${sessions} ${sessions > 1 ? 'sessions' : 'session'}, ${kwh} kWh`,
  notePrixDatesEstimees:
    '⚠️ Une session à date estimée est chiffrée au prix en vigueur le 1er jour du mois sous lequel elle est classée.',
  sessionsSansPrix: (n, jour) =>
    `${n} ${n > 1 ? 'sessions antérieures' : 'session antérieure'} au ${jour} : aucun prix en vigueur, ${n > 1 ? 'elles ne sont pas comptées' : "elle n'est pas comptée"} dans le coût.`,

  // Tariff options, the split of a session's energy, the settings file
  optionBase: 'Base',
  optionHeuresCreuses: 'Heures creuses',
  optionTempo: 'Tempo',
  // The price classes as the screen, the paper and the CSV name them (readable in black and white).
  nomsClasses: Object.freeze({
    base: 'Base',
    hp: 'HP',
    hc: 'HC',
    bleuHp: 'Bleu HP',
    bleuHc: 'Bleu HC',
    blancHp: 'Blanc HP',
    blancHc: 'Blanc HC',
    rougeHp: 'Rouge HP',
    rougeHc: 'Rouge HC',
  }),
  nomsCouleurs: Object.freeze({ bleu: 'bleu', blanc: 'blanc', rouge: 'rouge' }),
  separateurCouleurs: ', ',
  jourSemaineFaux: (nom) => `ce jour-là est un ${nom}`,
  jourDeListeIllisible: (liste, texte, raison) => `${liste} : « ${texte} » : ${raison}.`,
  joursBlancs: 'Jours blancs',
  joursRouges: 'Jours rouges',
  plageHeures: (debut, fin) => `${debut}–${fin}`,
  plageSaison: (heures, du, au) => `${heures} du ${du} au ${au}`,
  tarifPrixManquant: (nom) => `Prix ${nom} manquant.`,
  tarifOptionInconnue: 'Option tarifaire inconnue : choisissez Base, Heures creuses ou Tempo.',
  tarifSansPlage: "Indiquez au moins une plage d'heures creuses, par exemple « 22:00-06:00 ».",
  tarifJourDeuxCouleurs: (jour) =>
    `Le ${jour} est à la fois dans les jours blancs et dans les jours rouges.`,
  tarifNumero: (n, texte) => `Tarif ${n} : ${texte}`,
  tarifMemeDate: (jour) => `un autre tarif commence déjà le ${jour}.`,
  // "À partir du 1 novembre 2025 : Heures creuses — HP 0.2700 €/kWh, HC 0.2068 €/kWh ; heures creuses
  // 22:00–06:00"
  tarifLigne: (jour, option, prix) => `À partir du ${jour} : ${option} — ${prix}`,
  tarifPrixBase: (prix) => `${prix} €/kWh`,
  tarifPrixClasse: (classe, prix) => `${classe} ${prix} €/kWh`,
  tarifHeuresCreuses: (plages) => ` ; heures creuses ${plages}`,
  tarifTempoHeures: ' ; heures creuses 22:00–06:00, jour Tempo de 06:00 à 06:00',
  tarifJoursUtilises: (liste, jours) => `${liste} : ${jours}`,
  puissanceIllisible: (texte) =>
    `Puissance illisible : « ${texte} ». Écrivez une puissance en kW au-dessus de 0, par exemple 7,4.`,
  repartitionPleinePuissance: 'À pleine puissance dès le branchement',
  repartitionProgrammee: 'Recharge programmée en heures creuses',
  repartitionRepartie: 'Répartie sur toute la session',
  // The sentence the paper prints under the tariffs: the station records only each session's start,
  // end and energy, so the cost rests on this assumption.
  phraseRepartition: Object.freeze({
    'pleine-puissance': (kw) =>
      `Répartition supposée de l'énergie : la borne n'enregistrant que le début, la fin et l'énergie des sessions, chaque session est comptée à pleine puissance (${kw} kW) dès le branchement jusqu'à ce que son énergie soit délivrée, ou répartie uniformément sur toute sa durée si elle est trop courte pour cela.`,
    programmee: (kw) =>
      `Répartition supposée de l'énergie : la borne n'enregistrant que le début, la fin et l'énergie des sessions, chaque session est comptée à pleine puissance (${kw} kW) à partir de sa première minute d'heures creuses (dès le branchement si elle commence en heures creuses ou n'en compte aucune) jusqu'à ce que son énergie soit délivrée, ou répartie uniformément sur toute sa durée si elle est trop courte pour cela.`,
    repartie: () =>
      "Répartition supposée de l'énergie : la borne n'enregistrant que le début, la fin et l'énergie des sessions, l'énergie de chaque session est répartie uniformément du branchement à la fin de la session.",
  }),
  notePrixMaximal:
    '⚠️ Une session sans début daté de façon fiable ou sans durée connue est chiffrée entière au prix le plus élevé de son jour de classement (pour une session à date estimée, le 1er jour du mois sous lequel elle est classée).',

  // The panel's dated tariffs, the split, and the settings file's two actions.
  groupeTarifs: 'Tarifs datés',
  groupeRepartition: "Répartition de l'énergie",
  tarifTitre: (n) => `Tarif ${n}`,
  tarifDepuis: 'À partir du',
  tarifDepuisExemple: '1 février 2025',
  tarifOption: 'Option',
  tarifPrixLibelle: (nom) => `Prix ${nom} (€/kWh)`,
  tarifPlages: "Plages d'heures creuses (une par ligne)",
  tarifPlagesExemple: '23:30-06:30\n11:30-16:45 du 1 avril au 31 octobre',
  tarifJoursExemple: '14/01/2026\n15 janvier 2026',
  ajouterTarif: 'Ajouter un tarif',
  retirerTarif: (n) => `Retirer le tarif ${n}`,
  tarifAjoute: (n) => `Tarif ${n} ajouté.`,
  tarifRetire: (n) => `Tarif ${n} retiré.`,
  aucunTarif: 'Aucun tarif daté : le prix unique (option Base) chiffre le rapport.',
  puissance: 'Puissance de charge (kW)',
  enregistrerReglages: 'Enregistrer les réglages…',
  ouvrirReglages: 'Ouvrir des réglages…',
  nomFichierReglages: 'reglages-rapport.json',
  reglagesOuverts: (nom) => `Réglages ouverts : ${nom}.`,
  reglagesNonEnregistres: (raison) => `Réglages non enregistrés : ${raison}`,
  reglagesACorriger: 'corrigez d’abord les champs signalés dans le panneau.',
  reglagesTropVolumineux: (taille) =>
    `le fichier dépasserait ${taille}, que « Ouvrir des réglages… » refuserait ; raccourcissez les listes de jours ou les textes.`,
  csvEnergieClasse: (nom) => `Énergie ${nom} (kWh)`,
  csvCouleur: 'Couleur Tempo',
  totalParClasse: 'Énergie et coût par classe',
  colonneClasse: 'Classe',
  totalClasses: 'Total',
  noteCoutsClasses:
    "Coût d'une classe : somme des parts des sessions dans cette classe, le coût de chaque session, arrondi une fois au centime, étant partagé entre ses classes ; les classes s'additionnent ainsi au coût total.",
  tarifsUtilises: 'Tarifs appliqués',
  classeEnergie: (nom, kwh) => `${nom} ${kwh} kWh`,
  classeEnergieCout: (nom, kwh, euros) => `${nom} : ${kwh} kWh, ${euros} €`,
  jourTempo: (couleurs) => `jour ${couleurs}`,
  reglagesRefuses: (raison) => `Réglages refusés : ${raison}`,
  reglagesTropGrand: (taille) =>
    `le fichier dépasse ${taille}, alors qu’un fichier de réglages ne fait que quelques kilo-octets.`,
  reglagesPasUtf8: "le fichier n'est pas un texte UTF-8.",
  reglagesPasJson: "le fichier n'est pas du JSON lisible.",
  reglagesPasFormat: "ce n'est pas un fichier de réglages de l'Éditeur de rapport.",
  reglagesSansVersion: 'la version du format manque ou est illisible.',
  reglagesVersionInconnue: (version, lue) =>
    `le fichier est à la version ${version} du format, or cette application lit la version ${lue}.`,
  reglagesObjetAttendu: (chemin) => `${chemin} : un objet { … } est attendu.`,
  reglagesListeAttendue: (chemin) => `${chemin} : une liste [ … ] est attendue.`,
  reglagesCleManquante: (chemin, cle) => `${chemin} : « ${cle} » manque.`,
  reglagesCleInconnue: (chemin, cle) => `${chemin} : clé inconnue « ${cle} ».`,
  reglagesTexteAttendu: (chemin) => `${chemin} : un texte est attendu.`,
  reglagesKilometrage: (chemin) =>
    `${chemin} : un nombre entier de kilomètres, ou null, est attendu.`,
  reglagesKilometrageInverse: 'le kilométrage de fin est inférieur au kilométrage de début.',
  reglagesDate: (chemin, texte) =>
    `${chemin} : « ${texte} » n'est pas une date AAAA-MM-JJ du calendrier.`,
  reglagesPrix: (chemin, texte) =>
    `${chemin} : « ${texte} » n'est pas un prix ; écrivez un décimal sans signe avec un point, par exemple "0.2516".`,
  reglagesOption: (chemin, texte) =>
    `${chemin} : option « ${texte} » inconnue (base, heures-creuses ou tempo).`,
  reglagesPlage: (chemin) =>
    `${chemin} : plage illisible ; écrivez par exemple { "debut": "22:00", "fin": "06:00" }, avec "du": "04-01" et "au": "10-31" pour une partie de l'année.`,
  reglagesSansPlage: (chemin) => `${chemin} : aucune plage d'heures creuses.`,
  reglagesJourDeuxCouleurs: (chemin, jour) =>
    `${chemin} : le ${jour} est à la fois blanc et rouge.`,
  reglagesTarifsMemeDate: (jour) => `deux tarifs commencent le ${jour}.`,
  reglagesMode: (texte) =>
    `répartition : « ${texte} » inconnue (pleine-puissance, programmee ou repartie).`,
  reglagesPuissance: (texte) =>
    `répartition : puissance « ${texte} » illisible ; écrivez un décimal au-dessus de 0 avec un point, par exemple "7.4".`,
  cheminReglages: 'réglages',
  cheminTarif: (n) => `tarif ${n}`,
  cheminFichier: 'fichier',
  cheminPrixTarif: (tarif) => `${tarif}, prix`,
  cheminPrix: (tarif, nom) => `${tarif}, prix ${nom}`,
  cheminPlage: (tarif, n) => `${tarif}, plage ${n}`,
  cheminJours: (tarif, liste) => `${tarif}, ${liste.toLowerCase()}`,
  cheminRepartition: 'répartition',

  // The report's data (rapport.json) carried by a report saved as PDF, read back for its settings.
  rapportPasFormat:
    "le fichier rapport.json joint au PDF n'est pas celui d'un rapport de l'Éditeur de rapport.",
  rapportTropGrand: (taille) =>
    `le fichier rapport.json joint au PDF dépasse ${taille}, alors que les données d’un rapport ne font que quelques centaines de kilo-octets.`,
  cheminRapport: 'rapport.json',

  // Stamps that date nothing, stamps to the second, and the compact table of year and range reports.
  colonneJour: 'Jour',
  colonneHoraires: 'Horaires',
  colonneDuree: 'Durée',
  colonneEnergieClasse: (nom) => `${nom} (kWh)`,
  colonneRemarques: 'Remarques',
  celluleVide: '—',
  sousTotalMois: (mois, n) => `Total ${mois} · ${n} ${n > 1 ? 'sessions' : 'session'}`,
  noteEnergiesCompactes:
    'Énergie de chaque session arrondie à 0.01 kWh ; les sous-totaux et le total additionnent les énergies exactes relevées par la borne (au centième de kWh).',

  // A year report that holds every session: earlier reports added for the sessions the station has
  // forgotten, each row of a report marked, and what the station's memory holds.
  sourceRapport: (jour) => `d'après le rapport du ${jour}`,
  // The same mark, short, in a line of the compact table of a year or range report; its legend under it.
  sourceRapportCourte: (jour) => `rapport du ${jour}`,
  legendeSourceCourte:
    '« rapport du JJ/MM/AAAA » : session que la borne ne garde plus, reprise du rapport de cette borne édité ce jour-là.',
  noteMemoire: (jour, pleine, ecran) =>
    `La plus ancienne session connue date du ${jour} : la borne garde au plus 255 sessions${pleine ? ' et sa mémoire est pleine' : ''} ; les sessions antérieures n'apparaissent que si elles viennent d'un rapport précédent${ecran ? ' (« Ajouter des rapports précédents… », dans « Réglages du rapport »)' : ''}.`,
  groupeRapports: 'Rapports précédents',
  rapportsAide:
    "La borne ne garde que ses 255 dernières sessions. Ajoutez les rapports déjà enregistrés de cette borne (PDF, ou leur rapport.json) pour retrouver celles qu'elle a oubliées : ils comptent jusqu'à la fin de la session, sans être conservés.",
  ajouterRapports: 'Ajouter des rapports précédents…',
  lectureRapports: (n, total) => `Lecture des rapports : ${n} sur ${total}…`,
  // A file picked in the window's open dialog, while the window reads it.
  lectureFichier: 'Lecture du fichier…',
  ligneRapport: (jour, fichier, ajoutees, total) =>
    `Rapport du ${jour} (${fichier}) : ${ajoutees} ${ajoutees > 1 ? 'sessions ajoutées' : 'session ajoutée'} sur ${total}`,
  ligneNonReprises: (n) =>
    `${n} ${n > 1 ? 'sessions exclues non reprises' : 'session exclue non reprise'} : ce rapport d'une version antérieure n'en donne pas l'énergie`,
  retirer: 'Retirer',
  retirerRapport: (fichier) => `Retirer le rapport ${fichier}`,
  rapportRetire: (fichier) => `Rapport ${fichier} retiré.`,
  rapportsPris: (n) => (n > 1 ? `${n} rapports ajoutés.` : '1 rapport ajouté.'),
  rapportRefuse: (fichier, raison) => `Rapport « ${fichier} » refusé : ${raison}`,
  rapportsAttendreHistorique:
    "L'historique de la borne est encore en lecture : ajoutez les rapports une fois ses sessions affichées.",
  rapportPasJson: "ce n'est pas un texte JSON lisible.",
  rapportPasUnRapport: "ce n'est pas un rapport de l'Éditeur de rapport.",
  rapportSansVersion: 'la version de son format manque ou est illisible.',
  rapportVersionInconnue: (version, lues) =>
    `il est à la version ${version} du format, que cette application ne lit pas (elle lit les versions ${lues.join(' et ')}).`,
  rapportAutreBorne: (nom, adresse) =>
    `c'est le rapport d'une autre borne (${nom ? `${nom}, ` : ''}${adresse}), pas de celle qui est connectée.`,
  rapportEndommage: (detail) => `le rapport est endommagé (${detail}).`,
  rapportSession: (n) => `session ${n} illisible`,
  rapportSessionEcartee: (n) => `session exclue ${n} illisible`,
  rapportSansBorne: 'borne illisible',
  rapportSansEdition: "date d'édition illisible",
  rapportSansSessions: 'liste des sessions illisible',
  rapportDejaAjoute: 'ce rapport est déjà ajouté.',
  rapportTropDeSessionsLues: (n, max) =>
    `il porte ${n.toLocaleString('fr-FR')} sessions, or un rapport en porte au plus ${max.toLocaleString('fr-FR')}.`,
  rapportsTropDeSessions: (max) =>
    `avec lui, les rapports ajoutés porteraient plus de ${max.toLocaleString('fr-FR')} sessions, le plus qu'ils portent ensemble ; retirez-en d'abord.`,
  rapportIllisible: "le fichier n'a pas pu être lu.",
  rapportConflit: (date) =>
    `sa session du ${date} ne concorde pas avec celle qui commence au même moment dans l'historique de la borne ou dans un rapport déjà ajouté (énergie différente) ; aucune de ses sessions n'est ajoutée.`,
  rapportConflitInterne: (date) =>
    `il donne deux énergies différentes à sa session du ${date} ; aucune de ses sessions n'est ajoutée.`,
  tropDeRapportsChoisis: (max) =>
    `Trop de fichiers choisis à la fois : choisissez-en au plus ${max}.`,
  dateHeure: (jour, heure) => `${jour} à ${heure}`,
  csvSource: 'Source',
  csvSourceBorne: 'borne',
  csvSourceRapport: (jour, fichier) => `rapport du ${jour} (${fichier})`,
  // Tariffs as bills and RTE write them: prices with their unit, off-peak hours and days as pasted, the
  // Tempo calendar opened from a file, the bounds of the list, the supplier, the settings file refused
  // whole, and no paper or CSV while a setting of the panel is refused.
  tarifPrixNonLu: (nom, texte, partie) =>
    `Prix ${nom} illisible : « ${texte} »${partie === texte ? '' : `, « ${partie} » non compris`}. Écrivez un nombre sans signe, par exemple 0,2516 ou 0,2516 €/kWh.`,
  tarifPrixNul: (nom, texte) =>
    `Prix ${nom} nul : « ${texte} ». Un tarif a un prix au-dessus de 0.`,
  tarifDateManquante: "Date d'effet manquante. Écrivez par exemple « 1 février 2025 ».",
  tarifDateIllisible: (texte) =>
    `Date d'effet illisible : « ${texte} ». Écrivez par exemple « 1 février 2025 ».`,
  tarifDateNonLue: (texte, raison) =>
    `Date d'effet illisible : « ${texte} » : ${raison}. Écrivez par exemple « 1 février 2025 ».`,
  jourManquant: 'date manquante',
  jourNonCompris: (partie) => `« ${partie} » non compris`,
  exempleJour: ' (écrivez par exemple 14/01/2026 ou 14 janvier 2026)',
  moisInconnu: (mot) => `mois « ${mot} » inconnu`,
  moisManquant: 'mois manquant',
  anneeManquante: 'année manquante',
  jourHorsCalendrier: (texte) => `« ${texte} » n'est pas un jour du calendrier`,
  jourInexistant: "ce jour n'existe pas au calendrier",
  jourPasUneDate: "ce n'est pas une date",
  anneeHorsPlage: (annee) => `l'année ${annee} n'est pas entre 2000 et 2099`,
  plageNonLue: (n, texte, raison) =>
    `Plage ${n} illisible : « ${texte} » : ${raison}. Écrivez par exemple « 22:00-06:00 », « HC (1H30-8H00;12H30-14H00) » ou « 11:30-16:45 du 1 avril au 31 octobre ».`,
  plagePartieNonComprise: (partie) => `« ${partie} » non compris`,
  plagePasUnePlage: "ce n'est pas une plage d'heures",
  plagePasUneHeure: (texte) => `« ${texte} » n'est pas une heure`,
  plageSansFin: "l'heure de fin manque",
  plageDebutMinuit: 'une plage ne commence pas à 24:00',
  plageVide: "elle finit à l'heure où elle commence",
  plageJourDeLAnnee: (texte, raison) => `« ${texte} » : ${raison}`,
  plagesTropNombreuses: (n, max) =>
    `${n} plages d'heures creuses : un tarif en compte au plus ${max}.`,
  joursTropNombreux: (n, max) =>
    `${n.toLocaleString('fr-FR')} jours blancs ou rouges : un tarif en compte au plus ${max.toLocaleString('fr-FR')}.`,
  tarifsTropNombreux: (max) => `la liste compte au plus ${max} tarifs : retirez-en un.`,
  // The supplier and offer of a tariff, as the bill names them.
  tarifFournisseurLibelle: 'Fournisseur et offre (facultatif)',
  tarifFournisseurExemple: 'Fournisseur X — offre Heures creuses, facture du 12/01/2026',
  tarifFournisseur: (texte) => `Fournisseur et offre : ${texte}`,
  fournisseurTropLong: (max) => `Fournisseur et offre : ${max} caractères au plus.`,
  // The dashboard's line on the tariffs, as the panel names them.
  resumeTarifs: (n, noms) => `${n} ${n > 1 ? 'tarifs' : 'tarif'} : ${noms.join(', ')}`,
  resumeTarifBase: (prix) => `Base ${prix} €/kWh`,
  // Outputs refused while a setting of the panel is refused.
  autresErreursReglages: (n) =>
    ` (et ${n} ${n > 1 ? 'autres erreurs' : 'autre erreur'} dans « Réglages du rapport »)`,
  // The Tempo calendar from a file: RTE's download (a ZIP holding its .xls text), that text, or a CSV.
  ouvrirCalendrier: 'Ouvrir un calendrier Tempo…',
  ouvrirCalendrierTarif: (n) => `Ouvrir un calendrier Tempo… (tarif ${n})`,
  calendrierLu: (n, du, au, blancs, rouges) =>
    `${n} ${n > 1 ? 'jours lus' : 'jour lu'} du ${du} au ${au} : ${blancs} ${blancs > 1 ? 'blancs' : 'blanc'}, ${rouges} ${rouges > 1 ? 'rouges' : 'rouge'}.`,
  calendrierRefuse: (nom, raison) => `Calendrier Tempo « ${nom} » refusé : ${raison}`,
  calendrierTropGrand: (taille) =>
    `le fichier dépasse ${taille}, alors qu’un calendrier Tempo ne fait que quelques kilo-octets.`,
  calendrierArchiveIllisible: "l'archive ZIP est illisible ou endommagée.",
  calendrierArchiveChiffree: "l'archive ZIP est protégée par un mot de passe.",
  calendrierArchiveMethode:
    "l'archive ZIP est compressée d'une façon que l'application ne lit pas.",
  calendrierArchiveTaille: (nom) =>
    `l'archive ZIP est endommagée : le fichier « ${nom} » n'a pas la taille qu'elle annonce.`,
  calendrierArchiveCrc: (nom) =>
    `l'archive ZIP est endommagée : le contenu du fichier « ${nom} » ne correspond pas à son code de contrôle (CRC).`,
  calendrierArchiveVide: "l'archive ne contient aucun calendrier (un fichier .xls, .csv ou .txt).",
  calendrierArchivePlusieurs: (n) =>
    `l'archive contient ${n} fichiers .xls, .csv ou .txt ; ouvrez celui de la saison voulue.`,
  calendrierClasseur:
    "c'est un classeur Excel : enregistrez-le d'abord au format CSV (date;couleur), ou ouvrez le fichier téléchargé sur le site de RTE.",
  calendrierSansJour:
    'aucun jour lisible : une ligne par jour est attendue, une date (2025-01-14 ou 14/01/2025) et sa couleur (BLEU, BLANC ou ROUGE).',
  calendrierLigneIllisible: (n) => `ligne ${n} : ni un jour ni l'en-tête du calendrier.`,
  calendrierDateIllisible: (n, texte) =>
    `ligne ${n} : « ${texte} » n'est pas une date du calendrier entre 2000 et 2099 (2025-01-14 ou 14/01/2025).`,
  calendrierCouleurManquante: (n) => `ligne ${n} : la couleur du jour manque.`,
  calendrierChampEnTrop: (n, texte) => `ligne ${n} : « ${texte} » en trop après la couleur.`,
  calendrierCouleurInconnue: (n, texte) =>
    `ligne ${n} : couleur « ${texte} » inconnue (BLEU, BLANC ou ROUGE).`,
  calendrierJourDeuxCouleurs: (jour, n) =>
    `le ${jour} est donné deux fois avec deux couleurs (ligne ${n}).`,
  // The settings file refused whole.
  reglagesIllisibles: "le fichier n'a pas pu être lu.",
  reglagesCleDouble: (chemin, cle) => `${chemin} : clé « ${cle} » écrite deux fois.`,
  reglagesAnnee: (chemin, jour) =>
    `${chemin} : « ${jour} » n'est pas entre 2000 et 2099, les seules années que lit le panneau.`,
  reglagesPrixNul: (chemin) =>
    `${chemin} : un prix de 0 n'est pas un prix ; un tarif coûte plus de 0.`,
  reglagesTropDeTarifs: (n, max) => `tarifs : ${n} tarifs, au plus ${max} sont lus.`,
  reglagesTropDePlages: (chemin, n, max) =>
    `${chemin} : ${n} plages d'heures creuses, au plus ${max} sont lues.`,
  reglagesTropDeJours: (chemin, n, max) =>
    `${chemin} : ${n.toLocaleString('fr-FR')} jours blancs ou rouges, au plus ${max.toLocaleString('fr-FR')} sont lus.`,
  cheminFournisseur: (tarif) => `${tarif}, fournisseur`,
  reglagesFournisseurLigne: (chemin) => `${chemin} : une seule ligne de texte est attendue.`,
  reglagesFournisseurLong: (chemin, max) => `${chemin} : ${max} caractères au plus.`,

  // Received reports: each checked against itself (its data recomputed, its paper and its CSV against its
  // data), then all of them added up in one statement.
  titreRecus: 'Rapports reçus',
  retourRecherche: 'Retour à la recherche de bornes',
  recusPhrase:
    "La vérification retrouve un papier ou des données modifiés après l'impression ; elle ne peut pas prouver que les sessions de la borne ont réellement eu lieu.",
  recusAide:
    "Ajoutez les rapports PDF reçus, avec le bouton ou en les déposant sur la fenêtre : chacun est vérifié, puis tous sont additionnés dans le relevé. Rien n'est conservé : revenir à la recherche de bornes les oublie.",
  ajouterRecus: 'Ajouter des rapports…',
  deposerRecus: 'Déposez les rapports PDF pour les ajouter',
  verificationRecus: (n, total) => `Vérification des rapports : ${n} sur ${total}…`,
  recusAjoutes: (n, conformes, nonConformes, nonVerifiables) =>
    `${n > 1 ? `${n} rapports ajoutés` : '1 rapport ajouté'} : ${[
      conformes ? `${conformes} ${conformes > 1 ? 'conformes' : 'conforme'}` : '',
      nonConformes ? `${nonConformes} ${nonConformes > 1 ? 'non conformes' : 'non conforme'}` : '',
      nonVerifiables
        ? `${nonVerifiables} ${nonVerifiables > 1 ? 'non vérifiables' : 'non vérifiable'}`
        : '',
    ]
      .filter(Boolean)
      .join(', ')}.`,
  recuDejaAjoute: (nom) =>
    `« ${nom} » est déjà dans la liste (le même fichier) : il n'est pas ajouté deux fois.`,
  recuPasUnFichier: "Fichier illisible : il n'a pas pu être lu (un dossier ?).",
  lectureRecus: 'Lecture des rapports…',
  aucunRecu: 'Aucun rapport reçu ajouté.',
  verdicts: Object.freeze({
    conforme: 'Conforme',
    'non-conforme': 'Non conforme',
    'non-verifiable': 'Non vérifiable',
  }),
  recuEmpreinte: (empreinte) => `SHA-256 : ${empreinte}`,
  recuTaille: (ko) => `${ko} Ko`,
  recuAutresEcarts: (n) => `… et ${n} ${n > 1 ? 'autres différences' : 'autre différence'}.`,
  recuNombreEcarts: (n) => `${n} ${n > 1 ? 'différences' : 'différence'}`,
  recuControles: Object.freeze({
    calcul: 'Données et recalcul',
    papier: 'Papier et données',
    csv: 'CSV et données',
  }),
  recuInclure: 'Compter dans le relevé',
  recuRetirer: (nom) => `Retirer le rapport ${nom}`,
  recuEcart: Object.freeze({
    calcul: (lieu, grandeur, trouve, donnees) =>
      `${lieu}, ${grandeur} : ${trouve} dans le recalcul, ${donnees} dans les données.`,
    papier: (lieu, grandeur, trouve, donnees) =>
      `${lieu}, ${grandeur} : ${trouve} sur le papier, ${donnees} dans les données.`,
    csv: (lieu, grandeur, trouve, donnees) =>
      `${lieu}, ${grandeur} : ${trouve} dans le CSV, ${donnees} dans les données.`,
  }),
  recuGrandeurs: Object.freeze({
    mois: 'mois de classement',
    jourClasse: 'jour de classement',
    dateEstimee: 'date estimée',
    minutes: 'durée (min)',
    prixMaximal: 'chiffrée au prix le plus élevé',
    cout: 'coût',
    energie: 'énergie',
    sessions: 'sessions',
    sansPrix: 'sessions sans prix',
    sessionsPrixMaximal: 'sessions chiffrées au prix le plus élevé',
    periode: 'période',
    joursTempo: 'jours Tempo',
    sousTotal: 'sous-total',
    detailMois: 'ligne du détail par mois',
    ligne: 'ligne',
    colonnes: 'colonnes',
    fin: 'fin',
    exclue: 'exclue du rapport',
    fichier: 'fichier sessions.csv',
  }),
  recuGrandeurClasse: (grandeur, classe) => `${grandeur} ${classe}`,
  recuLieuSession: (jour, heure) => `Session du ${jour} à ${heure}`,
  recuLieuSessionEstimee: (index, mois) => `Session n° ${index} (date estimée, ${mois})`,
  recuLieuMois: (mois) => `Mois de ${mois}`,
  recuLieuTotal: 'Total du rapport',
  recuLieuClasses: 'Énergie et coût par classe',
  recuLieuEntete: 'En-tête du rapport',
  recuLieuLignePapier: (texte) => `Ligne « ${texte} » du papier`,
  recuLieuEnteteCsv: 'En-tête du CSV',
  recuLieuLigneCsv: (index, debut) => `Ligne n° ${index} (${debut}) du CSV`,
  recuLieuCsv: 'Fichiers joints',
  recuAbsent: 'manque',
  recuPresent: 'figure',
  recuIllisible: 'illisible',
  recuHorsPeriode: (lieu, periode) =>
    `${lieu} : hors de la période du rapport (${periode}), elle ne peut pas y être comptée.`,
  recuSansCsv:
    "Le PDF ne porte pas son fichier sessions.csv, que l'Éditeur de rapport joint à tout rapport enregistré avec ses données.",
  recuSansDonnees:
    "ce PDF ne porte pas les données d'un rapport (rapport.json) : il n'a pas été enregistré par l'Éditeur de rapport, ou elles en ont été retirées.",
  recuPagesIllisibles: "le texte de ses pages n'a pas pu être lu.",
  recuDonneesPasJson: 'ses données (rapport.json) ne sont pas un texte JSON lisible.',
  recuDonneesPasRapport:
    "ses données (rapport.json) ne sont pas celles d'un rapport de l'Éditeur de rapport.",
  recuSansVersion: 'la version du format de ses données manque ou est illisible.',
  recuVersionInconnue: (version, lues) =>
    `ses données sont à la version ${version} du format, que cette application ne connaît pas (elle lit les versions ${lues.join(' et ')}).`,
  recuReglagesIllisibles: (erreur) => `ses réglages sont illisibles (${erreur})`,
  recuDonneesEndommagees: (detail) => `ses données sont endommagées (${detail}).`,
  recuTotauxIllisibles: 'totaux illisibles',
  recuPeriodeIllisible: 'période illisible',
  recuPrixIllisible: 'prix du kWh illisible',
  // The statement of every report added.
  releve: 'Relevé',
  releveSousTitre: 'Rapports de charge reçus, vérifiés et additionnés',
  imprimerReleve: 'Imprimer le relevé',
  exporterReleve: 'Exporter le relevé (CSV)',
  releveVide: "Aucune session comptée : le relevé n'additionne que les rapports comptés.",
  releveNonImprime: (raison) =>
    `Relevé non imprimé : ses données n'ont pas pu être jointes au PDF (${raison}).`,
  releveDonneesTropGrandes: (taille) =>
    `Relevé non imprimé : ses données (releve.json) dépasseraient ${taille}, ce qu'un relevé imprimé peut porter ; faites-en plusieurs, de moins de rapports chacun.`,
  releveCsvTropGrand: (taille) =>
    `Relevé non imprimé : ses lignes (releve.csv) dépasseraient ${taille}, ce qu'un relevé imprimé peut porter ; faites-en plusieurs, de moins de rapports chacun.`,
  releveInfos: (edition, rapports, comptes) =>
    `${edition} · ${rapports} ${rapports > 1 ? 'rapports reçus' : 'rapport reçu'}, ${comptes} ${comptes > 1 ? 'comptés' : 'compté'}`,
  releveColonneRapports: 'Rapports',
  releveTotalGroupe: (libelle) => `Total ${libelle}`,
  releveTotal: 'Total du relevé',
  releveGroupeBorne: (nom) => `Borne ${nom}`,
  releveDeA: (premier, dernier) => `de ${premier} à ${dernier}`,
  releveRef: (numero, nom) => `[${numero}] « ${nom} »`,
  releveRefCourte: (numero) => `[${numero}]`,
  releveSources: 'Rapports reçus',
  releveCompte: 'compté',
  releveNonCompteCourt: 'non compté',
  releveAlertes: 'Points à vérifier',
  releveAucuneAlerte: 'Aucun point à vérifier.',
  releveSansPrix: (n) => `${n} ${n > 1 ? 'sessions sans prix' : 'session sans prix'} (coût 0)`,
  releveNoteTotaux:
    "Énergie de chaque session arrondie au centième de kWh, coût de chaque session tel que son rapport l'imprime ; chaque total est la somme des lignes au-dessus de lui.",
  releveDoublon: (premier, second, n, compteDans) =>
    `${premier} et ${second} déclarent ${n > 1 ? `${n} mêmes sessions` : 'une même session'} (même borne, même début)${compteDans ? ` : ${n > 1 ? 'comptées' : 'comptée'} une fois, dans ${compteDans}` : ''}.`,
  releveChevauchement: (a, b, borne, du, au) =>
    `${a} et ${b}, de la même borne ${borne}, couvrent tous deux la période du ${du} au ${au}.`,
  releveNonCompte: (nom, verdict, detail) =>
    `${nom} : ${verdict}${detail ? ` (${detail.replace(/\.$/u, '')})` : ''}, non compté dans les totaux.`,
  releveCompteQuandMeme: (nom, verdict) =>
    `${nom} : ${verdict}, compté dans les totaux à votre demande.`,
  releveTarifDifferent: (nom, groupe, mois) =>
    `${nom} : tarif différent de celui des autres rapports de ${groupe} pour ${mois}.`,
  releveCsvConducteur: 'Conducteur',
  releveCsvVehicule: 'Véhicule',
  releveCsvDestinataire: 'Destinataire',
  releveCsvBorne: 'Borne',
  releveCsvMois: 'Mois',
  releveCsvSansPrix: 'Sessions sans prix',
  releveCsvRapports: 'Rapports',
  titreReleve: (periode) => `Relevé - ${periode}`,
  titreDocumentReleve: (periode) => `Relevé des rapports reçus — ${periode}`,
  nomFichierReleve: (periode) => `releve-${periode}.csv`,
  releveSignature: 'Vérifié le … — Signature :',
})
