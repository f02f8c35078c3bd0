/*
 * Turns the data field of a history page into decoded entries and keeps the raw bytes of each
 * beside them. The page decoder walks the announced count and passes each complete record to
 * decoder_entree, which leaves both dates to the time stamp formatter. The two lists grow
 * together, so entrees[i] and bruts[i] come from the same record.
 */
#include "historique.h"

#include <algorithm>

#include "cp56time2a.h"

namespace zelvo {

EntreeHistorique decoder_entree(std::span<const std::uint8_t, TAILLE_ENTREE> octets) {
    // Hundredths of a kWh, low byte first: 39 30 00 00 is 12345, so 123.45.
    const std::uint32_t energie = static_cast<std::uint32_t>(octets[14]) |
                                  (static_cast<std::uint32_t>(octets[15]) << 8) |
                                  (static_cast<std::uint32_t>(octets[16]) << 16) |
                                  (static_cast<std::uint32_t>(octets[17]) << 24);
    return {
        .index = octets[18],
        .debut = formater_cp56time2a(octets.subspan(0, 7)),
        .fin = formater_cp56time2a(octets.subspan(7, 7)),
        .energie = static_cast<float>(energie) / 100.0F,
    };
}

PageHistorique decoder_page_historique(std::span<const std::uint8_t> donnees) {
    PageHistorique page;
    if (donnees.size() < 2) return page;
    page.total = donnees[0];
    page.annonces = donnees[1];
    page.entrees.reserve(page.annonces);
    page.bruts.reserve(page.annonces);
    for (std::size_t i = 0; i < page.annonces; ++i) {
        // With 40 bytes and N = 3, entries 0 and 1 end at 21 and 40; entry 2 would end at 59, so
        // tronquee_a is 2.
        const std::size_t debut = 2 + TAILLE_ENTREE * i;
        if (debut + TAILLE_ENTREE > donnees.size()) {
            page.tronquee_a = i;
            break;
        }
        const auto octets = donnees.subspan(debut).first<TAILLE_ENTREE>();
        page.entrees.push_back(decoder_entree(octets));
        EnregistrementBrut brut;
        std::copy(octets.begin(), octets.end(), brut.begin());
        page.bruts.push_back(brut);
    }
    return page;
}

}  // namespace zelvo
