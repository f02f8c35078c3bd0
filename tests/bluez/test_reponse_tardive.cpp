// Answers that come after their time limit, through Qt Bluetooth and the simulated stations: a
// status answer while a charge request waits for its own, and a history page while the next
// read waits for its first page.
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qt_central.h"
#include "registre.h"
#include "simulateur.h"
#include "trace.h"

namespace zelvo {
namespace {

using test::Json;

constexpr const char* TARDIVE = "0A:1B:2C:3D:4E:70";
constexpr const char* PAGE_TARDIVE = "0A:1B:2C:3D:4E:71";

TEST(ReponseTardive, LaChargeRefuseeNePrendPasLeStatutEnRetard) {
    AppState etat;
    std::vector<std::string> trace;
    definir_sortie_trace([&trace](std::string_view l) { trace.emplace_back(l); });
    const Contexte ctx{
        etat, Liaison{std::make_shared<QtCentral>(),
                      Delais{std::chrono::milliseconds(1500), std::chrono::milliseconds(1500),
                             std::chrono::milliseconds(2000)}}};
    auto appeler = [&ctx](const std::string& nom, Json args = Json::object()) {
        return QCoro::waitFor(executer_appel(ctx, Appel{nom, std::move(args)}));
    };

    ASSERT_EQ(appeler("cmd_connecter", {{"borneId", TARDIVE}}).texte, "null");
    // 2.6 s: past the limit. The answer comes while the charge request waits.
    EXPECT_EQ(appeler("cmd_statut").texte, "Timeout : pas de réponse de la borne");
    const Reponse charge = appeler("cmd_demarrer_charge");
    EXPECT_TRUE(charge.ok) << charge.texte;
    EXPECT_EQ(charge.texte, "false");  // the station refused
    const Reponse statut = appeler("cmd_statut");
    ASSERT_TRUE(statut.ok) << statut.texte;
    const Json s = Json::parse(statut.texte);
    EXPECT_EQ(s["tension"].dump(), "229.8");
    EXPECT_EQ(s["energie"].dump(), "12.34");
    definir_sortie_trace({});

    const auto ignorees = std::count_if(trace.begin(), trace.end(), [](const std::string& l) {
        return l.starts_with("⚠️ Réponse à une autre requête ignorée (CMD 0x10) : [68, ");
    });
    EXPECT_EQ(ignorees, 1);
    // What the station saw and sent, in order: requests (R + code) and answers (A + code). The
    // late status went out after the charge request and before the charge's refusal.
    std::string suite;
    for (const Json& l : test::journal()) {
        if (l.value("address", "") != TARDIVE) continue;
        if (l["event"] == "request") suite += " R" + l["hex"].get<std::string>().substr(6, 2);
        if (l["event"] == "notify") suite += " A" + l["hex"].get<std::string>().substr(6, 2);
    }
    // (the last status answer may reach the application before the simulator logs it)
    EXPECT_TRUE(suite.starts_with(" R15 A16 R0F R11 A10 A12 R0F")) << suite;
}

// The history page from index 13 is answered after the read has given up; the next read takes it
// for its first page, and each of its answers after that comes one request late. Every session
// the station holds is read exactly once all the same.
TEST(ReponseTardive, LHistoireReluApresUnePageTardiveTientChaqueSessionUneFois) {
    AppState etat;
    std::vector<std::string> trace;
    definir_sortie_trace([&trace](std::string_view l) { trace.emplace_back(l); });
    const Contexte ctx{
        etat, Liaison{std::make_shared<QtCentral>(),
                      Delais{std::chrono::milliseconds(1500), std::chrono::milliseconds(1500),
                             std::chrono::milliseconds(2000)}}};
    auto appeler = [&ctx](const std::string& nom, Json args = Json::object()) {
        return QCoro::waitFor(executer_appel(ctx, Appel{nom, std::move(args)}));
    };
    // Sessions compared whole, in any order: the read keeps the order the pages came in.
    auto sessions = [](const Json& entrees) {
        std::vector<std::string> s;
        for (const Json& e : entrees) s.push_back(e.dump());
        std::sort(s.begin(), s.end());
        return s;
    };

    ASSERT_EQ(appeler("cmd_connecter", {{"borneId", PAGE_TARDIVE}}).texte, "null");
    EXPECT_EQ(appeler("cmd_historique").texte, "Timeout : pas de réponse de la borne");
    const Reponse r = appeler("cmd_historique");
    definir_sortie_trace({});

    ASSERT_TRUE(r.ok) << r.texte;
    const Json lu = Json::parse(r.texte);
    const Json& servi = test::attendu(PAGE_TARDIVE)["historique"];
    EXPECT_EQ(lu["total_enregistrements"], 40);
    EXPECT_EQ(lu["enregistrements_paquet"], 40);
    EXPECT_EQ(sessions(lu["entrees"]), sessions(servi["entrees"]));
    // The late page did reach the second read: some page was asked again.
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& l) {
        return l.starts_with("⚠️ Page d'historique répétée (index_depart=");
    })) << "the late page never reached the second read";
}

}  // namespace
}  // namespace zelvo
