// cmd_statut over the fake central: the record as the page receives it, the trace, the failures.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "banc.h"
#include "statut.h"

namespace zelvo::test {
namespace {

// Checks how cmd_statut decodes the status data, using a scripted station that gives a fixed
// answer. The tests start from donnees_statut_exemple, change some bytes or the length, wrap the
// data with trame_borne and compare the JSON, the trace and the error text. LIGNES_EXEMPLE is the
// reference trace for the unchanged data, and its size also serves to check that edge cases write
// the same number of lines. The label tables are tested directly, without a station.
class CmdStatut : public Banc {};

// The values follow from the raw bytes on the first line, low byte first: FA 08 is 0x08FA = 2298,
// so 229.8 V; 39 30 00 00 is 12345, so 123.45 kWh; B8 1B is 7096, so 7.096 kW. The temperature has
// an offset of 40: 0x41 is 65, so 25 °C. The last three lines show 0 because 26 bytes do not reach
// those fields.
const std::vector<std::string> LIGNES_EXEMPLE = {
    "DATA brute : [00, 01, 00, 41, FA, 08, 20, 00, 39, 30, 00, 00, 5A, 00, 01, 56, 31, 2E, 30, 00, "
    "00, 00, 00, B8, 1B, 00]",
    "DATA len   : 26",
    "Pistolet    : 0",
    "État charge : 0x01 = En charge",
    "CP state    : 0x00 = 6V — Libre",
    "Température : 25 °C",
    "Tension     : 229.8 V",
    "Courant     : 3.2 A",
    "Énergie     : 123.45 kWh",
    "Durée       : 90 min",
    "Mode        : 1",
    "Version     : V1.0",
    "Puissance   : 7.096 kW",
    "Erreur      : 0x00 = Aucun défaut",
    "Mode charge : 0",
    "Tarif       : 0",
    "Réservation : 0",
};

// The full path on normal data. The trace must hold the frame check first and then the decoded
// lines, with nothing else, since the whole list is compared. The JSON carries only part of the
// fields; pistolet, mode and tarif appear in the trace alone.
TEST_F(CmdStatut, ExempleDeLaBorne) {
    const Octets t = trame_borne(0x10, donnees_statut_exemple());
    brancher(repondre_toujours(t));

    const Reponse r = appeler("cmd_statut");

    EXPECT_TRUE(r.ok);
    EXPECT_EQ(
        r.texte,
        R"({"tension":229.8,"courant":3.2,"puissance":7.096,"duree":90.0,"energie":123.45,)"
        R"("temperature":25.0,"etat_charge":1,"cp_state":0,"type_erreur":0,"version":"V1.0"})");
    EXPECT_EQ(central->ecritures(), (std::vector<Octets>{{0x68, 0x00, 0x0F, 0xAE, 0xBE, 0x16}}));
    std::vector<std::string> attendues = trace_verification(t);
    attendues.insert(attendues.end(), LIGNES_EXEMPLE.begin(), LIGNES_EXEMPLE.end());
    EXPECT_EQ(trace.lignes(), attendues);
}

struct CasStatut {
    const char* nom;
    // Applied over the example data once it has its final size, so an offset must be below taille.
    std::vector<std::pair<std::size_t, std::uint8_t>> changements;  // offset, byte
    std::size_t taille = 26;  // data bytes (extra bytes are 0x09)
    std::uint8_t code = 0x10;
    std::vector<std::string> dans_json;
    std::vector<std::string> dans_trace;
};

TEST_F(CmdStatut, CasLimites) {
    // The version field is bytes 15 to 22: it is cut at the first zero, bytes outside printable
    // ASCII are dropped, spaces are trimmed, and an empty result becomes N/A. Bytes 26 to 28 are
    // optional and read as 0 when absent; a thirtieth byte is ignored. Round values differ by
    // output: 2300 gives 230.0 in the JSON and 230 V in the trace. The last two cases show that
    // the answer code is not checked: 0x99 and even the request's own 0x0F are decoded.
    const std::vector<CasStatut> cas = {
        {"température 00",
         {{3, 0x00}},
         26,
         0x10,
         {R"("temperature":-40.0)"},
         {"Température : -40 °C"}},
        {"température FF",
         {{3, 0xFF}},
         26,
         0x10,
         {R"("temperature":215.0)"},
         {"Température : 215 °C"}},
        {"27 octets",
         {{26, 7}},
         27,
         0x10,
         {},
         {"Mode charge : 7", "Tarif       : 0", "Réservation : 0"}},
        {"30 octets, le dernier ignoré",
         {{26, 1}, {27, 2}, {28, 3}},
         30,
         0x10,
         {},
         {"DATA len   : 30", "Mode charge : 1", "Tarif       : 2", "Réservation : 3"}},
        {"version avec espace puis zéro",
         {{15, 0x20},
          {16, 0x56},
          {17, 0x31},
          {18, 0x2E},
          {19, 0x30},
          {20, 0x00},
          {21, 0x41},
          {22, 0x42}},
         26,
         0x10,
         {R"("version":"V1.0")"},
         {"Version     : V1.0"}},
        {"version commençant par zéro",
         {{15, 0x00}, {16, 0x41}, {17, 0x42}},
         26,
         0x10,
         {R"("version":"N/A")"},
         {"Version     : N/A"}},
        {"version d'octets de contrôle",
         {{15, 1}, {16, 2}, {17, 3}, {18, 4}, {19, 5}, {20, 6}, {21, 7}, {22, 8}},
         26,
         0x10,
         {R"("version":"N/A")"},
         {"Version     : N/A"}},
        {"version au-delà de l'ASCII",
         {{15, 0x7F}, {16, 0xC3}, {17, 0x56}, {18, 0x31}, {19, 0x2E}, {20, 0x30}},
         26,
         0x10,
         {R"("version":"V1.0")"},
         {"Version     : V1.0"}},
        {"codes hors des tables",
         {{1, 7}, {2, 4}, {25, 11}},
         26,
         0x10,
         {R"("etat_charge":7,"cp_state":4,"type_erreur":11)"},
         {"État charge : 0x07 = Inconnu", "CP state    : 0x04 = Inconnu",
          "Erreur      : 0x0B = Erreur inconnue"}},
        {"codes 255",
         {{1, 0xFF}, {2, 0xFF}, {25, 0xFF}},
         26,
         0x10,
         {R"("etat_charge":255,"cp_state":255,"type_erreur":255)"},
         {"État charge : 0xFF = Inconnu", "CP state    : 0xFF = Inconnu",
          "Erreur      : 0xFF = Erreur inconnue"}},
        {"grandeurs rondes",
         {{4, 0xFC}, {5, 0x08}, {23, 0xE8}, {24, 0x03}},
         26,
         0x10,
         {R"("tension":230.0)", R"("puissance":1.0)"},
         {"Tension     : 230 V", "Puissance   : 1 kW"}},
        {"code de réponse 0x99", {}, 26, 0x99, {R"("tension":229.8)"}, {"Tension     : 229.8 V"}},
        {"code de réponse 0x0F", {}, 26, 0x0F, {R"("tension":229.8)"}, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Octets d = donnees_statut_exemple();
        // Must come before the changes: the 27 and 30 byte cases write at offset 26 and beyond,
        // which exists only after the resize.
        d.resize(c.taille, 0x09);
        for (auto [position, octet] : c.changements) d[position] = octet;
        brancher(repondre_toujours(trame_borne(c.code, d)));
        trace.vider();

        const Reponse r = appeler("cmd_statut");

        ASSERT_TRUE(r.ok) << r.texte;
        for (const auto& morceau : c.dans_json)
            EXPECT_NE(r.texte.find(morceau), std::string::npos) << r.texte;
        for (const auto& ligne : c.dans_trace) EXPECT_TRUE(trace.contient(ligne)) << ligne;
        // Five lines for the frame check plus one per decoded line. The number stays the same
        // whether the optional bytes are present or not, and for codes outside the tables.
        EXPECT_EQ(trace.lignes().size(), 5U + LIGNES_EXEMPLE.size());
    }
}

TEST_F(CmdStatut, EnergieAuDelaDe2Puissance24) {
    // 16 777 217 has no 32-bit float: the nearest one is used, then divided by 100.
    Octets d = donnees_statut_exemple();
    // Low byte first, this is 0x01000001 = 16777217. As a float it becomes 16777216, and a
    // hundredth of that prints as 167772.16.
    d[8] = 0x01, d[9] = 0x00, d[10] = 0x00, d[11] = 0x01;
    brancher(repondre_toujours(trame_borne(0x10, d)));
    const float attendu = static_cast<float>(16777217U) / 100.0F;
    char texte[32];
    // to_chars writes the shortest text that reads back as the same float and adds no terminating
    // zero, so the end pointer is needed to build the string.
    const auto fin = std::to_chars(texte, texte + sizeof texte, attendu).ptr;

    const Reponse r = appeler("cmd_statut");

    ASSERT_TRUE(r.ok);
    // The comma after the number makes the search match the whole value, not just its first
    // digits.
    EXPECT_NE(r.texte.find("\"energie\":" + std::string(texte, fin) + ","), std::string::npos)
        << r.texte;
    EXPECT_EQ(std::string(texte, fin), "167772.16");
}

// Other test files define a CasEchec with different fields. The unnamed namespace keeps each one
// local to its file, so they can be linked together.
struct CasEchec {
    const char* nom;
    Script script;
    std::string texte;
    std::string ligne_data;  // the DATA lines come before the length test; none on a bad frame
};

TEST_F(CmdStatut, Echecs) {
    Octets court = donnees_statut_exemple();
    court.resize(25);
    // 25 bytes is one short of the minimum of 26. Both length failures come from valid frames, so
    // their DATA lines are traced before the refusal; a bad frame or a timeout stops earlier. The
    // echoed request checks that the station's frame format is required: the bytes just sent do
    // not pass as an answer.
    const std::vector<CasEchec> cas = {
        {"25 octets", repondre_toujours(trame_borne(0x10, court)),
         "Données trop courtes : 25 octets", "DATA len   : 25"},
        {"aucune donnée", repondre_toujours(trame_borne(0x10, {})),
         "Données trop courtes : 0 octets", "DATA len   : 0"},
        {"CRC faux", repondre_toujours(crc_inverse(trame_borne(0x10, donnees_statut_exemple()))),
         "Trame invalide", ""},
        {"requête renvoyée telle quelle",
         [](const Octets& req) { return std::vector{reponse(req)}; }, "Trame invalide", ""},
        {"pas de réponse", silence(), "Timeout : pas de réponse de la borne", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        brancher(c.script);
        trace.vider();

        const Reponse r = appeler("cmd_statut");

        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.texte, c.texte);
        if (c.ligne_data.empty()) {
            for (const auto& l : trace.lignes()) EXPECT_NE(l.rfind("DATA", 0), 0U) << l;
        } else {
            EXPECT_TRUE(trace.contient(c.ligne_data));
        }
        // The first decoded field must be absent in each case: short data is refused as a whole,
        // not decoded up to where it ends.
        EXPECT_FALSE(trace.contient("Pistolet    : 0"));
    }
}

TEST_F(CmdStatut, SansBorneConnectee) {
    const Reponse r = appeler("cmd_statut");
    EXPECT_EQ(r.texte, "Aucune borne connectée");
    // The refusal comes before any exchange: nothing reaches the central and nothing is traced.
    EXPECT_TRUE(central->journal().empty());
    EXPECT_TRUE(trace.lignes().empty());
}

struct CasLibelle {
    std::uint8_t code;
    const char* etat;
    const char* cp;
    const char* erreur;
};

TEST(LibellesStatut, Tables) {
    // The rows go one past the end of each table: 4 for the CP state, 7 for the charge state, 11
    // for the error, then 255 as the largest byte. CP state 3 has its own label, distinct from the
    // one for unknown codes.
    const std::vector<CasLibelle> cas = {
        {0, "Libre", "6V — Libre", "Aucun défaut"},
        {1, "En charge", "9V — Véhicule connecté", "Fuite de courant"},
        {2, "Défaut", "12V — Pas de véhicule", "Défaut lecteur carte"},
        {3, "Arrêt (véhicule)", "Autre état", "Défaut mise à la terre"},
        {4, "Véhicule branché", "Inconnu", "Tension CP anormale"},
        {5, "En pause", "Inconnu", "Sur-tension"},
        {6, "Arrêt (borne)", "Inconnu", "Sous-tension"},
        {7, "Inconnu", "Inconnu", "Sur-courant"},
        {8, "Inconnu", "Inconnu", "Relais collé"},
        {9, "Inconnu", "Inconnu", "Sur-température ambiante"},
        {10, "Inconnu", "Inconnu", "Échec calibration compteur"},
        {11, "Inconnu", "Inconnu", "Erreur inconnue"},
        {255, "Inconnu", "Inconnu", "Erreur inconnue"},
    };
    for (const auto& c : cas) {
        // Cast to int because a uint8_t would be printed as a character in the failure message.
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_STREQ(libelle_etat_charge(c.code), c.etat);
        EXPECT_STREQ(libelle_cp_state(c.code), c.cp);
        EXPECT_STREQ(libelle_erreur(c.code), c.erreur);
    }
}

}  // namespace
}  // namespace zelvo::test
