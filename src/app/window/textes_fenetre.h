// The French texts the window itself shows or writes. The page's own are in the page
// (ui/src/textes.js), the reasons a file was not written beside the code that finds them.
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

}  // namespace zelvo
