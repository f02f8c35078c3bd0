// The history read always ends, whatever the station announces, no count wraps, and no request
// asks past 254.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "banc.h"

namespace zelvo::test {
namespace {

class PaginationHistorique : public Banc {};

struct Page {
    std::uint8_t total;
    std::uint8_t annonces;
    std::size_t portees;  // complete entries carried
};

// The record at `position`, which may pass 255: its number wraps like the station's one byte, but
// its energy keeps the whole position, so that no two positions give the same record (a page
// that brought back a record already read would be asked again).
Octets enregistrement(std::size_t position) {
    Octets e = entree_numero(static_cast<std::uint8_t>(position));
    const auto energie = static_cast<std::uint32_t>(1000 + position);
    for (std::size_t i = 0; i < 4; ++i) e[14 + i] = static_cast<std::uint8_t>(energie >> (8 * i));
    return e;
}

// Stops answering after 1000 requests, so a reading that would never end fails instead.
Script station(std::function<Page(std::uint8_t depart)> regle) {
    auto requetes = std::make_shared<int>(0);
    return [regle, requetes](const Octets& requete) {
        if (++*requetes > 1000) return std::vector<Envoi>{};
        const std::uint8_t depart = requete.at(3);
        const Page p = regle(depart);
        std::vector<Octets> entrees;
        for (std::size_t i = 0; i < p.portees; ++i) {
            entrees.push_back(enregistrement(depart + i));
        }
        return std::vector<Envoi>{
            reponse(trame_borne(0x18, page_historique(p.total, p.annonces, entrees)))};
    };
}

std::vector<std::uint8_t> departs_de(std::initializer_list<unsigned> liste) {
    return {liste.begin(), liste.end()};
}

std::vector<std::uint8_t> de_a_pas(unsigned debut, unsigned fin, unsigned pas) {
    std::vector<std::uint8_t> v;
    for (unsigned i = debut; i < fin; i += pas) v.push_back(static_cast<std::uint8_t>(i));
    return v;
}

struct Cas {
    const char* nom;
    std::function<Page(std::uint8_t)> regle;
    std::vector<std::uint8_t> departs;  // start index of each request, in order
    std::size_t entrees;
    std::string fin;  // the last stop line
};

TEST_F(PaginationHistorique, FinitToujoursSansRepli) {
    const std::vector<Cas> cas = {
        {"255 annoncées, 13 par page",
         [](std::uint8_t) {
             return Page{255, 13, 13};
         },
         de_a_pas(0, 255, 13), 260, "✅ Tous les enregistrements récupérés"},
        {"une par page sans entrée, total 255",
         [](std::uint8_t) {
             return Page{255, 1, 0};
         },
         de_a_pas(0, 255, 1), 0, "✅ Index départ >= total, fin"},
        {"200 annoncées par page: 400 dépasse un octet",
         [](std::uint8_t) {
             return Page{255, 200, 0};
         },
         departs_de({0, 200}), 0, "✅ Index départ >= total, fin"},
        {"255 annoncées d'un coup, 13 portées",
         [](std::uint8_t) {
             return Page{255, 255, 13};
         },
         departs_de({0}), 13, "✅ Index départ >= total, fin"},
        {"total 0 mais des entrées",
         [](std::uint8_t) {
             return Page{0, 5, 5};
         },
         departs_de({0}), 5, "✅ Tous les enregistrements récupérés"},
        {"total qui grandit à chaque page",
         [](std::uint8_t d) {
             return Page{static_cast<std::uint8_t>(std::min(255, d + 20)), 10, 0};
         },
         de_a_pas(0, 255, 10), 0, "✅ Index départ >= total, fin"},
        {"total qui baisse",
         [](std::uint8_t d) {
             return Page{static_cast<std::uint8_t>(d < 100 ? 200 : 50), 60, 0};
         },
         departs_de({0, 60, 120}), 0, "✅ Index départ >= total, fin"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        brancher(station(c.regle));
        central->vider_journal();
        trace.vider();

        const Reponse r = appeler("cmd_historique");

        ASSERT_TRUE(r.ok) << r.texte;
        std::vector<std::uint8_t> departs;
        for (const auto& e : central->ecritures()) departs.push_back(e.at(3));
        EXPECT_EQ(departs, c.departs);
        const Json j = Json::parse(r.texte);
        EXPECT_EQ(j["enregistrements_paquet"].get<std::size_t>(), c.entrees);
        EXPECT_EQ(j["entrees"].size(), c.entrees);
        ASSERT_GE(trace.lignes().size(), 2U);
        EXPECT_EQ(trace.lignes()[trace.lignes().size() - 2], c.fin);
        // the trace shows the whole start index of each page, never a wrapped one
        std::size_t paquets = 0;
        for (const auto& l : trace.lignes()) paquets += l.rfind("--- Paquet index_depart=", 0) == 0;
        EXPECT_EQ(paquets, c.departs.size());
    }
}

}  // namespace
}  // namespace zelvo::test
