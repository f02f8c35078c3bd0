// cmd_version over the fake central.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banc.h"

namespace zelvo::test {
namespace {

// Checks that cmd_version splits 64 data bytes into two 32-byte text fields and returns them as
// JSON. Each test builds the fields with champ_texte and donnees_version, wraps them in a frame
// with code 0x02 and compares the reply and the trace. The failure cases also fix the order of the
// checks: frame, then code, then length.
class CmdVersion : public Banc {};

TEST_F(CmdVersion, ExempleDeLaBorne) {
    const Octets d = donnees_version(champ_texte("1.2.3"), champ_texte("HW-A"));
    const Octets t = trame_borne(0x02, d);
    brancher(repondre_toujours(t));

    const Reponse r = appeler("cmd_version");

    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.texte, R"({"version_soft":"1.2.3","version_hard":"HW-A"})");
    EXPECT_EQ(central->ecritures(), (std::vector<Octets>{{0x68, 0x00, 0x01, 0xAE, 0xBE, 0x16}}));
    std::vector<std::string> attendues = trace_verification(t);
    // The raw list is rebuilt by offset: five characters and zeros up to byte 31, then the second
    // field from byte 32 with four characters and zeros up to byte 63.
    std::string liste = "[31, 2E, 32, 2E, 33";
    for (int i = 5; i < 32; ++i) liste += ", 00";
    liste += ", 48, 57, 2D, 41";
    for (int i = 36; i < 64; ++i) liste += ", 00";
    attendues.push_back("VERSION data brute : " + liste + "]");
    attendues.push_back("VERSION data len   : 64");
    attendues.push_back("Version soft : 1.2.3");
    attendues.push_back("Version hard : HW-A");
    EXPECT_EQ(trace.lignes(), attendues);
}

struct CasChamps {
    const char* nom;
    Octets soft;
    Octets hard;
    std::size_t taille = 64;
    std::string json;
};

TEST_F(CmdVersion, Champs) {
    // 0xFF is never valid in UTF-8, so the field is shown as a list of its bytes. The list covers
    // all 32, zeros included: it is not cut at the first zero as text is.
    const Octets invalide = champ_texte(Octets{0x41, 0xFF, 0x42});
    std::string liste_invalide = "[41, FF, 42";
    for (int i = 3; i < 32; ++i) liste_invalide += ", 00";
    liste_invalide += "]";
    // An empty field has two outcomes: 32 spaces trim to an empty string, while a zero in first
    // place gives N/A. Without a zero the text stops at the field's 32 bytes and does not run into
    // the next one. Accents are kept, unlike in the status version, and quotes are escaped in the
    // JSON while tags stay as they are.
    const std::vector<CasChamps> cas = {
        {"espaces autour", champ_texte(" 2.0 "), champ_texte("HW-A"), 64,
         R"({"version_soft":"2.0","version_hard":"HW-A"})"},
        {"32 espaces", Octets(32, 0x20), champ_texte("HW-A"), 64,
         R"({"version_soft":"","version_hard":"HW-A"})"},
        {"zéro d'abord", champ_texte(Octets{0x00, 0x41, 0x42}), champ_texte("HW-A"), 64,
         R"({"version_soft":"N/A","version_hard":"HW-A"})"},
        {"32 octets sans zéro", Octets(32, 0x41), champ_texte("HW-A"), 64,
         R"({"version_soft":")" + std::string(32, 'A') + R"(","version_hard":"HW-A"})"},
        {"UTF-8 invalide", invalide, champ_texte("HW-A"), 64,
         R"({"version_soft":")" + liste_invalide + R"(","version_hard":"HW-A"})"},
        {"accents", champ_texte("Révision"), champ_texte("Carte mère"), 64,
         R"({"version_soft":"Révision","version_hard":"Carte mère"})"},
        {"balises et guillemets gardés comme texte", champ_texte(R"(<b>"x"</b>)"),
         champ_texte("HW"), 64, R"({"version_soft":"<b>\"x\"</b>","version_hard":"HW"})"},
        {"70 octets, les 6 derniers ignorés", champ_texte("1.2.3"), champ_texte("HW-A"), 70,
         R"({"version_soft":"1.2.3","version_hard":"HW-A"})"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Octets d = donnees_version(c.soft, c.hard);
        // Changes nothing at 64 bytes. The 70 byte case gains six bytes of 0x5A after both fields,
        // which must count in the traced length but not in the reply.
        d.resize(c.taille, 0x5A);
        brancher(repondre_toujours(trame_borne(0x02, d)));
        trace.vider();

        const Reponse r = appeler("cmd_version");

        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.texte, c.json);
        EXPECT_TRUE(trace.contient("VERSION data len   : " + std::to_string(c.taille)));
    }
}

struct CasEchec {
    const char* nom;
    Script script;
    std::string texte;
    bool lignes_version;
};

TEST_F(CmdVersion, Echecs) {
    Octets court = donnees_version(champ_texte("1.2.3"), champ_texte("HW-A"));
    court.resize(63);
    const Octets complet = donnees_version(champ_texte("1.2.3"), champ_texte("HW-A"));
    // 63 bytes is one short of the two fields. The code 03 case sends that same short data, so the
    // code error proves which check comes first. Code 0x01 is the request's own command byte,
    // refused even with complete data.
    const std::vector<CasEchec> cas = {
        {"63 octets", repondre_toujours(trame_borne(0x02, court)),
         "Données version trop courtes : 63 octets", true},
        // the code is checked before the length
        {"code 03", repondre_toujours(trame_borne(0x03, court)), "Mauvaise réponse CMD: 0x03",
         false},
        {"code 01", repondre_toujours(trame_borne(0x01, complet)), "Mauvaise réponse CMD: 0x01",
         false},
        {"CRC faux", repondre_toujours(crc_inverse(trame_borne(0x02, complet))), "Trame invalide",
         false},
        {"pas de réponse", silence(), "Timeout : pas de réponse de la borne", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        brancher(c.script);
        trace.vider();

        const Reponse r = appeler("cmd_version");

        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.texte, c.texte);
        // The length line is traced only once the code has been accepted, so just the first case
        // has it.
        EXPECT_EQ(trace.contient("VERSION data len   : 63"), c.lignes_version);
        // No field is decoded on a failure, even though the first 32 bytes of the short data are
        // complete.
        for (const auto& l : trace.lignes()) EXPECT_NE(l.rfind("Version soft", 0), 0U);
    }
}

TEST_F(CmdVersion, SansBorneConnectee) {
    EXPECT_EQ(appeler("cmd_version").texte, "Aucune borne connectée");
}

}  // namespace
}  // namespace zelvo::test
