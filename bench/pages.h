// The answers of a station holding 255 entries, 13 to a page (20 pages), built once.
#pragma once

#include <map>

#include "trames_borne.h"

namespace zelvo::bench {

inline std::map<std::uint8_t, Octets> pages_de_255() {
    std::map<std::uint8_t, Octets> pages;
    for (unsigned depart = 0; depart < 255; depart += 13) {
        const unsigned n = std::min(13U, 255 - depart);
        std::vector<Octets> entrees;
        for (unsigned i = 0; i < n; ++i)
            entrees.push_back(test::entree_numero(static_cast<std::uint8_t>(depart + i)));
        pages[static_cast<std::uint8_t>(depart)] = test::trame_borne(
            0x18, test::page_historique(255, static_cast<std::uint8_t>(n), entrees));
    }
    return pages;
}

}  // namespace zelvo::bench
