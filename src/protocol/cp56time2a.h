// CP56Time2a (IEC 60870-5-4) seven-byte time stamps, as the station reads and writes them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zelvo {

using Cp56Time2a = std::array<std::uint8_t, 7>;

// A local wall-clock time, as the computer's clock gives it (no zone, no summer-time flag).
struct HeureLocale {
    int annee = 2000;
    int mois = 1;     // 1 to 12
    int jour = 1;     // 1 to 31
    int heure = 0;    // 0 to 23
    int minute = 0;   // 0 to 59
    int seconde = 0;  // 0 to 59; a fraction of a second is never sent
};

// The computer's local time, read once.
HeureLocale heure_locale_actuelle();

Cp56Time2a encoder_cp56time2a(const HeureLocale& heure);
Cp56Time2a encoder_cp56time2a();

// "YYYY-MM-DD HH:MM:SS", "invalide([..])" for a field out of range, "N/A" for fewer than 7 bytes.
std::string formater_cp56time2a(std::span<const std::uint8_t> octets);

}  // namespace zelvo
