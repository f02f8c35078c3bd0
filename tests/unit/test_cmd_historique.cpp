// cmd_historique over the fake central: pages, entries, stop rules and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "banc.h"

namespace zelvo::test {
namespace {

// Drives cmd_historique against a scripted station and checks three outputs: the JSON or error
// text, the requests written, and the trace lines. A test plugs in a script with brancher, calls
// appeler, then reads central->ecritures() and trace. par_depart builds a station from a function
// of the start index, station_une_page_tardive one that falls behind by an answer. The tests with
// several cases reuse one fixture, so they empty the trace or the request journal before the part
// they check. The later tests cover repeated pages: asked again after a late answer, refused when
// the repeat persists.
class CmdHistorique : public Banc {};

// A station whose answer data depends only on the start index asked for.
Script par_depart(std::function<Octets(std::uint8_t depart)> donnees) {
    // The data function is captured by value because the returned script runs after par_depart has
    // ended. Byte 3 of the request is the start index, and at() throws on a request too short to
    // hold it.
    return [donnees](const Octets& requete) {
        return std::vector<Envoi>{reponse(trame_borne(0x18, donnees(requete.at(3))))};
    };
}

// The expected request for one page. Only byte 3 changes with the start index; the two bytes
// before the closing 0x16 are the same for 0, 2 or 4, so a test can compare whole requests.
Octets requete_historique(std::uint8_t depart) {
    return {0x68, 0x01, 0x17, depart, 0xB0, 0xEF, 0x16};
}

// Bytes run from the smallest unit to the largest: two for milliseconds, then minute, hour, day,
// month and year counted from 2000. Here 0x08 is 8 h and 0x1A is 26, so 2026.
const Cp56Time2a DEBUT{0x00, 0x00, 0x00, 0x08, 0x01, 0x05, 0x1A};  // 2026-05-01 08:00:00
const Cp56Time2a FIN{0x00, 0x00, 0x1E, 0x0A, 0x01, 0x05, 0x1A};    // 2026-05-01 10:30:00

// Three records at two per page need two requests, at 0 and 2. After the second page 3 of 3 are
// read, so the reading ends without asking at 3. Although its name speaks of a packet,
// enregistrements_paquet in the JSON is the sum over both pages, not the count of the last one.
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
    // The expected trace is built in reading order: the frame check of a page, then its raw data,
    // counts and records, before the next page starts. The lengths follow from two count bytes
    // plus 19 bytes per record: 2 + 2 * 19 = 40, then 2 + 19 = 21.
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
    // A total of 0 with an empty page is a success with an empty list, not an error. One request
    // is enough, since a page that announces no record ends the reading.
    brancher(par_depart([](std::uint8_t) { return page_historique(0, 0); }));

    const Reponse r = appeler("cmd_historique");

    EXPECT_EQ(r.texte, R"({"total_enregistrements":0,"enregistrements_paquet":0,"entrees":[]})");
    EXPECT_EQ(central->ecritures().size(), 1U);
    const std::vector<std::string> fin(trace.lignes().end() - 4, trace.lignes().end());
    EXPECT_EQ(fin, (std::vector<std::string>{
                       "HISTORIQUE len   : 2", "Total : 0 | Dans ce paquet : 0",
                       "✅ Plus de données, fin de pagination", "📋 Total récupéré : 0/0"}));
}

// The page announces 4 records but carries 3, so the fourth (entry 3, counted from 0) is reported
// as cut off and the three whole ones are kept. The next request starts at 4. Its empty page ends
// the reading with 3 of 10, still a success.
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
    // Ten bytes are fewer than the 19 of a record, so no page yields one. The start still moves by
    // the announced 2: requests go out at 0, 2 and 4, and the next start, 6, is past the total of
    // 5. That bound ends the loop here, because the count of records read stays at 0 and can never
    // reach the total.
    brancher(par_depart([](std::uint8_t) { return page_historique(5, 2, {Octets(10, 0x00)}); }));

    const Reponse r = appeler("cmd_historique");

    EXPECT_EQ(r.texte, R"({"total_enregistrements":5,"enregistrements_paquet":0,"entrees":[]})");
    EXPECT_EQ(
        central->ecritures(),
        (std::vector<Octets>{requete_historique(0), requete_historique(2), requete_historique(4)}));
    EXPECT_EQ(std::count(trace.lignes().begin(), trace.lignes().end(),
                         "⚠️ Données tronquées à l'entrée 0"),
              3);
    // Only the last two lines are compared, to tell which stop rule ended the reading: the start
    // index reaching the total, not an empty page or a full count.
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

// Each case sends a single record and checks both renderings. The JSON drops trailing zeros but
// keeps one decimal (250 gives 2.5, 1000 gives 10.0), while the trace has two decimals (2.50,
// 10.00). The index is the number held in the record: 7 or 255 comes out unchanged though the page
// has one record at position 0.
TEST_F(CmdHistorique, Entrees) {
    // 0x3C is minute 60, out of range, so the date is shown as its seven raw bytes and the record
    // is kept with its other fields.
    const Cp56Time2a minute60{0x00, 0x00, 0x3C, 0x00, 0x01, 0x01, 0x00};
    // Day 0x1F is 31 and month 2 is February. Each field is in its own range, and the expected
    // text shows that the day is not checked against the month.
    const Cp56Time2a fevrier31{0x00, 0x00, 0x00, 0x00, 0x1F, 0x02, 0x1A};
    // The minute 60 case needs the raw string delimiter j: its text holds a closing parenthesis
    // followed by a quote, which would end a plain raw string too early.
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
        // Without this, a line left by the previous case could satisfy contient below.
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

// Failures on the first page and on a later one. A failure on the second page loses the whole
// reading: the reply is the error text alone, and an invalid frame names the start index being
// asked, 0 or 2.
TEST_F(CmdHistorique, Echecs) {
    // The page holds two records. With a total of 4 the reading must go on to ask at 2, which is
    // where the second step of a sequence applies.
    const auto premiere_page = [](std::uint8_t total) {
        return reponse(
            trame_borne(0x18, page_historique(total, 2, {entree_numero(0), entree_numero(1)})));
    };
    // In the timeout case the sequence has a step for the first request only, so the second gets
    // no answer. The 0x19 case carries a well-formed empty page, so the code alone causes the
    // refusal.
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
        // rfind with position 0 tests the start of the line: the closing summary must not appear
        // after a failure.
        for (const auto& l : trace.lignes()) EXPECT_NE(l.rfind("📋", 0), 0U) << l;
    }
}

// A station whose answers come 50 ms after each request, except the `tardive`-th history request
// (counted from 1), answered 30 ms past the exchange's wait: the next exchange that listens then
// gets it first, and each answer after it comes one request late.
Script station_une_page_tardive(std::uint8_t total, std::size_t par_page, std::size_t tardive) {
    auto a_l_heure = station_historique(total, par_page, 50ms);
    auto en_retard = station_historique(total, par_page, DELAIS_COURTS.reponse + 30ms);
    // The count is shared through a pointer because a Script may be copied and each copy must go
    // on with the same count. It also lets the lambda change the count without being mutable.
    auto requetes = std::make_shared<std::size_t>(0);
    return [=](const Octets& requete) {
        return ++*requetes == tardive ? en_retard(requete) : a_l_heure(requete);
    };
}

std::vector<unsigned> index_recus(const Reponse& r) {
    std::vector<unsigned> index;
    const Json j = Json::parse(r.texte);
    for (const auto& e : j["entrees"]) index.push_back(e["index"].get<unsigned>());
    // Sorted because a late page can change the order of records. If the page at 13 is late, the
    // next reading may receive records 13 to 25 as the answer to its request at 0, and 0 to 12
    // after them.
    std::sort(index.begin(), index.end());
    return index;
}

std::vector<std::uint8_t> departs_ecrits(const FausseCentrale& central) {
    std::vector<std::uint8_t> departs;
    for (const auto& e : central.ecritures()) departs.push_back(e.at(3));
    return departs;
}

// The first reading times out and leaves an answer on its way, so the second reading starts one
// answer behind. It must still return the 40 records once each. With the first page late, the
// request at 13 can receive the answer to the second request at 0: a repeat, so 13 is asked again.
TEST_F(CmdHistorique, PageTardivePuisNouvelleLecture) {
    struct Cas {
        const char* nom;
        std::size_t tardive;
    };
    std::vector<unsigned> tous(40);
    std::iota(tous.begin(), tous.end(), 0U);
    for (const Cas& c : {Cas{"première page en retard", 1}, Cas{"deuxième page en retard", 2}}) {
        SCOPED_TRACE(c.nom);
        brancher(station_une_page_tardive(40, 13, c.tardive));
        ASSERT_EQ(appeler("cmd_historique").texte, "Timeout : pas de réponse de la borne");
        // Drops the requests of the reading that timed out, so that the limit of two per start
        // index applies to the second reading alone.
        central->vider_journal();

        const Reponse r = appeler("cmd_historique");

        ASSERT_TRUE(r.ok) << r.texte;
        // Comparing with the full list 0 to 39 catches both a lost record and one counted twice.
        EXPECT_EQ(index_recus(r), tous) << r.texte;
        const Json j = Json::parse(r.texte);
        EXPECT_EQ(j["total_enregistrements"], 40);
        EXPECT_EQ(j["enregistrements_paquet"], 40);
        // each start index asked at most twice: once, and once again after a late page
        const auto departs = departs_ecrits(*central);
        for (std::uint8_t d : departs) {
            EXPECT_LE(std::count(departs.begin(), departs.end(), d), 2) << int(d);
        }
    }
}

// Stations whose pages never repeat a record: one request per page, whatever the record numbers.
TEST_F(CmdHistorique, PagesDifferentesDemandeesUneFois) {
    struct Cas {
        const char* nom;
        std::uint8_t total;
        std::size_t par_page;
        std::function<std::uint8_t(std::size_t position)> numero;
        std::vector<std::uint8_t> departs;
    };
    const auto meme_numero = [](std::size_t) { return std::uint8_t{0}; };
    // Record numbers are no proof of a repeat: they may run backwards or all be 0, and the pages
    // must still be accepted. The last case tests the one-byte start index: the page at 247 holds
    // 8 records and completes 255, so the reading must stop there. A further step of 13 would give
    // 260, which wraps to 4 in a byte.
    const std::vector<Cas> cas = {
        {"40 par pages de 13",
         40,
         13,
         [](std::size_t p) { return std::uint8_t(p); },
         {0, 13, 26, 39}},
        {"numéros à rebours",
         30,
         13,
         [](std::size_t p) { return std::uint8_t(200 - p); },
         {0, 13, 26}},
        {"tous numérotés 0", 6, 2, meme_numero, {0, 2, 4}},
        {"255 par pages de 13",
         255,
         13,
         [](std::size_t p) { return std::uint8_t(p); },
         {0,   13,  26,  39,  52,  65,  78,  91,  104, 117,
          130, 143, 156, 169, 182, 195, 208, 221, 234, 247}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each record carries its position in its dates and energy, and the station's number.
        brancher(par_depart([&c](std::uint8_t depart) {
            std::vector<Octets> entrees;
            // The last page is shorter: with 255 records and a start of 247, min(13, 8) gives 8.
            // The start must not exceed the total, or the difference would turn into a huge
            // unsigned value.
            const std::size_t n = std::min<std::size_t>(c.par_page, c.total - depart);
            for (std::size_t p = depart; p < depart + n; ++p) {
                Octets e = entree_numero(static_cast<std::uint8_t>(p));
                e[0] =
                    static_cast<std::uint8_t>(p);  // milliseconds: the position, whatever the day
                // Byte 18, the last of the record, holds its number. It is set after entree_numero
                // so that the case chooses the number while dates and energy keep following the
                // position.
                e[18] = c.numero(p);
                entrees.push_back(e);
            }
            return page_historique(c.total, static_cast<std::uint8_t>(n), entrees);
        }));
        central->vider_journal();
        trace.vider();

        const Reponse r = appeler("cmd_historique");

        ASSERT_TRUE(r.ok) << r.texte;
        EXPECT_EQ(Json::parse(r.texte)["enregistrements_paquet"], c.total);
        EXPECT_EQ(departs_ecrits(*central), c.departs);
        for (const auto& l : trace.lignes()) EXPECT_EQ(l.find("répétée"), std::string::npos) << l;
    }
}

// A page that brings back records already read is asked once more; if it comes back again, the
// reading fails rather than count sessions twice.
TEST_F(CmdHistorique, PageRepeteeDeuxFois) {
    struct Cas {
        const char* nom;
        std::function<Octets(std::uint8_t depart)> donnees;
    };
    // Builds a page of n consecutive records from premier, with a fixed total of 20. After 13
    // records, 7 remain, hence the second request at 13.
    const auto page_de = [](std::uint8_t premier, std::uint8_t n) {
        std::vector<Octets> entrees;
        for (std::uint8_t i = 0; i < n; ++i) entrees.push_back(entree_numero(premier + i));
        return page_historique(20, n, entrees);
    };
    // In the second case the page at 13 holds records 12 to 18: a single record already read,
    // number 12, is enough to make the page a repeat, even though the other six are new.
    const std::vector<Cas> cas = {
        {"la première page à chaque demande", [&](std::uint8_t) { return page_de(0, 13); }},
        {"la deuxième page reprend le dernier de la première",
         [&](std::uint8_t depart) { return depart == 0 ? page_de(0, 13) : page_de(12, 7); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        brancher(par_depart(c.donnees));
        central->vider_journal();
        trace.vider();

        const Reponse r = appeler("cmd_historique");

        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.texte, "Trame historique invalide (index_depart=13)");
        // One request at 0, then two at 13: a repeated page gets one more chance and no third. The
        // notice is therefore counted once, since the second repeat ends in the error.
        EXPECT_EQ(departs_ecrits(*central), (std::vector<std::uint8_t>{0, 13, 13}));
        EXPECT_EQ(
            std::count(trace.lignes().begin(), trace.lignes().end(),
                       "⚠️ Page d'historique répétée (index_depart=13) : nouvelle demande"),
            1)
            << texte_lignes(trace.lignes());
    }
}

TEST_F(CmdHistorique, SansBorneConnectee) {
    EXPECT_EQ(appeler("cmd_historique").texte, "Aucune borne connectée");
}

}  // namespace
}  // namespace zelvo::test
