/*
 * Converts between a local date and time and the seven-byte stamp, in both directions. Encoding
 * takes a given HeureLocale, or the computer's clock when called without one, and packs it with
 * the seconds as a 16-bit count of milliseconds, low byte first. Formatting unpacks the same
 * layout, checks ranges and pads the numbers, so a valid time between 2000 and 2127 comes back
 * unchanged.
 */
#include "cp56time2a.h"

#include <charconv>
#include <ctime>
#include <utility>

#include "octets.h"

namespace zelvo {

namespace {

// A non-negative number in decimal, zeros in front up to `largeur` digits.
void ajouter_chiffres(std::string& texte, int valeur, int largeur) {
    std::array<char, 16> chiffres{};
    const auto fin = std::to_chars(chiffres.data(), chiffres.data() + chiffres.size(), valeur).ptr;
    const auto n = static_cast<int>(fin - chiffres.data());
    if (n < largeur) texte.append(static_cast<std::size_t>(largeur - n), '0');
    texte.append(chiffres.data(), fin);
}

}  // namespace

HeureLocale heure_locale_actuelle() {
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &maintenant);
#else
    localtime_r(&maintenant, &local);
#endif
    // std::tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

Cp56Time2a encoder_cp56time2a(const HeureLocale& h) {
    // At most 59 * 1000 = 59000, which fits in 16 bits; it is 0xE678, stored as 78 E6.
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

std::string formater_cp56time2a(std::span<const std::uint8_t> octets) {
    if (octets.size() < 7) return "N/A";
    // The division drops the milliseconds. The masks below drop the bits above each field, such as
    // the day of the week above the day of the month.
    const int seconde = (octets[0] + 256 * octets[1]) / 1000;
    const int minute = octets[2] & 0x3F;
    const int heure = octets[3] & 0x1F;
    const int jour = octets[4] & 0x1F;
    const int mois = octets[5] & 0x0F;
    const int annee = (octets[6] & 0x7F) + 2000;
    // Day and month count from 1, so zero is refused for them but not for the hour or minute.
    if (minute >= 60 || heure >= 24 || jour == 0 || mois == 0 || mois > 12) {
        return "invalide(" + liste_octets(octets) + ")";
    }
    std::string texte;
    texte.reserve(19);
    ajouter_chiffres(texte, annee, 4);
    for (auto [separateur, valeur] :
         {std::pair{'-', mois}, {'-', jour}, {' ', heure}, {':', minute}, {':', seconde}}) {
        texte += separateur;
        ajouter_chiffres(texte, valeur, 2);
    }
    return texte;
}

}  // namespace zelvo
