// One page of the station's charge history: [total, N, N entries of 19 bytes].
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zelvo {

struct EntreeHistorique {
    std::uint8_t index = 0;
    std::string debut;
    std::string fin;
    float energie = 0;  // kWh
};

inline constexpr std::size_t TAILLE_ENTREE = 19;

// One record as the station sent it: two records are the same session only if every byte is.
using EnregistrementBrut = std::array<std::uint8_t, TAILLE_ENTREE>;

struct PageHistorique {
    std::uint8_t total = 0;
    std::uint8_t annonces = 0;  // N, as the page announces it
    std::vector<EntreeHistorique> entrees;
    std::vector<EnregistrementBrut> bruts;  // the same complete entries, undecoded
    std::optional<std::size_t> tronquee_a;  // first entry whose bytes are not all there
};

EntreeHistorique decoder_entree(std::span<const std::uint8_t, TAILLE_ENTREE> octets);

// The data field must hold at least 2 bytes (the caller checks it).
PageHistorique decoder_page_historique(std::span<const std::uint8_t> donnees);

}  // namespace zelvo
