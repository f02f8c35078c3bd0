// libFuzzer target: any bytes as a station answer, through the frame check and every decoder of
// an answer's data field. Built and run by tests/fuzz/run.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cp56time2a.h"
#include "historique.h"
#include "statut.h"
#include "trace.h"
#include "trame.h"

namespace {

// The trace never writes a number with an exponent (100000 kWh traces 100000).
void sans_exposant(const std::string& texte) {
    if (texte.find_first_of("eE") != std::string::npos) __builtin_trap();
}

void decoder_tout(std::span<const std::uint8_t> donnees) {
    if (auto statut = zelvo::decoder_statut(donnees)) {
        zelvo::tracer_statut(*statut);
        const auto& s = statut->statut;
        for (float f : {s.tension, s.courant, s.puissance, s.duree, s.energie, s.temperature}) {
            sans_exposant(zelvo::texte_float(f));
        }
    }
    if (donnees.size() >= 2) {
        for (const auto& e : zelvo::decoder_page_historique(donnees).entrees) {
            sans_exposant(zelvo::texte_deux_decimales(e.energie));
        }
    }
    (void)zelvo::decoder_champ_texte(donnees);
    (void)zelvo::formater_cp56time2a(donnees);
    if (donnees.size() >= 64) {
        (void)zelvo::decoder_champ_texte(donnees.subspan(0, 32));
        (void)zelvo::decoder_champ_texte(donnees.subspan(32, 32));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool muet = [] {
        zelvo::definir_sortie_trace([](std::string_view) {});
        return true;
    }();
    (void)muet;
    const std::span<const std::uint8_t> trame(data, size);
    const bool valide = zelvo::verifier_trame(trame);
    // The exchange's silent check must judge a frame as the traced one does.
    if (zelvo::trame_valide(trame) != valide) __builtin_trap();
    for (std::uint8_t requete : zelvo::CODES_REQUETES) {
        // Only a valid frame can be another request's answer; the request's own answer never is.
        if (zelvo::repond_a_une_autre_requete(requete, trame) &&
            (!valide || zelvo::code_trame(trame) == requete + 1)) {
            __builtin_trap();
        }
    }
    if (valide) {
        (void)zelvo::code_trame(trame);
        decoder_tout(zelvo::donnees_trame(trame));
    }
    // A data field that passed the check can hold any bytes: decode the input as one too.
    decoder_tout(trame);
    return 0;
}
