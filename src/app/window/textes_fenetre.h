// Every French text the window itself shows or writes; the page's own texts are in the page
// (ui/src/textes.js).
#pragma once

#include <QString>
#include <string_view>

namespace zelvo {

// Qt's text of a French literal.
inline QString texte_qt(std::string_view texte) {
    return QString::fromUtf8(texte.data(), static_cast<qsizetype>(texte.size()));
}

// The start that failed, on the error output, followed by ": " and what failed.
inline constexpr std::string_view TEXTE_ECHEC_LANCEMENT =
    "Erreur lors du lancement de l'application";
inline constexpr std::string_view TEXTE_DOSSIER_TEMPORAIRE =
    "dossier temporaire impossible à créer dans ";

// The save dialog of the page's files.
inline constexpr std::string_view TITRE_ENREGISTREMENT = "Enregistrer le fichier CSV";
inline constexpr std::string_view FILTRE_ENREGISTREMENT = "CSV (*.csv)";
inline constexpr std::string_view TITRE_ENREGISTREMENT_REGLAGES = "Enregistrer les réglages";
inline constexpr std::string_view FILTRE_ENREGISTREMENT_REGLAGES = "Réglages (*.json)";

// A file the user chose that was not written (a saved CSV, a printed PDF), for the page's toast:
// "Le fichier « rapport.pdf » n'a pas été enregistré : le disque est plein."
QString texte_fichier_non_enregistre(const QString& nom, std::string_view raison);
// A print to a printer that did not go through.
inline constexpr std::string_view TEXTE_IMPRESSION_RATEE = "L'impression n'a pas abouti.";

// Why a file was not written.
inline constexpr std::string_view RAISON_DISQUE_PLEIN = "le disque est plein";
inline constexpr std::string_view RAISON_ECRITURE_REFUSEE = "le dossier choisi refuse l'écriture";
inline constexpr std::string_view RAISON_DOSSIER_ABSENT = "le dossier choisi n'existe pas";
inline constexpr std::string_view RAISON_NOM_DE_DOSSIER = "un dossier porte déjà ce nom";
inline constexpr std::string_view RAISON_ERREUR_ECRITURE = "erreur d'écriture sur le disque";
inline constexpr std::string_view RAISON_NOM_TROP_LONG = "le nom du fichier est trop long";
inline constexpr std::string_view RAISON_TROP_GRAND = "le fichier est trop grand pour ce disque";
inline constexpr std::string_view RAISON_BLOQUE = "le système a bloqué le fichier";
inline constexpr std::string_view RAISON_DONNEES_ILLISIBLES =
    "les données de la page n'ont pas pu être lues";
inline constexpr std::string_view RAISON_INTERROMPU = "l'enregistrement a été interrompu";
inline constexpr std::string_view RAISON_AUCUNE_PAGE = "aucune page à imprimer dans cette plage";
inline constexpr std::string_view RAISON_PDF = "la page n'a pas pu être mise en PDF";
// The application's PDF code (a module of its own) missing or not its own.
inline constexpr std::string_view RAISON_MODULE_PDF =
    "le module PDF de l'application n'a pas pu être chargé";

}  // namespace zelvo
