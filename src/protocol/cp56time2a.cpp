#include "cp56time2a.h"

#include <cstdio>
#include <ctime>

#include "octets.h"

namespace zelvo {

HeureLocale heure_locale_actuelle() {
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &maintenant);
#else
    localtime_r(&maintenant, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

Cp56Time2a encoder_cp56time2a(const HeureLocale& h) {
    const auto millisecondes = static_cast<std::uint16_t>(h.seconde * 1000);
    return {
        static_cast<std::uint8_t>(millisecondes & 0xFF),
        static_cast<std::uint8_t>(millisecondes >> 8),
        static_cast<std::uint8_t>(h.minute & 0x3F),
        static_cast<std::uint8_t>(h.heure & 0x1F),
        static_cast<std::uint8_t>(h.jour & 0x1F),
        static_cast<std::uint8_t>(h.mois & 0x0F),
        static_cast<std::uint8_t>((h.annee - 2000) & 0xFF),
    };
}

Cp56Time2a encoder_cp56time2a() {
    return encoder_cp56time2a(heure_locale_actuelle());
}

std::string formater_cp56time2a(std::span<const std::uint8_t> b) {
    if (b.size() < 7) return "N/A";
    const int seconde = (b[0] + 256 * b[1]) / 1000;
    const int minute = b[2] & 0x3F;
    const int heure = b[3] & 0x1F;
    const int jour = b[4] & 0x1F;
    const int mois = b[5] & 0x0F;
    const int annee = (b[6] & 0x7F) + 2000;
    if (minute >= 60 || heure >= 24 || jour == 0 || mois == 0 || mois > 12) {
        return "invalide(" + liste_octets(b) + ")";
    }
    char texte[32];
    std::snprintf(texte, sizeof texte, "%04d-%02d-%02d %02d:%02d:%02d", annee, mois, jour, heure,
                  minute, seconde);
    return texte;
}

}  // namespace zelvo
