// A station that keeps only its last 255 sessions, through the Qt Bluetooth central (oubli.json):
// its full history from May read whole at the first connection, then, after leaving and
// connecting again, the later sessions it holds once it has forgotten the oldest.
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <string>

#include "qt_central.h"
#include "registre.h"
#include "simulateur.h"
#include "trace.h"

namespace zelvo {
namespace {

using test::Json;

constexpr const char* OUBLIEUSE = "0A:1B:2C:3D:4E:80";

// How many times the station has moved on: once per connection that reached it.
std::size_t etats_de_la_borne() {
    const auto lignes = test::journal();
    return static_cast<std::size_t>(std::count_if(lignes.begin(), lignes.end(), [](const Json& l) {
        return l.value("event", "") == "history_state" && l.value("address", "") == OUBLIEUSE;
    }));
}

TEST(Oubli, ChaqueConnexionLitToutCeQueLaBorneTientAlors) {
    AppState etat;
    definir_sortie_trace([](std::string_view) {});
    const Contexte ctx{
        etat, Liaison{std::make_shared<QtCentral>(),
                      Delais{std::chrono::milliseconds(1500), std::chrono::milliseconds(1500),
                             std::chrono::milliseconds(2000)}}};
    auto appeler = [&ctx](const std::string& nom, Json args = Json::object()) {
        return QCoro::waitFor(executer_appel(ctx, Appel{nom, std::move(args)}));
    };
    const Json& etats = test::attendu(OUBLIEUSE)["states"];
    ASSERT_EQ(etats.size(), 2U);

    struct Cas {
        std::size_t etat;  // what the station serves: its state at the 1st or 2nd connection
        const char* premier_jour;
        const char* dernier_jour;
    };
    // The third connection finds the station as the second did.
    const Cas cas[] = {{0, "2025-05-01", "2026-01-10"},
                       {1, "2025-06-15", "2026-02-24"},
                       {1, "2025-06-15", "2026-02-24"}};
    for (std::size_t connexion = 0; connexion < std::size(cas); ++connexion) {
        SCOPED_TRACE("connexion " + std::to_string(connexion + 1));
        const Reponse connectee = appeler("cmd_connecter", {{"borneId", OUBLIEUSE}});
        ASSERT_EQ(connectee.texte, "null");
        EXPECT_EQ(etats_de_la_borne(), connexion + 1);  // one connection to the station, no more
        const Reponse r = appeler("cmd_historique");
        ASSERT_TRUE(r.ok) << r.texte;
        const Json lu = Json::parse(r.texte);
        EXPECT_EQ(lu, etats[cas[connexion].etat]["historique"]);
        EXPECT_EQ(lu["total_enregistrements"], 255);
        ASSERT_EQ(lu["entrees"].size(), 255U);
        EXPECT_EQ(lu["entrees"].front()["index"], 0);
        EXPECT_EQ(lu["entrees"].back()["index"], 254);
        EXPECT_EQ(lu["entrees"].front()["debut"].get<std::string>().substr(0, 10),
                  cas[connexion].premier_jour);
        EXPECT_EQ(lu["entrees"].back()["debut"].get<std::string>().substr(0, 10),
                  cas[connexion].dernier_jour);
        ASSERT_EQ(appeler("cmd_deconnecter").texte, "null");
    }
    definir_sortie_trace({});
}

}  // namespace
}  // namespace zelvo
