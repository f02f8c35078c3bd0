// Numbers as the page and the trace receive them under a French C locale, as Qt sets it on the
// users' desktops: no comma, no digit lost to a reader that stops at the dot, no exponent.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "banc.h"
#include "octets.h"

namespace zelvo::test {
namespace {

class SousLocaleFrancaise : public Banc {
  protected:
    void SetUp() override {
        precedente_ = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) {
            GTEST_SKIP() << "La locale fr_FR.UTF-8 n'est pas générée sur cette machine "
                            "(scripts/setup la génère) : test sauté";
        }
        // The fault only shows where the C library writes and reads a comma.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override { std::setlocale(LC_ALL, precedente_.c_str()); }

  private:
    std::string precedente_;
};

struct CasNombre {
    float valeur;
    const char* json;            // the page's JSON: shortest, always with a fraction
    const char* trace;           // status trace: shortest, whole values without a fraction
    const char* deux_decimales;  // history trace
};

TEST_F(SousLocaleFrancaise, FormesDesNombres) {
    const std::vector<CasNombre> cas = {
        {229.8F, "229.8", "229.8", "229.80"},
        {90.0F, "90.0", "90", "90.00"},
        {12.34F, "12.34", "12.34", "12.34"},
        {0.01F, "0.01", "0.01", "0.01"},
        {-40.0F, "-40.0", "-40", "-40.00"},
        {7.096F, "7.096", "7.096", "7.10"},
        {0.0F, "0.0", "0", "0.00"},
        // an energy counter of 100000 kWh, and the largest a 4-byte counter gives in a float
        {100000.0F, "100000.0", "100000", "100000.00"},
        {4294967295.0F / 100.0F, "42949672.0", "42949672", "42949672.00"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.trace);
        EXPECT_EQ(json_float(c.valeur).dump(), c.json);
        // what the page sends is read back the same (the bridge parses its arguments)
        EXPECT_EQ(Json::parse(c.json).dump(), c.json);
        EXPECT_EQ(texte_float(c.valeur), c.trace);
        EXPECT_EQ(texte_deux_decimales(c.valeur), c.deux_decimales);
    }
}

TEST_F(SousLocaleFrancaise, StatutCommeLaBorneLeDonne) {
    Octets donnees = donnees_statut_exemple();
    // energy counter 10 000 000 hundredths: 100000 kWh
    donnees[8] = 0x80, donnees[9] = 0x96, donnees[10] = 0x98, donnees[11] = 0x00;
    brancher(repondre_toujours(trame_borne(0x10, donnees)));

    const Reponse r = appeler("cmd_statut");

    ASSERT_TRUE(r.ok) << r.texte;
    EXPECT_EQ(
        r.texte,
        R"({"tension":229.8,"courant":3.2,"puissance":7.096,"duree":90.0,"energie":100000.0,)"
        R"("temperature":25.0,"etat_charge":1,"cp_state":0,"type_erreur":0,"version":"V1.0"})");
    for (const char* ligne : {"Tension     : 229.8 V", "Courant     : 3.2 A",
                              "Énergie     : 100000 kWh", "Puissance   : 7.096 kW"}) {
        EXPECT_TRUE(trace.contient(ligne)) << ligne << "\n" << texte_lignes(trace.lignes());
    }
}

TEST_F(SousLocaleFrancaise, EnergiesDeLHistorique) {
    const Cp56Time2a debut{0x00, 0x00, 0x00, 0x08, 0x01, 0x05, 0x1A};  // 2026-05-01 08:00:00
    const Cp56Time2a fin{0x00, 0x00, 0x1E, 0x0A, 0x01, 0x05, 0x1A};    // 2026-05-01 10:30:00
    brancher(repondre_toujours(trame_borne(
        0x18,
        page_historique(
            2, 2, {entree_historique(0, debut, fin, 1234), entree_historique(1, debut, fin, 1)}))));

    const Reponse r = appeler("cmd_historique");

    ASSERT_TRUE(r.ok) << r.texte;
    EXPECT_NE(r.texte.find(R"("energie":12.34})"), std::string::npos) << r.texte;
    EXPECT_NE(r.texte.find(R"("energie":0.01})"), std::string::npos) << r.texte;
    const std::string periode = " | début=2026-05-01 08:00:00 | fin=2026-05-01 10:30:00 | ";
    for (const std::string& ligne : {"  Entrée | index=0" + periode + "énergie=12.34 kWh",
                                     "  Entrée | index=1" + periode + "énergie=0.01 kWh"}) {
        EXPECT_TRUE(trace.contient(ligne)) << ligne << "\n" << texte_lignes(trace.lignes());
    }
}

}  // namespace
}  // namespace zelvo::test
