// What a station sends, built independently of the product's codec: its answer frames carry the
// CRC-16/MODBUS of every byte before the CRC field (computed here bit by bit), high byte first.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "cp56time2a.h"
#include "fake_central.h"
#include "octets.h"

namespace zelvo::test {

std::uint16_t crc_modbus_bit_a_bit(std::span<const std::uint8_t> octets);

// 68, L, code, data, CRC (high byte first), 16.
Octets trame_borne(std::uint8_t code, std::span<const std::uint8_t> donnees);
Octets trame_borne(std::uint8_t code, std::initializer_list<std::uint8_t> donnees);

// The same frame with its two CRC bytes exchanged.
Octets crc_inverse(Octets trame);

// The lines verifier_trame writes for a frame that reaches the CRC test.
std::vector<std::string> trace_verification(std::span<const std::uint8_t> trame);

// The clock request sent at the bench's fixed local time, 2026-06-04 14:30:05.
inline const Octets REQUETE_HEURE{0x68, 0x07, 0x15, 0x88, 0x13, 0x1E, 0x0E,
                                  0x04, 0x06, 0x1A, 0xBE, 0xB2, 0x16};

// The status data field of the station's documentation: 229.8 V, 3.2 A, 7.096 kW, V1.0.
Octets donnees_statut_exemple();

// A fixed-width text field: the bytes given, then zero bytes up to `largeur`.
Octets champ_texte(std::span<const std::uint8_t> texte, std::size_t largeur = 32);
Octets champ_texte(const std::string& texte, std::size_t largeur = 32);
// The version data field: the two fields one after the other.
Octets donnees_version(const Octets& soft, const Octets& hard);

// One 19-byte history entry.
Octets entree_historique(std::uint8_t index, const Cp56Time2a& debut, const Cp56Time2a& fin,
                         std::uint32_t energie);
// A history page: total, N, then the entries' bytes as given.
Octets page_historique(std::uint8_t total, std::uint8_t annonces,
                       const std::vector<Octets>& entrees = {});

// A station holding `total` entries (indexes 0, 1, …) that answers each history request with
// the entries from its start index, `par_page` at a time.
Script station_historique(std::uint8_t total, std::size_t par_page,
                          std::chrono::milliseconds apres = 0ms);

// The entry that station_historique gives for `index`.
Octets entree_numero(std::uint8_t index);

}  // namespace zelvo::test
