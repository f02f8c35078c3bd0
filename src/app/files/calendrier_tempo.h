// Opening a Tempo calendar (RTE's ZIP of a season, the text inside it, or a spreadsheet's CSV):
// only read here, within its bound, and handed over as bytes; the page reads the days.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pieces_rapport.h"

namespace zelvo {

inline constexpr std::string_view TITRE_CALENDRIER = "Ouvrir un calendrier Tempo";
inline constexpr std::string_view FILTRE_CALENDRIER =
    "Calendrier Tempo (*.zip *.xls *.csv *.txt);;Tous les fichiers (*)";
// A season's calendar is a few kilobytes, as RTE's ZIP or as a spreadsheet's CSV.
inline constexpr std::size_t TAILLE_MAX_CALENDRIER = limites::CALENDRIER_TEMPO_MIO * MIO;

// Asks which calendar to open; nothing when cancelled.
using ChoixCalendrier = std::function<std::optional<QString>(QWidget* parent)>;

// Qt's own open dialog (not the desktop's), titled TITRE_CALENDRIER.
std::optional<QString> choisir_calendrier_systeme(QWidget* parent);

struct CalendrierLu {
    std::string nom;     // the file's name, without its folder
    std::string octets;  // its bytes, at most TAILLE_MAX_CALENDRIER
};

// The bytes of the file at `chemin`, read within TAILLE_MAX_CALENDRIER. The error is the text for
// the user ("Fichier trop volumineux (plus de 1 Mio)", "Fichier illisible : …").
Resultat<CalendrierLu> lire_fichier_calendrier(const QString& chemin);

}  // namespace zelvo
