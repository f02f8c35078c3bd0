// The station's status answer: its data field decoded, and the lines it writes to the trace.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace zelvo {

struct StatutBorne {
    float tension = 0;      // V
    float courant = 0;      // A
    float puissance = 0;    // kW
    float duree = 0;        // min
    float energie = 0;      // kWh
    float temperature = 0;  // °C
    std::uint8_t etat_charge = 0;
    std::uint8_t cp_state = 0;
    std::uint8_t type_erreur = 0;
    std::string version;
};

// Everything the data field says, the fields the page never sees included.
struct StatutDecode {
    StatutBorne statut;
    std::uint8_t pistolet = 0;
    std::uint8_t mode = 0;
    std::uint8_t mode_charge = 0;
    std::uint8_t tarif = 0;
    std::uint8_t reservation = 0;
};

inline constexpr std::size_t TAILLE_MIN_STATUT = 26;

// Fails with "Données trop courtes : {n} octets" below 26 bytes.
std::expected<StatutDecode, std::string> decoder_statut(std::span<const std::uint8_t> donnees);

void tracer_statut(const StatutDecode& d);

const char* libelle_etat_charge(std::uint8_t code);
const char* libelle_cp_state(std::uint8_t code);
const char* libelle_erreur(std::uint8_t code);

}  // namespace zelvo
