// The Qt central's own limits (connection, subscription, disconnection), a link that is gone, and
// a station's service that goes with the link up and comes back, against the simulated stations
// (centrale.json).
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appels.h"
#include "trace.h"

namespace zelvo {
namespace {

using test::Json;

constexpr const char* BONNE = "0A:1B:2C:3D:4F:20";
constexpr const char* CONNEXION_MUETTE = "0A:1B:2C:3D:4F:21";    // Connect never answered
constexpr const char* SANS_SERVICES = "0A:1B:2C:3D:4F:22";       // services never resolved
constexpr const char* ABONNEMENT_MUET = "0A:1B:2C:3D:4F:23";     // first StartNotify unanswered
constexpr const char* DECONNEXION_MUETTE = "0A:1B:2C:3D:4F:24";  // Disconnect never answered
constexpr const char* COUPURE = "0A:1B:2C:3D:4F:25";             // drops at its second request
constexpr const char* REVENANTE = "0A:1B:2C:3D:4F:26";  // service gone at request 2, back 3 s on
constexpr const char* DISPARUE = "0A:1B:2C:3D:4F:27";   // service gone at request 2 for good

constexpr const char* DELAI_CONNEXION = "Erreur connexion : la borne n'a pas répondu à temps";
constexpr const char* DELAI_ABONNEMENT =
    "Erreur subscribe : l'activation des notifications n'a pas abouti à temps";
constexpr const char* SERVICE_DISPARU =
    "Erreur subscribe : le service de la borne a disparu, elle redémarre peut-être";

class Centrale : public test::Appels {
  protected:
    static void SetUpTestSuite() {
        ouvrir(delais());
        definir_sortie_trace([](std::string_view l) { trace_.emplace_back(l); });
    }
    static void TearDownTestSuite() {
        fermer();
        definir_sortie_trace({});
    }

    // Short scans (the simulated peripherals advertise from the start) and short limits of the
    // central's own, the same for the transport and the central.
    static Delais delais() {
        Delais d{.scan = std::chrono::milliseconds(1500),
                 .scan_connexion = std::chrono::milliseconds(1500),
                 .reponse = std::chrono::milliseconds(2000)};
        d.connexion = std::chrono::milliseconds(1500);
        d.decouverte = std::chrono::milliseconds(3000);
        d.abonnement = std::chrono::milliseconds(700);
        d.deconnexion = std::chrono::milliseconds(1000);
        return d;
    }

    // Three reads started together, as the dashboard does: their texts, in order.
    static std::vector<std::string> trois_lectures() {
        auto statut = lancer("cmd_statut");
        auto version = lancer("cmd_version");
        auto historique = lancer("cmd_historique");
        return {QCoro::waitFor(statut).texte, QCoro::waitFor(version).texte,
                QCoro::waitFor(historique).texte};
    }

    static bool trace_contient(const std::string& ligne) {
        return std::find(trace_.begin(), trace_.end(), ligne) != trace_.end();
    }

    static inline std::vector<std::string> trace_;
};

// A connection BlueZ never answers, whether the link does not come up or comes up without its
// services: it fails at the central's limit, and the attempt is ended, so that the next one is
// made anew (BlueZ would answer it "in progress") and fails the same way. The station connected
// before stays in the slot.
TEST_F(Centrale, UneConnexionSansReponseEchoueASaLimiteEtSeRetente) {
    ASSERT_EQ(connecter(BONNE).texte, "null");
    for (const char* station : {CONNEXION_MUETTE, SANS_SERVICES}) {
        SCOPED_TRACE(station);
        for (int essai = 1; essai <= 2; ++essai) {
            SCOPED_TRACE(essai);
            const std::size_t avant = marque();
            EXPECT_EQ(connecter(station).texte, DELAI_CONNEXION);
            EXPECT_EQ(evenements(station, avant, "connect").size(), 1U);
        }
    }
    EXPECT_EQ(station_qui_repond(), "BONNE-FW");
}

// Qt sends one controller's subscriptions one after the other: those behind the unanswered one
// wait with it, and each gives up at its limit, releasing the connection's lock. Leaving works,
// and a new connection (a new link) is answered.
TEST_F(Centrale, UnAbonnementSansReponseNeRetientNiLeVerrouNiLaBorne) {
    ASSERT_EQ(connecter(ABONNEMENT_MUET).texte, "null");  // the clock's exchange never blocks it
    EXPECT_TRUE(trace_contient(std::string("⚠️ Sync heure échouée : ") + DELAI_ABONNEMENT +
                               " (non bloquant)"));
    for (const std::string& texte : trois_lectures()) EXPECT_EQ(texte, DELAI_ABONNEMENT);

    const std::size_t avant = marque();
    EXPECT_EQ(appeler("cmd_deconnecter").texte, "null");
    EXPECT_FALSE(station_dans_emplacement());
    ASSERT_EQ(connecter(ABONNEMENT_MUET).texte, "null");
    EXPECT_EQ(evenements(ABONNEMENT_MUET, avant, "connect").size(), 1U);
    EXPECT_EQ(appeler("cmd_test_bluetooth").texte, "true");
}

// The disconnection fails at its limit and the station stays, as after any failed
// disconnection; its link is still up, so exchanges and a new connection of it go on.
TEST_F(Centrale, UneDeconnexionSansReponseEchoueEtLaBorneRepondToujours) {
    ASSERT_EQ(connecter(DECONNEXION_MUETTE).texte, "null");
    EXPECT_EQ(appeler("cmd_deconnecter").texte,
              "Erreur déconnexion : le Bluetooth de l'ordinateur n'a pas répondu à temps");
    EXPECT_TRUE(station_dans_emplacement());
    EXPECT_EQ(station_qui_repond(), "DECO-FW");

    const std::size_t avant = marque();
    ASSERT_EQ(connecter(DECONNEXION_MUETTE).texte, "null");
    EXPECT_EQ(station_qui_repond(), "DECO-FW");
    EXPECT_TRUE(evenements(DECONNEXION_MUETTE, avant, "connect").empty());
}

// Once the link is gone, every exchange fails at once with the same text and nothing is sent;
// leaving sends nothing either and succeeds, and the station connects again.
TEST_F(Centrale, UnLienPerduEchoueAussitotPuisLaBorneSeReconnecte) {
    ASSERT_EQ(connecter(COUPURE).texte, "null");   // request 1: the clock
    const Reponse coupee = appeler("cmd_statut");  // request 2: the link drops
    EXPECT_TRUE(coupee.texte == "Pas de données reçues" ||
                coupee.texte == "Timeout : pas de réponse de la borne")
        << coupee.texte;

    const std::size_t avant = marque();
    for (const std::string& texte : trois_lectures()) {
        EXPECT_EQ(texte, "Erreur subscribe : la borne n'est plus connectée");
    }
    EXPECT_TRUE(evenements(COUPURE, avant, "request").empty());

    EXPECT_EQ(appeler("cmd_deconnecter").texte, "null");
    EXPECT_FALSE(station_dans_emplacement());
    EXPECT_TRUE(evenements(COUPURE, avant, "disconnect").empty());
    ASSERT_EQ(connecter(COUPURE).texte, "null");
    // The new connection's clock request was answered (the simulator logs it just after).
    ASSERT_TRUE(attendre_evenement(COUPURE, avant, "notify"));
    const auto reponses = evenements(COUPURE, avant, "notify");
    ASSERT_EQ(reponses.size(), 1U);
    EXPECT_EQ(reponses[0]["answers"], 1);
}

// The station's program restarts with the link up: its service goes (BlueZ withdraws its
// objects) and comes back as new ones. The read waiting ends at once; the next exchange says the
// service is gone; once it is back, the next refresh finds it again, over the same link.
TEST_F(Centrale, UneBorneQuiRedemarreRepondDeNouveau) {
    ASSERT_EQ(connecter(REVENANTE).texte, "null");
    const std::size_t avant = marque();
    EXPECT_EQ(appeler("cmd_statut").texte, "Pas de données reçues");  // request 2: it goes
    EXPECT_EQ(appeler("cmd_statut").texte, SERVICE_DISPARU);
    ASSERT_TRUE(evenements(REVENANTE, avant, "service_added").empty())
        << "the service came back before the exchange ended: nothing to judge";

    ASSERT_TRUE(attendre_evenement(REVENANTE, avant, "service_added"));
    const Reponse statut = appeler("cmd_statut");
    ASSERT_TRUE(statut.ok) << statut.texte;
    EXPECT_EQ(Json::parse(statut.texte), test::attendu(REVENANTE)["statut"]);
    EXPECT_EQ(station_qui_repond(), "REVENANTE-FW");
    EXPECT_TRUE(evenements(REVENANTE, avant, "connect").empty());
    EXPECT_TRUE(evenements(REVENANTE, avant, "disconnect").empty());
}

// A service that does not come back: every exchange looks for it again, once, and says it is
// gone; leaving ends the link, which is still up.
TEST_F(Centrale, UnServiceDisparuLeResteAChaqueEchange) {
    ASSERT_EQ(connecter(DISPARUE).texte, "null");
    EXPECT_EQ(appeler("cmd_statut").texte, "Pas de données reçues");
    for (const std::string& texte : trois_lectures()) EXPECT_EQ(texte, SERVICE_DISPARU);

    const std::size_t avant = marque();
    EXPECT_EQ(appeler("cmd_deconnecter").texte, "null");
    const auto fins = evenements(DISPARUE, avant, "disconnect");
    ASSERT_EQ(fins.size(), 1U);
    EXPECT_EQ(fins[0]["reason"], "request");
}

}  // namespace
}  // namespace zelvo
