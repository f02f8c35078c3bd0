/*
 * Builds request frames, checks answer frames and extracts their contents. construire_trame wraps
 * a data field for sending; on the way back, trame_valide or verifier_trame checks the layout
 * before the CRC, and donnees_trame and decoder_champ_texte then read the fields. Requests and
 * answers compute the CRC over different ranges, so a frame built here does not in general pass
 * the answer checks.
 */
#include "trame.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "trace.h"

namespace zelvo {

namespace {

// Reflected polynomial 0xA001, one entry per byte value: the same value as the two tables of the
// Modbus serial-line method.
constexpr std::array<std::uint16_t, 256> TABLE_CRC = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t r = static_cast<std::uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit) {
            // One division step per bit, lowest bit first. Entry 1 goes through A001, F001, D801
            // and so on, and ends as C0C1.
            r = (r & 1U) ? static_cast<std::uint16_t>((r >> 1) ^ 0xA001U)
                         : static_cast<std::uint16_t>(r >> 1);
        }
        table[i] = r;
    }
    return table;
}();

// Decodes one UTF-8 code point at `i`; returns its length, 0 when the bytes are not valid UTF-8.
std::size_t longueur_utf8(std::span<const std::uint8_t> t, std::size_t i, char32_t& point) {
    const std::uint8_t b = t[i];
    std::size_t n;
    char32_t minimum;
    if (b < 0x80) {
        point = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, point = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, point = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, point = b & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and the test keeps the loop below
    // within bounds.
    if (i + n > t.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((t[i + k] & 0xC0) != 0x80) return 0;
        point = (point << 6) | (t[i + k] & 0x3F);
    }
    // Refuses overlong forms (C0 80 would decode to 0, below the two-byte minimum of 0x80), values
    // past the Unicode range, and surrogates.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return n;
}

// The code points Unicode classes as white space; the default branch covers the run from 0x2000 to
// 0x200A.
bool espace_unicode(char32_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

}  // namespace

std::uint16_t crc16_modbus(std::span<const std::uint8_t> octets) {
    // The start value is also the result for an empty span.
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : octets) {
        crc = static_cast<std::uint16_t>((crc >> 8) ^ TABLE_CRC[(crc ^ b) & 0xFF]);
    }
    return crc;
}

Octets construire_trame(std::uint8_t code_commande, std::span<const std::uint8_t> donnees) {
    Octets trame;
    trame.reserve(donnees.size() + 6);
    trame.push_back(OCTET_DEBUT);
    // One byte holds the length, so the data field must not exceed 255 bytes.
    trame.push_back(static_cast<std::uint8_t>(donnees.size()));
    trame.push_back(code_commande);
    trame.insert(trame.end(), donnees.begin(), donnees.end());
    // With no data this covers the start byte alone; with two data bytes it stops after the
    // command code.
    const std::uint16_t crc = crc16_modbus(std::span(trame).first(donnees.size() + 1));
    trame.push_back(static_cast<std::uint8_t>(crc >> 8));
    trame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    trame.push_back(OCTET_FIN);
    return trame;
}

namespace {

bool forme_valide(std::span<const std::uint8_t> trame) {
    const std::size_t n = trame.size();
    // The length test comes first so that the indexing stays in bounds. Six bytes surround the
    // data field, so a frame with L = 0 has exactly 6.
    return n >= 5 && trame[0] == OCTET_DEBUT && trame[n - 1] == OCTET_FIN &&
           n == static_cast<std::size_t>(trame[1]) + 6;
}

// The CRC field read as it is written: high byte first.
bool crc_valide(std::span<const std::uint8_t> trame) {
    // Needs forme_valide to have passed: on fewer than 3 bytes, n - 3 would wrap around.
    const std::size_t n = trame.size();
    const std::uint16_t c = crc16_modbus(trame.first(n - 3));
    return trame[n - 3] == (c >> 8) && trame[n - 2] == (c & 0xFF);
}

}  // namespace

bool trame_valide(std::span<const std::uint8_t> trame) {
    return forme_valide(trame) && crc_valide(trame);
}

bool repond_a_une_autre_requete(std::uint8_t code_requete, std::span<const std::uint8_t> trame) {
    if (!trame_valide(trame)) return false;
    const std::uint8_t code_recu = code_trame(trame);
    // During a status request (0x0F), a received 0x18 answers the history request 0x17 and gives
    // true; 0x10 is the awaited answer and gives false.
    return std::any_of(CODES_REQUETES.begin(), CODES_REQUETES.end(), [&](std::uint8_t requete) {
        return requete != code_requete && static_cast<std::uint8_t>(requete + 1) == code_recu;
    });
}

bool verifier_trame(std::span<const std::uint8_t> trame) {
    const std::size_t n = trame.size();
    tracer("=== VERIFY FRAME ===");
    tracer("Frame hex : " + liste_octets(trame));
    tracer("Longueur  : " + std::to_string(n));
    if (!forme_valide(trame)) return false;

    const std::uint16_t c = crc16_modbus(trame.first(n - 3));
    // Both sides are byte-swapped, so the comparison is the same as in crc_valide. A CRC of 0x4B37
    // arrives as 4B 37 and is traced as 374B on both lines.
    const auto calcule = static_cast<std::uint16_t>((c << 8) | (c >> 8));
    const std::uint8_t premier = trame[n - 3];
    const std::uint8_t second = trame[n - 2];
    const auto recu = static_cast<std::uint16_t>((second << 8) | premier);
    tracer("CRC computed : " + hex4(calcule));
    tracer("CRC received : " + hex4(recu) + " (lo=" + hex2(premier) + " hi=" + hex2(second) + ")");
    return calcule == recu;
}

std::span<const std::uint8_t> donnees_trame(std::span<const std::uint8_t> trame) {
    // Only the size is tested here; the layout and CRC are left to the caller.
    if (trame.size() < 6) return {};
    return trame.subspan(3, trame.size() - 6);
}

std::string decoder_champ_texte(std::span<const std::uint8_t> champ) {
    std::size_t fin = 0;
    while (fin < champ.size() && champ[fin] != 0) ++fin;
    if (fin == 0) return "N/A";
    const auto texte = champ.first(fin);

    // Validate and find the first and last code points that are not white space.
    std::size_t debut_garde = fin, fin_garde = 0;
    for (std::size_t i = 0; i < fin;) {
        char32_t point = 0;
        const std::size_t n = longueur_utf8(texte, i, point);
        // One bad sequence anywhere before the first zero rejects the text, even after valid
        // characters.
        if (n == 0) return liste_octets(champ);
        if (!espace_unicode(point)) {
            // debut_garde equal to fin means that nothing but white space has been seen. " AB "
            // ends with 1 and 3, keeping two bytes; spaces inside the text remain.
            if (debut_garde == fin) debut_garde = i;
            fin_garde = i + n;
        }
        i += n;
    }
    if (debut_garde == fin) return "";
    return {reinterpret_cast<const char*>(texte.data()) + debut_garde, fin_garde - debut_garde};
}

}  // namespace zelvo
