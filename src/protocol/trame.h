// The station's frame: 68, length, command code, data field, CRC-16/MODBUS (high byte first), 16.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "octets.h"

namespace zelvo {

inline constexpr std::uint8_t OCTET_DEBUT = 0x68;
inline constexpr std::uint8_t OCTET_FIN = 0x16;

// Request codes the application sends; where an answer code is checked it is the request code + 1.
namespace code {
inline constexpr std::uint8_t VERSION = 0x01;
inline constexpr std::uint8_t STATUT = 0x0F;
inline constexpr std::uint8_t DEMARRER_CHARGE = 0x11;
inline constexpr std::uint8_t HEURE = 0x15;
inline constexpr std::uint8_t HISTORIQUE = 0x17;
inline constexpr std::uint8_t CHARGE_FORCEE = 0x19;
inline constexpr std::uint8_t TEST_LIAISON = 0xF0;
}  // namespace code

inline constexpr std::array<std::uint8_t, 7> CODES_REQUETES = {
    code::VERSION,    code::STATUT,        code::DEMARRER_CHARGE, code::HEURE,
    code::HISTORIQUE, code::CHARGE_FORCEE, code::TEST_LIAISON};

std::uint16_t crc16_modbus(std::span<const std::uint8_t> octets);

// Builds a request. The station expects the CRC of the first L + 1 bytes only (the start byte, the
// length, the code and the data without its last two bytes), not of everything before the CRC.
Octets construire_trame(std::uint8_t code_commande, std::span<const std::uint8_t> donnees);

// Checks an answer (layout and the CRC of all bytes before the CRC field); writes its trace.
bool verifier_trame(std::span<const std::uint8_t> trame);

// The same checks as verifier_trame, without a trace.
bool trame_valide(std::span<const std::uint8_t> trame);

// True when `trame` is a well-formed answer whose code answers a request of the code table other
// than `code_requete` (that request's code + 1): a late answer to an earlier exchange, never this
// request's. Any other code is left to the command, which examines it or not.
bool repond_a_une_autre_requete(std::uint8_t code_requete, std::span<const std::uint8_t> trame);

// The data field of a verified answer: from byte 3 up to the last three bytes.
std::span<const std::uint8_t> donnees_trame(std::span<const std::uint8_t> trame);

// The command code of an answer (byte 2).
inline std::uint8_t code_trame(std::span<const std::uint8_t> trame) {
    return trame[2];
}

// A fixed-width text field: up to the first zero byte, trimmed; "N/A" when it starts with zero;
// the byte list of the whole field when the text is not valid UTF-8.
std::string decoder_champ_texte(std::span<const std::uint8_t> champ);

}  // namespace zelvo
