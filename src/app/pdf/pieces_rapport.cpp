// Plain C++17 over nlohmann, without Qt: the fuzz build compiles this file with clang.
#include "pieces_rapport.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

namespace zelvo {

namespace {

// Stripped by sans_bom before parsing, and absent from the text objet_json returns.
constexpr std::string_view BOM = "\xEF\xBB\xBF";
constexpr std::string_view ENTETE_PDF = "%PDF-";

bool commence_par(std::string_view texte, std::string_view debut) {
    // substr stops at the end of a shorter text, so "%PD" or an empty file compares unequal
    // instead of being read past its end.
    return texte.substr(0, debut.size()) == debut;
}

std::string_view sans_bom(std::string_view texte) {
    if (commence_par(texte, BOM)) texte.remove_prefix(BOM.size());
    return texte;
}

}  // namespace

bool est_objet_json(std::string_view texte) {
    texte = sans_bom(texte);
    const auto debut = texte.find_first_not_of(" \t\r\n");
    // The brace test comes first because accept() also takes arrays, numbers and strings: "[1]" is
    // valid JSON but is refused here. accept() then refuses a cut object or anything but blanks
    // after it, without building a tree or throwing.
    return debut != std::string_view::npos && texte[debut] == '{' &&
           nlohmann::json::accept(texte.begin(), texte.end());
}

Resultat<std::string> objet_json(std::string_view texte, const std::string& erreur) {
    if (!est_objet_json(texte)) return echec(erreur);
    return std::string(sans_bom(texte));
}

std::string texte_entier(std::size_t n) {
    std::array<char, 24> tampon{};
    // 24 characters hold the 20 digits of the largest 64-bit number, so the error code needs no
    // look. to_chars writes no final zero: `fin` marks the end.
    const auto fin = std::to_chars(tampon.data(), tampon.data() + tampon.size(), n).ptr;
    return std::string(tampon.data(), fin);
}

std::string texte_mio(std::size_t taille) {
    // Rounds down: one byte over 20 × MIO still reads "20 Mio".
    return texte_entier(taille / MIO) + " Mio";
}

std::string texte_taille(std::size_t octets) {
    // 3 × MIO gives "3 Mio"; 1572864 bytes are no whole number of Mio and give "1536 Kio".
    if (octets % MIO == 0) return texte_mio(octets);
    return texte_entier(octets / 1024) + " Kio";
}

std::string texte_analyse_trop_longue(std::size_t octets) {
    return "ce PDF demande d'analyser plus de " + texte_taille(octets) + " de structure";
}

std::string texte_trop_decompresse(std::size_t octets) {
    return "ce PDF se décompresse en plus de " + texte_taille(octets);
}

std::string texte_trop_de_flux(std::size_t flux) {
    return "ce PDF demande de décoder plus de " + texte_entier(flux) + " flux compressés";
}

std::string texte_compression_refusee(std::string_view filtre) {
    return "compression que les rapports n'emploient pas (" + std::string(filtre) + ")";
}

std::string texte_illisible(std::string_view raison) {
    return std::string(TEXTE_ILLISIBLE).append(raison);
}

const PieceConnue* piece_connue(std::string_view nom) {
    // Returns the address of the shared constant, not of a copy, so the pointer stays valid for
    // the whole run.
    for (const PieceConnue* piece :
         {&PIECE_SESSIONS, &PIECE_RAPPORT, &PIECE_RELEVE_CSV, &PIECE_RELEVE_JSON}) {
        if (piece->nom == nom) return piece;
    }
    return nullptr;
}

std::string texte_trop_volumineux(std::size_t limite) {
    return "Fichier trop volumineux (plus de " + texte_mio(limite) + ")";
}

std::string texte_rapport_trop_volumineux() {
    return texte_illisible("le rapport joint à ce PDF dépasse " + texte_mio(TAILLE_MAX_RAPPORT));
}

std::string texte_sessions_trop_volumineuses() {
    return texte_illisible("les sessions jointes à ce PDF dépassent " +
                           texte_mio(TAILLE_MAX_SESSIONS));
}

Resultat<ReglagesLus> lire_reglages(std::string_view octets, LecteurRapportPdf lire_pdf) {
    // Tested before the size, so a PDF is not held to the settings bound. The signature must be at
    // the very first byte: with a blank or a byte-order mark before it, the file goes the JSON
    // way.
    if (commence_par(octets, ENTETE_PDF)) {
        auto rapport = lire_pdf(octets);
        if (!rapport) return echec(rapport.error());
        return ReglagesLus{true, std::move(*rapport)};
    }
    // Checked before the JSON parser sees the bytes; a file of exactly the bound passes, its
    // byte-order mark counted.
    if (octets.size() > TAILLE_MAX_REGLAGES)
        return echec(texte_trop_volumineux(TAILLE_MAX_REGLAGES));
    auto texte = objet_json(octets, texte_illisible(TEXTE_NI_REGLAGES_NI_PDF));
    if (!texte) return echec(texte.error());
    return ReglagesLus{false, std::move(*texte)};
}

Resultat<std::string> lire_rapport(std::string_view octets, LecteurRapportPdf lire_pdf) {
    // The PDF reader's own error goes back unchanged; the bound below is for a bare JSON file.
    if (commence_par(octets, ENTETE_PDF)) return lire_pdf(octets);
    if (octets.size() > TAILLE_MAX_RAPPORT) return echec(texte_trop_volumineux(TAILLE_MAX_RAPPORT));
    return objet_json(octets, texte_illisible(TEXTE_NI_RAPPORT));
}

}  // namespace zelvo
