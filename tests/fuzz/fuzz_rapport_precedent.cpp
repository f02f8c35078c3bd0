// libFuzzer target (`tests/fuzz/run rapport_precedent`): any bytes added as an earlier report
// through lire_rapport (a report PDF read with qpdf within its budget, or its rapport.json).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rapport_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view octets(reinterpret_cast<const char*>(data), size);
    const auto lu = zelvo::lire_rapport(octets, zelvo::lire_rapport_pdf);
    if (!lu) {
        // A refusal is always a text for the user.
        if (lu.error().empty()) __builtin_trap();
        return 0;
    }
    // The page is given a JSON object within its bound, without byte-order mark; a JSON file as it
    // is, its byte-order mark aside.
    const std::string& texte = *lu;
    if (texte.size() > zelvo::TAILLE_MAX_RAPPORT || texte.substr(0, 3) == "\xEF\xBB\xBF" ||
        !zelvo::est_objet_json(texte))
        __builtin_trap();
    if (octets.substr(0, 5) != "%PDF-" && octets != texte && octets.substr(3) != texte)
        __builtin_trap();
    return 0;
}
