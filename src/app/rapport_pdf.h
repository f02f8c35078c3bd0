// The data a report saved as PDF carries inside it, and reading it back. The page hands over the
// report's sessions (CSV) and its data (JSON); they go into the PDF as associated files of the
// document, listed among its embedded files, so that a spreadsheet or an expense tool takes them
// out (`pdfdetach -saveall`), and the next report starts from the settings of the last one.
//
// Plain C++ over qpdf and nlohmann, without Qt: the fuzz build compiles this file on its own,
// with clang in C++17 (the only mode in which clang reads qpdf 11's headers with libstdc++ 12).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "resultat.h"

class QPDF;

namespace zelvo {

inline constexpr std::size_t MIO = std::size_t{1} << 20;
// A settings file, and the report's JSON inside a PDF (what is written can be read back).
inline constexpr std::size_t TAILLE_MAX_REGLAGES = 1 * MIO;
// The sessions of a station's whole history, many times over.
inline constexpr std::size_t TAILLE_MAX_SESSIONS = 4 * MIO;
// A report PDF with both files, many times over.
inline constexpr std::size_t TAILLE_MAX_PDF = 20 * MIO;

// The files a report PDF may carry.
struct PieceConnue {
    std::string_view nom;
    std::string_view type;  // MIME type
    std::string_view description;
    std::size_t taille_max;
};
inline constexpr PieceConnue PIECE_SESSIONS = {
    "sessions.csv", "text/csv", "Sessions de recharge du rapport (CSV)", TAILLE_MAX_SESSIONS};
inline constexpr PieceConnue PIECE_RAPPORT = {"rapport.json", "application/json",
                                              "Données et réglages du rapport (JSON)",
                                              TAILLE_MAX_REGLAGES};

// The known file of that name, or nothing.
const PieceConnue* piece_connue(std::string_view nom);

struct PieceJointe {
    std::string nom;      // a known file's name
    std::string contenu;  // its bytes, as they are written
};

struct DonneesRapport {
    std::string titre;       // UTF-8
    std::string producteur;  // the application's name and version
    std::vector<PieceJointe> pieces;
};

// A JSON object (a byte-order mark before it aside): what rapport.json and a settings file hold.
bool est_objet_json(std::string_view texte);

// Texts for the user.
inline constexpr std::string_view TEXTE_SANS_RAPPORT =
    "Ce PDF ne contient pas de rapport de cette application";
inline constexpr std::string_view TEXTE_ILLISIBLE = "Fichier illisible : ";
inline constexpr std::string_view TEXTE_PDF_ENDOMMAGE = "PDF endommagé ou protégé";
inline constexpr std::string_view TEXTE_RAPPORT_NON_JSON =
    "le rapport joint à ce PDF n'est pas un texte JSON valide";
inline constexpr std::string_view TEXTE_NI_REGLAGES_NI_PDF =
    "ce n'est ni un fichier de réglages (JSON) ni un rapport PDF";

// "Fichier trop volumineux (plus de 20 Mio)".
std::string texte_trop_volumineux(std::size_t limite);
// "Fichier illisible : le rapport joint à ce PDF dépasse 1 Mio".
std::string texte_rapport_trop_volumineux();

// Adds to `document` the title, producer and creation date of `donnees`, and each of its files
// as an associated file of the document (/AF, relationship Data) that is also one of its embedded
// files. The files' names must be known ones. Throws what qpdf throws.
void joindre_donnees(QPDF& document, const DonneesRapport& donnees);

// The text of the report (rapport.json) that a PDF made by this application carries: a JSON
// object, at most TAILLE_MAX_REGLAGES. The error is the text for the user.
Resultat<std::string> lire_rapport_pdf(std::string_view pdf);

// What a file the user opens as settings gives.
struct ReglagesLus {
    bool depuis_pdf = false;  // the report inside a PDF, else a settings file
    std::string texte;        // a JSON object, without byte-order mark
};

// A settings file (a JSON object, at most TAILLE_MAX_REGLAGES) or a report PDF (at most
// TAILLE_MAX_PDF). The error is the text for the user.
Resultat<ReglagesLus> lire_reglages(std::string_view octets);

}  // namespace zelvo
