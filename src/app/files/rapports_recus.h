// Received reports: report PDFs that others made with this application and sent, added to be
// checked against themselves and summed up in a statement. They are picked several at once in
// Qt's own open dialog, or dropped on the window (the page then sends their bytes). Each file is
// read within its bound on a few threads at once, off the window's thread; a file that cannot be
// read never stops the others. Nothing of them is kept.
#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "module_pdf.h"
#include "rapports_precedents.h"

namespace zelvo {

inline constexpr std::string_view TITRE_RECUS = "Ajouter des rapports reçus";
inline constexpr std::string_view FILTRE_RECUS = "Rapport PDF (*.pdf)";
inline constexpr std::string_view TEXTE_RECUS_DEJA_OUVERT =
    "La fenêtre d'ajout de rapports reçus est déjà affichée";

// What the page sends in one call with the bytes of dropped files: at most this many files, and
// at most TAILLE_MAX_PDF of bytes in all (a larger file is sent as its size alone, and refused).
inline constexpr std::size_t RECUS_MAX_PAR_ENVOI = 16;
inline constexpr std::size_t OCTETS_MAX_PAR_ENVOI = TAILLE_MAX_PDF;

// One received file as read.
struct Recu {
    std::string nom;         // the file's name, without its folder
    std::size_t taille = 0;  // bytes
    std::string empreinte;   // SHA-256 of its bytes in lower-case hexadecimal; empty when unread
    Resultat<ContenuRecu> contenu = echec(std::string());  // or the text for the user
};

// Qt's own open dialog (not the desktop's), titled TITRE_RECUS, several PDFs at once.
std::vector<QString> choisir_recus_systeme(QWidget* parent);

// The file at `chemin`, of which nothing past TAILLE_MAX_PDF is read.
Recu lire_recu_fichier(const QString& chemin);

// A file whose bytes the page sent in base64.
Recu lire_recu_octets(std::string nom, std::string_view base64);

// A file the page did not send, being larger than TAILLE_MAX_PDF: refused as too large.
Recu recu_trop_volumineux(std::string nom, std::size_t taille);

// lire(0) … lire(n - 1), on a few threads at once; returns once all are read (called off the
// window's thread).
std::vector<Recu> lire_recus(std::size_t n, const std::function<Recu(std::size_t)>& lire);

}  // namespace zelvo
