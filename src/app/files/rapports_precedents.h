// Earlier reports added to the station's sessions: report PDFs this application saved, or their
// rapport.json, several at once; each read within its bound and its JSON checked here.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

#include "pieces_rapport.h"

namespace zelvo {

inline constexpr std::string_view TITRE_RAPPORTS = "Ajouter des rapports précédents";
inline constexpr std::string_view FILTRE_RAPPORTS =
    "Rapport PDF ou rapport.json (*.pdf *.json);;Rapport PDF (*.pdf);;Données d'un rapport "
    "(*.json)";
inline constexpr std::string_view TEXTE_NI_RAPPORT =
    "ce n'est ni un rapport PDF ni les données JSON d'un rapport";
inline constexpr std::string_view TEXTE_RAPPORTS_DEJA_OUVERT =
    "La fenêtre d'ajout de rapports est déjà affichée";

// Asks which files to open; none when cancelled.
using ChoixRapports = std::function<std::vector<QString>(QWidget* parent)>;

// Qt's own open dialog (not the desktop's), titled TITRE_RAPPORTS, several files at once.
std::vector<QString> choisir_rapports_systeme(QWidget* parent);

// The text of the report in the file at `chemin`: the rapport.json of a report PDF (at most
// TAILLE_MAX_PDF, its report at most TAILLE_MAX_RAPPORT), or a JSON object file (at most
// TAILLE_MAX_RAPPORT). The error is the text for the user.
Resultat<std::string> lire_rapport_precedent(const QString& chemin);

// Each file read in turn on a thread of its own while the window goes on answering; a file that
// cannot be read never stops the others.
std::vector<Resultat<std::string>> lire_rapports_precedents(const std::vector<QString>& chemins);

}  // namespace zelvo
