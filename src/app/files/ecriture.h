// Files the user asked for (a saved CSV, a printed PDF): written whole or not at all. The file
// appears under its name only once complete, and a write that fails leaves nothing behind.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>
#include <string_view>

namespace zelvo {

// Why a file was not written, for the text that names it (texte_fichier_non_enregistre).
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
inline constexpr std::string_view RAISON_PDF = "la page n'a pas pu être mise en PDF";

// Writes `octets` at `chemin`, replacing what is there. Nothing on success; otherwise why (one of
// the RAISON_ texts), and `chemin` is as it was.
std::optional<std::string_view> ecrire_entier(const QString& chemin, const QByteArray& octets);

// Why `fichier`, meant for `chemin`, could not be written.
std::string_view raison_echec(const QString& chemin, const QFileDevice& fichier);

}  // namespace zelvo
