// The frame codec: requests as the station expects them, the verification of answers with its
// trace, the CRC, and fixed-width text fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "banc.h"
#include "trame.h"

namespace zelvo::test {
namespace {

// The expected frame is whole, from the start byte 0x68 to the end byte 0x16, so each row fixes
// the length byte, the order of the two CRC bytes and the bytes the CRC covers.
struct CasRequete {
    const char* nom;
    std::uint8_t code;
    Octets donnees;
    Octets attendue;
};

// Without data the CRC is that of 0x68 alone, 0xAEBE, written high byte first as AE BE, which is
// why three different codes end alike. With one data byte it is the CRC of 68 01, 0xB0EF, whatever
// history index is asked for.
TEST(ConstruireTrame, RequetesDeLaBorne) {
    const std::vector<CasRequete> cas = {
        {"statut", 0x0F, {}, {0x68, 0x00, 0x0F, 0xAE, 0xBE, 0x16}},
        {"version", 0x01, {}, {0x68, 0x00, 0x01, 0xAE, 0xBE, 0x16}},
        {"test liaison", 0xF0, {}, {0x68, 0x00, 0xF0, 0xAE, 0xBE, 0x16}},
        {"historique 0", 0x17, {0x00}, {0x68, 0x01, 0x17, 0x00, 0xB0, 0xEF, 0x16}},
        // the data byte is not covered by the CRC of a one-byte request
        {"historique 2", 0x17, {0x02}, {0x68, 0x01, 0x17, 0x02, 0xB0, 0xEF, 0x16}},
        {"heure",
         0x15,
         {0x88, 0x13, 0x1E, 0x0E, 0x04, 0x06, 0x1A},
         {0x68, 0x07, 0x15, 0x88, 0x13, 0x1E, 0x0E, 0x04, 0x06, 0x1A, 0xBE, 0xB2, 0x16}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(construire_trame(c.code, c.donnees), c.attendue);
    }
}

TEST(Crc16Modbus, ValeursDeReference) {
    // 0x4B37 is the usual check value of CRC-16/MODBUS for these nine digits. The empty input
    // returns the start value 0xFFFF, since nothing is applied after the last byte.
    const std::string texte = "123456789";
    const Octets chiffres(texte.begin(), texte.end());
    EXPECT_EQ(crc16_modbus(chiffres), 0x4B37);
    EXPECT_EQ(crc16_modbus(Octets{0x68}), 0xAEBE);
    EXPECT_EQ(crc16_modbus(Octets{}), 0xFFFF);
    // The product's table and a bit-by-bit computation agree on every byte value.
    for (unsigned b = 0; b < 256; ++b) {
        // After 0x68 the low CRC byte is 0xBE, and 0xBE ^ b takes all 256 values as b runs, so a
        // table indexed by that byte is read at every entry. The closing 0x42 carries the result
        // through one more step.
        const Octets o{0x68, static_cast<std::uint8_t>(b), 0x42};
        ASSERT_EQ(crc16_modbus(o), crc_modbus_bit_a_bit(o)) << b;
    }
}

// The number of lines shows where the check stopped: three when the size, the bounds or the length
// byte are wrong, five once the two CRCs have been compared.
struct CasVerification {
    const char* nom;
    Octets trame;
    bool valide;
    std::vector<std::string> lignes;
};

// An answer's CRC covers everything before it: 68 00 0F gives 0x18B0, sent as 18 B0 and traced low
// byte first as B018. A request built by construire_trame therefore fails here, its CRC being AE
// BE. Six bytes is the shortest valid frame, and the length byte must match the real size: 0x02 in
// a six-byte frame is refused before any CRC line.
TEST(VerifierTrame, TraceLigneParLigne) {
    const std::vector<CasVerification> cas = {
        {"réponse correcte",
         {0x68, 0x00, 0x0F, 0x18, 0xB0, 0x16},
         true,
         {"=== VERIFY FRAME ===", "Frame hex : [68, 00, 0F, 18, B0, 16]", "Longueur  : 6",
          "CRC computed : B018", "CRC received : B018 (lo=18 hi=B0)"}},
        {"CRC inversé",
         {0x68, 0x00, 0x0F, 0xB0, 0x18, 0x16},
         false,
         {"=== VERIFY FRAME ===", "Frame hex : [68, 00, 0F, B0, 18, 16]", "Longueur  : 6",
          "CRC computed : B018", "CRC received : 18B0 (lo=B0 hi=18)"}},
        {"requête telle que construite",
         {0x68, 0x00, 0x0F, 0xAE, 0xBE, 0x16},
         false,
         {"=== VERIFY FRAME ===", "Frame hex : [68, 00, 0F, AE, BE, 16]", "Longueur  : 6",
          "CRC computed : B018", "CRC received : BEAE (lo=AE hi=BE)"}},
        {"4 octets",
         {0x68, 0x00, 0x0F, 0x16},
         false,
         {"=== VERIFY FRAME ===", "Frame hex : [68, 00, 0F, 16]", "Longueur  : 4"}},
        {"vide", {}, false, {"=== VERIFY FRAME ===", "Frame hex : []", "Longueur  : 0"}},
        {"5 octets bien bornés",
         {0x68, 0x00, 0x0F, 0x00, 0x16},
         false,
         {"=== VERIFY FRAME ===", "Frame hex : [68, 00, 0F, 00, 16]", "Longueur  : 5"}},
        {"mauvais début",
         {0x69, 0x00, 0x0F, 0x18, 0xB0, 0x16},
         false,
         {"=== VERIFY FRAME ===", "Frame hex : [69, 00, 0F, 18, B0, 16]", "Longueur  : 6"}},
        {"mauvaise fin",
         {0x68, 0x00, 0x0F, 0x18, 0xB0, 0x17},
         false,
         {"=== VERIFY FRAME ===", "Frame hex : [68, 00, 0F, 18, B0, 17]", "Longueur  : 6"}},
        {"longueur fausse",
         {0x68, 0x02, 0x0F, 0x18, 0xB0, 0x16},
         false,
         {"=== VERIFY FRAME ===", "Frame hex : [68, 02, 0F, 18, B0, 16]", "Longueur  : 6"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The capture is made anew for each case, before the call, because the lines are compared
        // as an exact list.
        CaptureTrace trace;
        EXPECT_EQ(verifier_trame(c.trame), c.valide);
        EXPECT_EQ(trace.lignes(), c.lignes);
    }
}

TEST(VerifierTrame, AccepteUneReponseDeDonneesEtDonneSonChamp) {
    const Octets donnees = donnees_statut_exemple();
    const Octets t = trame_borne(0x10, donnees);
    CaptureTrace trace;
    // The field and the code are read only from a frame that passed the check, so a failure stops
    // the test here.
    ASSERT_TRUE(verifier_trame(t));
    EXPECT_EQ(trace.lignes(), trace_verification(t));
    const auto champ = donnees_trame(t);
    EXPECT_EQ(Octets(champ.begin(), champ.end()), donnees);
    EXPECT_EQ(code_trame(t), 0x10);
}

TEST(ListeOctets, Forme) {
    EXPECT_EQ(liste_octets(Octets{0x68, 0x00, 0x0F}), "[68, 00, 0F]");
    EXPECT_EQ(liste_octets(Octets{}), "[]");
    EXPECT_EQ(liste_octets(Octets{0xAB}), "[AB]");
}

// Writes the byte list without calling liste_octets, so the expected texts below do not depend on
// the function tested above. Four characters hold two digits and the final zero.
std::string liste_des(const Octets& o) {
    std::string t = "[";
    for (std::size_t i = 0; i < o.size(); ++i) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X", o[i]);
        t += (i ? ", " : "") + std::string(h);
    }
    return t + "]";
}

struct CasChamp {
    const char* nom;
    Octets champ;
    std::string attendu;
};

// The first zero ends the text, then blanks are trimmed, Unicode ones included. A field that
// starts with zero gives N/A, while one of spaces only gives an empty text. Invalid UTF-8 gives
// the byte list instead: C3 followed by the zero lacks its second byte, C0 80 is an overlong form
// and ED A0 80 encodes a surrogate.
TEST(DecoderChampTexte, Cas) {
    const Octets invalide = champ_texte(Octets{0x56, 0x31, 0xFF});
    const Octets invalide_apres_zero = champ_texte(Octets{0x41, 0xFF, 0x42});
    const std::vector<CasChamp> cas = {
        {"texte puis zéros", champ_texte("V1.2"), "V1.2"},
        {"entouré d'espaces", champ_texte(" V1.2 "), "V1.2"},
        {"blancs Unicode autour", champ_texte("\t\r\n\xC2\xA0V1.2\xE2\x80\x83 "), "V1.2"},
        {"32 zéros", Octets(32, 0x00), "N/A"},
        {"zéro d'abord, texte ensuite", champ_texte(Octets{0x00, 0x41, 0x42}), "N/A"},
        {"32 espaces", Octets(32, 0x20), ""},
        {"UTF-8 invalide", invalide, liste_des(invalide)},
        {"UTF-8 invalide avant le zéro", invalide_apres_zero, liste_des(invalide_apres_zero)},
        {"accents", champ_texte("Révision"), "Révision"},
        {"sans aucun zéro", Octets(32, 0x41), std::string(32, 'A')},
        {"UTF-8 coupé par le zéro", champ_texte(Octets{0x41, 0xC3}),
         liste_des(champ_texte(Octets{0x41, 0xC3}))},
        {"forme trop longue", champ_texte(Octets{0xC0, 0x80}),
         liste_des(champ_texte(Octets{0xC0, 0x80}))},
        {"demi-substitut", champ_texte(Octets{0xED, 0xA0, 0x80}),
         liste_des(champ_texte(Octets{0xED, 0xA0, 0x80}))},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(decoder_champ_texte(c.champ), c.attendu);
    }
    // the byte list of an invalid field shows all 32 bytes
    const std::string liste = decoder_champ_texte(invalide);
    // rfind from position 0 can match only at the start, so 0 means that the list begins with
    // these bytes. The 31 commas separate 32 bytes, padding included.
    EXPECT_EQ(liste.rfind("[56, 31, FF, 00, 00", 0), 0U);
    EXPECT_EQ(std::count(liste.begin(), liste.end(), ','), 31);
}

}  // namespace
}  // namespace zelvo::test
