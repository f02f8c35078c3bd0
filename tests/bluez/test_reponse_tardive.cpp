// A status answer that comes after its time limit, while a charge request waits for its own,
// through Qt Bluetooth and the simulated station: each answer goes to its own request.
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

}  // namespace
}  // namespace zelvo
