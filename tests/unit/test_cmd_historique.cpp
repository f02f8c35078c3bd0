// cmd_historique over the fake central: pages, entries, stop rules and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "banc.h"

namespace zelvo::test {
namespace {

class CmdHistorique : public Banc {};

// A station whose answer data depends only on the start index asked for.
Script par_depart(std::function<Octets(std::uint8_t depart)> donnees) {
    return [donnees](const Octets& requete) {
        return std::vector<Envoi>{reponse(trame_borne(0x18, donnees(requete.at(3))))};
    };
}

Octets requete_historique(std::uint8_t depart) {
    return {0x68, 0x01, 0x17, depart, 0xB0, 0xEF, 0x16};
}

const Cp56Time2a DEBUT{0x00, 0x00, 0x00, 0x08, 0x01, 0x05, 0x1A};  // 2026-05-01 08:00:00
const Cp56Time2a FIN{0x00, 0x00, 0x1E, 0x0A, 0x01, 0x05, 0x1A};    // 2026-05-01 10:30:00

TEST_F(CmdHistorique, TroisEntreesParPagesDeDeux) {
    brancher(station_historique(3, 2));

    const Reponse r = appeler("cmd_historique");

    ASSERT_TRUE(r.ok) << r.texte;
    EXPECT_EQ(
        r.texte,
        R"({"total_enregistrements":3,"enregistrements_paquet":3,"entrees":[)"
        R"({"index":0,"debut":"2026-05-01 08:00:00","fin":"2026-05-01 10:30:00","energie":10.0},)"
        R"({"index":1,"debut":"2026-05-02 08:00:00","fin":"2026-05-02 10:30:00","energie":10.01},)"
        R"({"index":2,"debut":"2026-05-03 08:00:00","fin":"2026-05-03 10:30:00","energie":10.02}]})");
    EXPECT_EQ(central->ecritures(),
              (std::vector<Octets>{requete_historique(0), requete_historique(2)}));

    const Octets page1 =
        trame_borne(0x18, page_historique(3, 2, {entree_numero(0), entree_numero(1)}));
    const Octets page2 = trame_borne(0x18, page_historique(3, 1, {entree_numero(2)}));
    std::vector<std::string> attendues = trace_verification(page1);
    const auto donnees1 = page_historique(3, 2, {entree_numero(0), entree_numero(1)});
    attendues.insert(
        attendues.end(),
        {"--- Paquet index_depart=0 ---", "HISTORIQUE brute : " + liste_octets(donnees1),
         "HISTORIQUE len   : 40", "Total : 3 | Dans ce paquet : 2",
         "  Entrée | index=0 | début=2026-05-01 08:00:00 | fin=2026-05-01 10:30:00 | "
         "énergie=10.00 kWh",
         "  Entrée | index=1 | début=2026-05-02 08:00:00 | fin=2026-05-02 10:30:00 | "
         "énergie=10.01 kWh"});
    const auto verif2 = trace_verification(page2);
    attendues.insert(attendues.end(), verif2.begin(), verif2.end());
    attendues.insert(
        attendues.end(),
        {"--- Paquet index_depart=2 ---",
         "HISTORIQUE brute : " + liste_octets(page_historique(3, 1, {entree_numero(2)})),
         "HISTORIQUE len   : 21", "Total : 3 | Dans ce paquet : 1",
         "  Entrée | index=2 | début=2026-05-03 08:00:00 | fin=2026-05-03 10:30:00 | "
         "énergie=10.02 kWh",
         "✅ Tous les enregistrements récupérés", "📋 Total récupéré : 3/3"});
    EXPECT_EQ(trace.lignes(), attendues) << texte_lignes(trace.lignes());
}

TEST_F(CmdHistorique, BorneSansEnregistrement) {
    brancher(par_depart([](std::uint8_t) { return page_historique(0, 0); }));

    const Reponse r = appeler("cmd_historique");

    EXPECT_EQ(r.texte, R"({"total_enregistrements":0,"enregistrements_paquet":0,"entrees":[]})");
    EXPECT_EQ(central->ecritures().size(), 1U);
    const std::vector<std::string> fin(trace.lignes().end() - 4, trace.lignes().end());
    EXPECT_EQ(fin, (std::vector<std::string>{
                       "HISTORIQUE len   : 2", "Total : 0 | Dans ce paquet : 0",
                       "✅ Plus de données, fin de pagination", "📋 Total récupéré : 0/0"}));
}

TEST_F(CmdHistorique, PageQuiAnnonceQuatreEtEnPorteTrois) {
    brancher(par_depart([](std::uint8_t depart) {
        if (depart != 0) return page_historique(10, 0);
        return page_historique(10, 4, {entree_numero(0), entree_numero(1), entree_numero(2)});
    }));

    const Reponse r = appeler("cmd_historique");

    ASSERT_TRUE(r.ok);
    EXPECT_NE(r.texte.find(R"("total_enregistrements":10,"enregistrements_paquet":3,)"),
              std::string::npos);
    EXPECT_TRUE(trace.contient("⚠️ Données tronquées à l'entrée 3"));
    // the start index moves by the count announced, not the count read
    EXPECT_EQ(central->ecritures(),
              (std::vector<Octets>{requete_historique(0), requete_historique(4)}));
    EXPECT_EQ(trace.lignes().back(), "📋 Total récupéré : 3/10");
}

TEST_F(CmdHistorique, PagesSansEntreeCompleteJusquAuTotal) {
    brancher(par_depart([](std::uint8_t) { return page_historique(5, 2, {Octets(10, 0x00)}); }));

    const Reponse r = appeler("cmd_historique");

    EXPECT_EQ(r.texte, R"({"total_enregistrements":5,"enregistrements_paquet":0,"entrees":[]})");
    EXPECT_EQ(
        central->ecritures(),
        (std::vector<Octets>{requete_historique(0), requete_historique(2), requete_historique(4)}));
    EXPECT_EQ(std::count(trace.lignes().begin(), trace.lignes().end(),
                         "⚠️ Données tronquées à l'entrée 0"),
              3);
    const std::vector<std::string> fin(trace.lignes().end() - 2, trace.lignes().end());
    EXPECT_EQ(fin,
              (std::vector<std::string>{"✅ Index départ >= total, fin", "📋 Total récupéré : 0/5"}));
}

struct CasEntree {
    const char* nom;
    Octets entree;
    std::string json;
    std::string ligne;
};

TEST_F(CmdHistorique, Entrees) {
    const Cp56Time2a minute60{0x00, 0x00, 0x3C, 0x00, 0x01, 0x01, 0x00};
    const Cp56Time2a fevrier31{0x00, 0x00, 0x00, 0x00, 0x1F, 0x02, 0x1A};
    const std::vector<CasEntree> cas = {
        {"énergie 1000", entree_historique(7, DEBUT, FIN, 1000),
         R"({"index":7,"debut":"2026-05-01 08:00:00","fin":"2026-05-01 10:30:00","energie":10.0})",
         "  Entrée | index=7 | début=2026-05-01 08:00:00 | fin=2026-05-01 10:30:00 | énergie=10.00 "
         "kWh"},
        {"énergie 1", entree_historique(7, DEBUT, FIN, 1),
         R"({"index":7,"debut":"2026-05-01 08:00:00","fin":"2026-05-01 10:30:00","energie":0.01})",
         "  Entrée | index=7 | début=2026-05-01 08:00:00 | fin=2026-05-01 10:30:00 | énergie=0.01 "
         "kWh"},
        {"énergie 1234", entree_historique(7, DEBUT, FIN, 1234),
         R"({"index":7,"debut":"2026-05-01 08:00:00","fin":"2026-05-01 10:30:00","energie":12.34})",
         "  Entrée | index=7 | début=2026-05-01 08:00:00 | fin=2026-05-01 10:30:00 | énergie=12.34 "
         "kWh"},
        {"minute 60", entree_historique(255, minute60, FIN, 0),
         R"j({"index":255,"debut":"invalide([00, 00, 3C, 00, 01, 01, 00])","fin":"2026-05-01 10:30:00","energie":0.0})j",
         "  Entrée | index=255 | début=invalide([00, 00, 3C, 00, 01, 01, 00]) | fin=2026-05-01 "
         "10:30:00 | "
         "énergie=0.00 kWh"},
        {"31 février", entree_historique(0, fevrier31, fevrier31, 250),
         R"({"index":0,"debut":"2026-02-31 00:00:00","fin":"2026-02-31 00:00:00","energie":2.5})",
         "  Entrée | index=0 | début=2026-02-31 00:00:00 | fin=2026-02-31 00:00:00 | énergie=2.50 "
         "kWh"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        brancher(par_depart([&c](std::uint8_t) { return page_historique(1, 1, {c.entree}); }));
        trace.vider();

        const Reponse r = appeler("cmd_historique");

        EXPECT_EQ(r.texte, R"({"total_enregistrements":1,"enregistrements_paquet":1,"entrees":[)" +
                               c.json + "]}");
        EXPECT_TRUE(trace.contient(c.ligne)) << texte_lignes(trace.lignes());
    }
}

struct CasEchec {
    const char* nom;
    Script script;
    std::string texte;
};

TEST_F(CmdHistorique, Echecs) {
    const auto premiere_page = [](std::uint8_t total) {
        return reponse(
            trame_borne(0x18, page_historique(total, 2, {entree_numero(0), entree_numero(1)})));
    };
    const std::vector<CasEchec> cas = {
        {"un octet de données", repondre_toujours(trame_borne(0x18, {0x05})),
         "Réponse historique trop courte"},
        {"code 19", repondre_toujours(trame_borne(0x19, page_historique(0, 0))),
         "Mauvaise réponse CMD: 0x19"},
        {"CRC faux", repondre_toujours(crc_inverse(trame_borne(0x18, page_historique(0, 0)))),
         "Trame historique invalide (index_depart=0)"},
        {"CRC faux à la deuxième page",
         sequence({{premiere_page(4)},
                   {reponse(crc_inverse(trame_borne(0x18, page_historique(4, 0))))}}),
         "Trame historique invalide (index_depart=2)"},
        {"délai dépassé à la deuxième page", sequence({{premiere_page(4)}}),
         "Timeout : pas de réponse de la borne"},
        {"flux fini à la deuxième page", sequence({{premiere_page(4)}, {fin_de_flux()}}),
         "Pas de données reçues"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        brancher(c.script);
        trace.vider();

        const Reponse r = appeler("cmd_historique");

        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.texte, c.texte);  // the entries of earlier pages are not handed on
        for (const auto& l : trace.lignes()) EXPECT_NE(l.rfind("📋", 0), 0U) << l;
    }
}

TEST_F(CmdHistorique, SansBorneConnectee) {
    EXPECT_EQ(appeler("cmd_historique").texte, "Aucune borne connectée");
}

}  // namespace
}  // namespace zelvo::test
