/*
 * Builds the frames, data fields and trace lines that the tests hold against the product's codec,
 * and a fake station that answers history requests. The CRC is computed here bit by bit, apart
 * from the product's table, and serves both the frames and the expected trace. The builders nest:
 * entries go into a page, the page into a frame, and the station's script follows that path for
 * each request. No state is shared, as each function returns a new value.
 */
#include "trames_borne.h"

#include <algorithm>
#include <cstdio>

namespace zelvo::test {

std::uint16_t crc_modbus_bit_a_bit(std::span<const std::uint8_t> octets) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : octets) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            // The lowest bit goes out first and decides whether the polynomial is applied. The
            // byte 0x68 alone gives 0xAEBE.
            crc = (crc & 1U) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001U)
                             : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

// Adds six bytes around the data. The length is one byte, so at most 255 data bytes can be
// described.
Octets trame_borne(std::uint8_t code, std::span<const std::uint8_t> donnees) {
    Octets t;
    t.reserve(donnees.size() + 6);
    t.push_back(0x68);
    t.push_back(static_cast<std::uint8_t>(donnees.size()));
    t.push_back(code);
    t.insert(t.end(), donnees.begin(), donnees.end());
    // Computed before the CRC and the end byte are appended, as it covers only what precedes them.
    const std::uint16_t crc = crc_modbus_bit_a_bit(t);
    t.push_back(static_cast<std::uint8_t>(crc >> 8));
    t.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    t.push_back(0x16);
    return t;
}

// Lets a test pass a braced list; the list lives until the call ends and its bytes are copied into
// the frame.
Octets trame_borne(std::uint8_t code, std::initializer_list<std::uint8_t> donnees) {
    return trame_borne(code, std::span(donnees.begin(), donnees.size()));
}

// Works on a copy. The frame needs three bytes or more, and becomes invalid only if its two CRC
// bytes differ.
Octets crc_inverse(Octets t) {
    std::swap(t[t.size() - 3], t[t.size() - 2]);
    return t;
}

namespace {
std::string hex(unsigned valeur, int chiffres) {
    char texte[8];
    std::snprintf(texte, sizeof texte, "%0*X", chiffres, valeur);
    return texte;
}
}  // namespace

// Gives the five lines of a frame that reaches the CRC comparison. It needs at least three bytes,
// or n - 3 would wrap round.
std::vector<std::string> trace_verification(std::span<const std::uint8_t> t) {
    std::string liste = "[";
    for (std::size_t i = 0; i < t.size(); ++i) liste += (i ? ", " : "") + hex(t[i], 2);
    liste += "]";
    const std::size_t n = t.size();
    const std::uint16_t c = crc_modbus_bit_a_bit(t.first(n - 3));
    // Swaps the bytes to match the traced order: 0x18B0 becomes B018.
    const unsigned calcule = ((c & 0xFFU) << 8) | (c >> 8);
    return {"=== VERIFY FRAME ===", "Frame hex : " + liste, "Longueur  : " + std::to_string(n),
            "CRC computed : " + hex(calcule, 4),
            "CRC received : " + hex(t[n - 2] * 256U + t[n - 3], 4) + " (lo=" + hex(t[n - 3], 2) +
                " hi=" + hex(t[n - 2], 2) + ")"};
}

Octets donnees_statut_exemple() {
    return {0x00, 0x01, 0x00, 0x41, 0xFA, 0x08, 0x20, 0x00, 0x39, 0x30, 0x00, 0x00, 0x5A,
            0x00, 0x01, 0x56, 0x31, 0x2E, 0x30, 0x00, 0x00, 0x00, 0x00, 0xB8, 0x1B, 0x00};
}

Octets champ_texte(std::span<const std::uint8_t> texte, std::size_t largeur) {
    Octets champ(texte.begin(), texte.end());
    // Pads a short text with zeros and cuts a longer one; a text of exactly this width has no
    // zero.
    champ.resize(largeur, 0x00);
    return champ;
}

Octets champ_texte(const std::string& texte, std::size_t largeur) {
    return champ_texte(std::span(reinterpret_cast<const std::uint8_t*>(texte.data()), texte.size()),
                       largeur);
}

Octets donnees_version(const Octets& soft, const Octets& hard) {
    Octets d = soft;
    d.insert(d.end(), hard.begin(), hard.end());
    return d;
}

Octets entree_historique(std::uint8_t index, const Cp56Time2a& debut, const Cp56Time2a& fin,
                         std::uint32_t energie) {
    Octets e(debut.begin(), debut.end());
    e.insert(e.end(), fin.begin(), fin.end());
    // Lowest byte first: 1000, or 0x3E8, becomes E8 03 00 00.
    for (int i = 0; i < 4; ++i) e.push_back(static_cast<std::uint8_t>(energie >> (8 * i)));
    e.push_back(index);
    return e;
}

Octets page_historique(std::uint8_t total, std::uint8_t annonces,
                       const std::vector<Octets>& entrees) {
    // The announced count is not compared with the entries, so a test can make them disagree.
    Octets d{total, annonces};
    for (const auto& e : entrees) d.insert(d.end(), e.begin(), e.end());
    return d;
}

Octets entree_numero(std::uint8_t index) {
    // Stays between 1 and 28, valid in every month; index 28 returns to day 1, but the index and
    // the energy still tell entries apart.
    const auto jour = static_cast<std::uint8_t>(1 + index % 28);
    return entree_historique(index, {0x00, 0x00, 0x00, 0x08, jour, 0x05, 0x1A},
                             {0x00, 0x00, 0x1E, 0x0A, jour, 0x05, 0x1A}, 1000U + index);
}

Script station_historique(std::uint8_t total, std::size_t par_page,
                          std::chrono::milliseconds apres) {
    return [total, par_page, apres](const Octets& requete) {
        if (requete.size() < 4 || requete[2] != 0x17) return std::vector<Envoi>{};
        const std::size_t depart = requete[3];
        // With 5 entries and 2 per page, start 4 gives one entry and start 5 an empty page that
        // still states the total. Testing the start first keeps the subtraction from wrapping.
        const std::size_t n = depart < total ? std::min(par_page, total - depart) : 0;
        std::vector<Octets> entrees;
        for (std::size_t i = 0; i < n; ++i) {
            entrees.push_back(entree_numero(static_cast<std::uint8_t>(depart + i)));
        }
        const Octets donnees = page_historique(total, static_cast<std::uint8_t>(n), entrees);
        return std::vector<Envoi>{reponse(trame_borne(0x18, donnees), apres)};
    };
}

}  // namespace zelvo::test
