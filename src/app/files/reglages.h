// Opening settings: a settings file, or a report PDF this application saved (its rapport.json holds
// the settings it was made with); read within its bound and its JSON checked here.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>

#include "pieces_rapport.h"

namespace zelvo {

inline constexpr std::string_view TITRE_OUVERTURE = "Ouvrir des réglages";
inline constexpr std::string_view FILTRE_OUVERTURE =
    "Réglages ou rapport PDF (*.json *.pdf);;Réglages (*.json);;Rapport PDF (*.pdf)";

// Asks which file to open; nothing when cancelled.
using ChoixReglages = std::function<std::optional<QString>(QWidget* parent)>;

// Qt's own open dialog (not the desktop's), titled TITRE_OUVERTURE, in French.
std::optional<QString> choisir_reglages_systeme(QWidget* parent);

// The settings that the file at `chemin` holds (lire_reglages), read within its size limit.
Resultat<ReglagesLus> lire_fichier_reglages(const QString& chemin);

}  // namespace zelvo
