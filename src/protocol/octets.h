// Byte sequences and their text forms as the trace shows them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelvo {

using Octets = std::vector<std::uint8_t>;

// [68, 00, 0F]: upper-case pairs, ", " between them; [] when empty.
std::string liste_octets(std::span<const std::uint8_t> octets);

// Two upper-case hexadecimal digits (0x0F -> "0F").
std::string hex2(std::uint8_t valeur);

// Four upper-case hexadecimal digits (0x4B37 -> "4B37").
std::string hex4(std::uint16_t valeur);

// Shortest text that reads back as the same 32-bit float, no forced fraction and never an
// exponent (230, 229.8, -40, 100000). Independent of the C locale, as every number text here.
std::string texte_float(float valeur);

// Two decimals, rounded, never an exponent (12.34, 0.01, 100000.00), with a dot whatever the
// process locale.
std::string texte_deux_decimales(double valeur);

}  // namespace zelvo
