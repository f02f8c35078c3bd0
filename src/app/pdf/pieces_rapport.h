// The files a report PDF carries (its sessions as CSV, its data as JSON), their bounds and texts,
// and a settings file read. No PDF code: the window uses it before the PDF module is loaded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "limites.h"
#include "resultat.h"

namespace zelvo {

inline constexpr std::size_t MIO = std::size_t{1} << 20;
// The bounds the page's writers obey too (config/limites.json says why each is what it is).
inline constexpr std::size_t TAILLE_MAX_REGLAGES = limites::REGLAGES_MIO * MIO;
inline constexpr std::size_t TAILLE_MAX_RAPPORT = limites::RAPPORT_MIO * MIO;
inline constexpr std::size_t TAILLE_MAX_SESSIONS = limites::SESSIONS_CSV_MIO * MIO;
inline constexpr std::size_t TAILLE_MAX_PDF = limites::RAPPORT_PDF_MIO * MIO;
inline constexpr std::size_t TAILLE_MAX_RELEVE = limites::RELEVE_MIO * MIO;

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
                                              TAILLE_MAX_RAPPORT};
// The files a printed statement of received reports carries.
inline constexpr PieceConnue PIECE_RELEVE_CSV = {
    "releve.csv", "text/csv", "Relevé des rapports reçus (CSV)", TAILLE_MAX_RELEVE};
inline constexpr PieceConnue PIECE_RELEVE_JSON = {"releve.json", "application/json",
                                                  "Données du relevé (JSON)", TAILLE_MAX_RELEVE};

// The known file of that name, or nothing.
const PieceConnue* piece_connue(std::string_view nom);

// Its text is a JSON object (rapport.json, releve.json).
inline bool piece_json(const PieceConnue& piece) {
    return piece.type == "application/json";
}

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
inline constexpr std::string_view TEXTE_NI_RAPPORT =
    "ce n'est ni un rapport PDF ni les données JSON d'un rapport";
inline constexpr std::string_view TEXTE_PAS_UN_PDF = "ce n'est pas un fichier PDF";

// Why a report PDF's reading was stopped (lecture_bornee.h), each after "Fichier illisible : ".
inline constexpr std::string_view TEXTE_PARAMETRES_DECOMPRESSION =
    "paramètres de décompression hors de ceux d'un rapport (prédicteur, couleurs, bits ou "
    "colonnes)";
// "ce PDF demande d'analyser plus de 1 Mio de structure".
std::string texte_analyse_trop_longue(std::size_t octets);
// "ce PDF se décompresse en plus de 41 Mio".
std::string texte_trop_decompresse(std::size_t octets);
// "ce PDF demande de décoder plus de 64 flux compressés".
std::string texte_trop_de_flux(std::size_t flux);
// "compression que les rapports n'emploient pas (LZWDecode)".
std::string texte_compression_refusee(std::string_view filtre);

// "12", written whatever the locale.
std::string texte_entier(std::size_t n);
// "20 Mio", "512 Kio": a size as the texts name it.
std::string texte_taille(std::size_t octets);
// "20 Mio" for 20 × MIO.
std::string texte_mio(std::size_t taille);
// "Fichier illisible : " followed by `raison`.
std::string texte_illisible(std::string_view raison);
// "Fichier trop volumineux (plus de 20 Mio)".
std::string texte_trop_volumineux(std::size_t limite);
// "Fichier illisible : le rapport joint à ce PDF dépasse 20 Mio".
std::string texte_rapport_trop_volumineux();
// "Fichier illisible : les sessions jointes à ce PDF dépassent 4 Mio".
std::string texte_sessions_trop_volumineuses();

// What a file the user opens as settings gives.
struct ReglagesLus {
    bool depuis_pdf = false;  // the report inside a PDF, else a settings file
    std::string texte;        // a JSON object, without byte-order mark
};

// What reads the report inside a report PDF (lire_rapport_pdf, or the window's way to it).
using LecteurRapportPdf = Resultat<std::string> (*)(std::string_view pdf);

// A settings file (a JSON object, at most TAILLE_MAX_REGLAGES) or a report PDF (at most
// TAILLE_MAX_PDF), whose report `lire_pdf` reads. The error is the text for the user.
Resultat<ReglagesLus> lire_reglages(std::string_view octets, LecteurRapportPdf lire_pdf);

// An earlier report: a report PDF (at most TAILLE_MAX_PDF), whose report `lire_pdf` reads, or its
// rapport.json (a JSON object, at most TAILLE_MAX_RAPPORT). The error is the text for the user.
Resultat<std::string> lire_rapport(std::string_view octets, LecteurRapportPdf lire_pdf);

// A JSON object, its byte-order mark left out (the page's JSON reader does not take one); else
// the error `erreur`.
Resultat<std::string> objet_json(std::string_view texte, const std::string& erreur);

}  // namespace zelvo
