// libFuzzer target: any bytes as a station answer, through the frame check and every decoder of
// an answer's data field. Built and run by tests/fuzz/run.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cp56time2a.h"
#include "historique.h"
#include "statut.h"
#include "trace.h"
#include "trame.h"

namespace {

void decoder_tout(std::span<const std::uint8_t> donnees) {
    if (auto statut = zelvo::decoder_statut(donnees)) zelvo::tracer_statut(*statut);
    if (donnees.size() >= 2) (void)zelvo::decoder_page_historique(donnees);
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
    if (zelvo::verifier_trame(trame)) {
        (void)zelvo::code_trame(trame);
        decoder_tout(zelvo::donnees_trame(trame));
    }
    // A data field that passed the check can hold any bytes: decode the input as one too.
    decoder_tout(trame);
    return 0;
}
