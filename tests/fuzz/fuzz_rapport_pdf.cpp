// libFuzzer target (`tests/fuzz/run rapport_pdf`): any bytes opened as settings through
// lire_reglages, and what reads as settings carried by a PDF and read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <string_view>

#include "rapport_pdf.h"

namespace {

// The settings text, carried by a PDF as rapport.json, reads back the same.
void aller_retour(const std::string& texte) {
    QPDF document;
    document.emptyPDF();
    zelvo::joindre_donnees(document, {"Rapport de charge", "essai", {{"rapport.json", texte}}});
    QPDFWriter ecrivain(document);
    ecrivain.setOutputMemory();
    ecrivain.write();
    const auto sortie = ecrivain.getBufferSharedPointer();
    const auto relu = zelvo::lire_reglages(
        std::string_view(reinterpret_cast<const char*>(sortie->getBuffer()), sortie->getSize()),
        zelvo::lire_rapport_pdf);
    if (!relu || !relu->depuis_pdf || relu->texte != texte) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view octets(reinterpret_cast<const char*>(data), size);
    const auto lu = zelvo::lire_reglages(octets, zelvo::lire_rapport_pdf);
    if (!lu) {
        // A refusal is always a text for the user.
        if (lu.error().empty()) __builtin_trap();
        return 0;
    }
    // The page is given a JSON object within the limit, without byte-order mark.
    const std::string& texte = lu->texte;
    if (texte.size() > zelvo::TAILLE_MAX_REGLAGES || texte.substr(0, 3) == "\xEF\xBB\xBF" ||
        !zelvo::est_objet_json(texte) || !nlohmann::json::parse(texte).is_object()) {
        __builtin_trap();
    }
    if (!lu->depuis_pdf) {
        // A settings file is given as it is, its byte-order mark aside.
        if (octets != texte && octets.substr(3) != texte) __builtin_trap();
        aller_retour(texte);
    }
    return 0;
}
