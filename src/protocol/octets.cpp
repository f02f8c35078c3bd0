#include "octets.h"

#include <array>
#include <charconv>

namespace zelvo {

namespace {
constexpr std::array<char, 16> HEX = {'0', '1', '2', '3', '4', '5', '6', '7',
                                      '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
}

std::string hex2(std::uint8_t valeur) {
    return {HEX[valeur >> 4], HEX[valeur & 0x0F]};
}

std::string hex4(std::uint16_t valeur) {
    return hex2(static_cast<std::uint8_t>(valeur >> 8)) + hex2(static_cast<std::uint8_t>(valeur));
}

std::string liste_octets(std::span<const std::uint8_t> octets) {
    std::string texte;
    texte.reserve(2 + octets.size() * 4);
    texte += '[';
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) texte += ", ";
        texte += HEX[octets[i] >> 4];
        texte += HEX[octets[i] & 0x0F];
    }
    texte += ']';
    return texte;
}

std::string texte_float(float valeur) {
    // Fixed notation: the plain shortest form would write 100000 as 1e+05.
    std::array<char, 64> tampon{};
    auto [fin, erreur] = std::to_chars(tampon.data(), tampon.data() + tampon.size(), valeur,
                                       std::chars_format::fixed);
    (void)erreur;  // 64 characters hold any float in fixed notation (at most 39 digits and a sign)
    return {tampon.data(), fin};
}

std::string texte_deux_decimales(double valeur) {
    std::array<char, 400> tampon{};
    auto [fin, erreur] = std::to_chars(tampon.data(), tampon.data() + tampon.size(), valeur,
                                       std::chars_format::fixed, 2);
    (void)erreur;  // 400 characters hold any double with two decimals (at most 309 digits)
    return {tampon.data(), fin};
}

}  // namespace zelvo
