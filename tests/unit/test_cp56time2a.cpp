// CP56Time2a time stamps: the local time as the station's clock request carries it, and the
// station's stamps as date texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp56time2a.h"
#include "octets.h"

namespace zelvo {
namespace {

// Checks time stamps in both directions against written-out bytes and texts, then by a round trip.
// A stamp holds the milliseconds within the minute in two bytes, low byte first, then minute,
// hour, day, month and the year counted from 2000. Table rows carry a name that SCOPED_TRACE shows
// on failure, and one bad row does not hide the others.
struct CasEncodage {
    const char* nom;
    HeureLocale heure;
    Cp56Time2a attendu;
};

TEST(EncoderCp56Time2a, HeuresLocales) {
    // The seconds travel as milliseconds: 5 s is 5000, or 0x1388, written 0x88, 0x13. For the
    // year, 1999 gives -1, which becomes 0xFF, and 2100 gives 100, or 0x64.
    const std::vector<CasEncodage> cas = {
        {"juin 2026", {2026, 6, 4, 14, 30, 5}, {0x88, 0x13, 0x1E, 0x0E, 0x04, 0x06, 0x1A}},
        {"dernière seconde de 2099",
         {2099, 12, 31, 23, 59, 59},
         {0x78, 0xE6, 0x3B, 0x17, 0x1F, 0x0C, 0x63}},
        {"an 2000", {2000, 1, 1, 0, 0, 0}, {0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00}},
        // outside 2000–2255 the year byte wraps within 8 bits
        {"1999", {1999, 12, 31, 23, 59, 59}, {0x78, 0xE6, 0x3B, 0x17, 0x1F, 0x0C, 0xFF}},
        {"2100", {2100, 1, 1, 0, 0, 0}, {0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x64}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(encoder_cp56time2a(c.heure), c.attendu);
    }
}

TEST(EncoderCp56Time2a, HorlogeDeLOrdinateur) {
    // Read once; whatever the time, no flag, no day of the week, whole seconds only.
    const Cp56Time2a t = encoder_cp56time2a();
    EXPECT_EQ((t[0] + 256 * t[1]) % 1000, 0);
    EXPECT_EQ(t[2] & 0xC0, 0);
    EXPECT_EQ(t[3] & 0xE0, 0);
    EXPECT_EQ(t[4] & 0xE0, 0);
    // rfind with position 0 only tests the start of the text: it must be a year, so neither "N/A"
    // nor an "invalide" text.
    EXPECT_NE(formater_cp56time2a(t).rfind("20", 0), std::string::npos);
}

struct CasFormat {
    const char* nom;
    Octets octets;
    std::string attendu;
};

TEST(FormaterCp56Time2a, Textes) {
    // Flag bits are masked off: minute 0x9E gives 0x1E, or 30. Milliseconds are divided but not
    // range-checked, so 0xEA60 gives second 60. The year keeps seven bits, so 0xFF gives 127 and
    // the text 2127. A day is not checked against its month, hence 31 February.
    const std::vector<CasFormat> cas = {
        {"date", {0x88, 0x13, 0x1E, 0x0E, 0x04, 0x06, 0x1A}, "2026-06-04 14:30:05"},
        {"IV, SU et jour de semaine ignorés",
         {0x88, 0x13, 0x9E, 0x8E, 0x84, 0x06, 0x1A},
         "2026-06-04 14:30:05"},
        {"60000 ms", {0x60, 0xEA, 0x00, 0x00, 0x01, 0x01, 0x00}, "2000-01-01 00:00:60"},
        {"FFFF ms", {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x01, 0x00}, "2000-01-01 00:00:65"},
        {"millisecondes arrondies vers le bas",
         {0xE7, 0x03, 0x00, 0x00, 0x01, 0x01, 0x00},
         "2000-01-01 00:00:00"},
        {"minute 60",
         {0x00, 0x00, 0x3C, 0x00, 0x01, 0x01, 0x00},
         "invalide([00, 00, 3C, 00, 01, 01, 00])"},
        {"heure 24",
         {0x00, 0x00, 0x00, 0x18, 0x01, 0x01, 0x00},
         "invalide([00, 00, 00, 18, 01, 01, 00])"},
        {"jour 0",
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00},
         "invalide([00, 00, 00, 00, 00, 01, 00])"},
        {"mois 0",
         {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00},
         "invalide([00, 00, 00, 00, 01, 00, 00])"},
        {"mois 13",
         {0x00, 0x00, 0x00, 0x00, 0x01, 0x0D, 0x00},
         "invalide([00, 00, 00, 00, 01, 0D, 00])"},
        {"31 février", {0x00, 0x00, 0x00, 0x00, 0x1F, 0x02, 0x1A}, "2026-02-31 00:00:00"},
        {"année FF", {0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0xFF}, "2127-01-01 00:00:00"},
        {"bits réservés du mois ignorés",
         {0x00, 0x00, 0x00, 0x00, 0x01, 0xF3, 0x00},
         "2000-03-01 00:00:00"},
        {"six octets", {0x88, 0x13, 0x1E, 0x0E, 0x04, 0x06}, "N/A"},
        {"aucun octet", {}, "N/A"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(formater_cp56time2a(c.octets), c.attendu);
    }
}

TEST(FormaterCp56Time2a, RelitCeQueLEncodeurEcrit) {
    // Every field differs from the others, so two swapped fields would change the text.
    const HeureLocale h{2031, 11, 30, 7, 8, 9};
    EXPECT_EQ(formater_cp56time2a(encoder_cp56time2a(h)), "2031-11-30 07:08:09");
}

}  // namespace
}  // namespace zelvo
