// The trace on standard output: its lines are kept and written in one go, whole and in their
// order; a long history never holds more than a bounded amount.
#include <gtest/gtest.h>

#include <string>

#include "banc.h"

namespace zelvo::test {
namespace {

TEST(TraceSurLaSortieStandard, LignesGardeesPuisEcritesEntieresEtDansLOrdre) {
    SortieStandardCapturee sortie;
    tracer("=== VERIFY FRAME ===");
    tracer("État charge : 0x01 = En charge");
    tracer("");
    EXPECT_EQ(sortie.texte(), "");
    vider_trace();
    EXPECT_EQ(sortie.texte(), "=== VERIFY FRAME ===\nÉtat charge : 0x01 = En charge\n\n");
    vider_trace();  // nothing kept: nothing written again
    tracer("Tarif       : 0");
    vider_trace();
    EXPECT_EQ(sortie.texte(),
              "=== VERIFY FRAME ===\nÉtat charge : 0x01 = En charge\n\nTarif       : 0\n");
}

TEST(TraceSurLaSortieStandard, AuDelaDe64KioLesLignesSortentSansAttendre) {
    SortieStandardCapturee sortie;
    const std::string ligne(1000, 'x');
    std::string attendu;
    for (int i = 0; i < 70; ++i) {
        tracer(ligne);
        attendu += ligne + "\n";
    }
    // 70 lines of 1001 bytes: the 66th passes 64 KiB, and the 66 lines kept so far go out.
    EXPECT_EQ(sortie.texte(), attendu.substr(0, 66 * 1001));
    vider_trace();
    EXPECT_EQ(sortie.texte(), attendu);
}

TEST(TraceSurLaSortieStandard, UneSortieDonneeEnsuiteNePrendPasLesLignesGardees) {
    std::vector<std::string> recues;
    {
        SortieStandardCapturee sortie;
        tracer("avant");
        definir_sortie_trace([&recues](std::string_view l) { recues.emplace_back(l); });
        tracer("après");
        EXPECT_EQ(sortie.texte(), "avant\n");
    }
    EXPECT_EQ(recues, std::vector<std::string>{"après"});
}

}  // namespace
}  // namespace zelvo::test
