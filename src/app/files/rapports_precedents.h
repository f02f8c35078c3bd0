// Earlier reports added to the station's sessions: report PDFs this application saved, or their
// rapport.json, several at once; each read within its bound and its JSON checked here.
#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pieces_rapport.h"

namespace zelvo {

inline constexpr std::string_view TITRE_RAPPORTS = "Ajouter des rapports précédents";
inline constexpr std::string_view FILTRE_RAPPORTS =
    "Rapport PDF ou rapport.json (*.pdf *.json);;Rapport PDF (*.pdf);;Données d'un rapport "
    "(*.json)";
inline constexpr std::string_view TEXTE_RAPPORTS_DEJA_OUVERT =
    "La fenêtre d'ajout de rapports est déjà affichée";
// At most this many files in one batch (config/limites.json), none read past it.
inline constexpr std::size_t RAPPORTS_PAR_AJOUT = limites::AJOUT_RAPPORTS_FICHIERS;
inline constexpr std::string_view TEXTE_TROP_DE_RAPPORTS =
    "Trop de fichiers choisis à la fois : choisissez-en au plus ";
// "Trop de fichiers choisis à la fois : choisissez-en au plus 100."
std::string texte_trop_de_rapports();

// Asks which files to open; none when cancelled.
using ChoixRapports = std::function<std::vector<QString>(QWidget* parent)>;

// Qt's own open dialog (not the desktop's), titled TITRE_RAPPORTS, several files at once.
std::vector<QString> choisir_rapports_systeme(QWidget* parent);

// The text of the report in the file at `chemin`: the rapport.json of a report PDF (at most
// TAILLE_MAX_PDF, its report at most TAILLE_MAX_RAPPORT), or a JSON object file (at most
// TAILLE_MAX_RAPPORT). The error is the text for the user.
Resultat<std::string> lire_rapport_precedent(const QString& chemin);

// What reads one earlier report: lire_rapport_precedent, or a test's wrapping of it.
using LectureRapport = std::function<Resultat<std::string>(const QString& chemin)>;

// Each file read in turn with `lire`, `apres_chaque` told how many are read after each; a file
// that cannot be read never stops the others.
std::vector<Resultat<std::string>> lire_rapports_precedents(
    const std::vector<QString>& chemins, const LectureRapport& lire = lire_rapport_precedent,
    const std::function<void(std::size_t lus)>& apres_chaque = {});

}  // namespace zelvo
