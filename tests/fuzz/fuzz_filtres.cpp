// libFuzzer target (`tests/fuzz/run filtres`): the bounded decoders of the report reader on any
// data and any decode parameters. The first bytes choose the predictor, its colours, bits and
// columns, and whether the rest goes to the predictor alone, or through qpdf's Flate of a stream
// (compressed here first, or as it is) within a small budget: nothing may come out past what the
// budget and the predictor allow, whatever the parameters.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lecture_bornee.h"
#include "predicteurs.h"

namespace {

class Garde : public Pipeline {
  public:
    Garde() : Pipeline("garde", nullptr) {}
    void write(unsigned char const*, size_t taille) override { octets += taille; }
    void finish() override {}
    std::size_t octets = 0;
};

std::string comprimer(std::string_view donnees) {
    uLongf taille = compressBound(static_cast<uLong>(donnees.size()));
    std::string sortie(taille, '\0');
    compress2(reinterpret_cast<Bytef*>(sortie.data()), &taille,
              reinterpret_cast<const Bytef*>(donnees.data()), static_cast<uLong>(donnees.size()),
              1);
    sortie.resize(taille);
    return sortie;
}

constexpr int PREDICTEURS[] = {1, 2, 10, 11, 12, 13, 14, 15, 3, 16};
constexpr int BITS[] = {1, 2, 4, 8, 16, 3};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    zelvo::installer_decodeurs_bornes();
    const zelvo::Predicteur p{PREDICTEURS[data[0] % std::size(PREDICTEURS)], 1 + data[1] % 5,
                              BITS[data[2] % std::size(BITS)],
                              static_cast<std::size_t>(1 + (data[3] << 8 | data[4]) % 5000)};
    const int mode = data[5] % 3;
    const std::string_view reste(reinterpret_cast<const char*>(data) + 6, size - 6);
    const zelvo::BornesLecture bornes;

    if (mode == 0) {
        if (!zelvo::predicteur_pris(p, bornes.octets_par_ligne) || p.aucun()) return 0;
        Garde garde;
        zelvo::SortiePredicteur predicteur(p, &garde);
        try {
            predicteur.write(reinterpret_cast<const unsigned char*>(reste.data()), reste.size());
            predicteur.finish();
        } catch (const std::runtime_error&) {
            return 0;  // a PNG row's filter byte that is none of PNG's
        }
        // One row out for each whole row in, less its filter byte.
        const std::size_t ligne = *p.octets_par_ligne();
        const std::size_t entree = ligne + (p.png() ? 1 : 0);
        if (garde.octets != reste.size() / entree * ligne) __builtin_trap();
        return 0;
    }

    QPDF document;
    // What qpdf finds wrong in the data is not a finding.
    auto journal = QPDFLogger::create();
    journal->setWarn(journal->discard());
    journal->setError(journal->discard());
    document.setLogger(journal);
    document.setSuppressWarnings(true);
    document.emptyPDF();
    QPDFObjectHandle flux = document.newStream();
    const std::string parametres = "<< /Predictor " + std::to_string(p.predicteur) + " /Colors " +
                                   std::to_string(p.couleurs) + " /BitsPerComponent " +
                                   std::to_string(p.bits) + " /Columns " +
                                   std::to_string(p.colonnes) + " >>";
    flux.replaceStreamData(mode == 1 ? comprimer(reste) : std::string(reste),
                           QPDFObjectHandle::newName("/FlateDecode"),
                           QPDFObjectHandle::parse(parametres));
    constexpr std::size_t PIECES = 64 * 1024;
    zelvo::BudgetLecture budget(PIECES, bornes);
    Garde garde;
    bool decode = false;
    try {
        flux.pipeStreamData(&garde, &decode, 0, qpdf_dl_generalized, true);
    } catch (const std::exception&) {
    }
    // Flate hands over at most 64 KiB at once: the budget is never passed by more, and what is
    // decoded (a stream not decoded comes as it is) is no more than Flate gave.
    const std::size_t permis = 2 * PIECES + bornes.analyse;
    if (budget.total_gonfles() > permis + 65536 ||
        (decode && garde.octets > budget.total_gonfles()))
        __builtin_trap();
    if (budget.depasse() !=
        (budget.total_gonfles() > permis || budget.analyses() > bornes.analyse ||
         !zelvo::predicteur_pris(p, bornes.octets_par_ligne)))
        __builtin_trap();
    return 0;
}
