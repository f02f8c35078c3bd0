// How long a station's link lives, and connections that must always get an answer, through the
// Qt Bluetooth central against the simulated stations (liens.json).
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>

#include "appels.h"
#include "trace.h"

namespace zelvo {
namespace {

using test::Json;

constexpr const char* A = "0A:1B:2C:3D:4F:01";
constexpr const char* B = "0A:1B:2C:3D:4F:02";
constexpr const char* LENTE = "0A:1B:2C:3D:4F:03";          // connects in 2 s, each read 2 s
constexpr const char* LECTURE_RATEE = "0A:1B:2C:3D:4F:04";  // reads under FFF3 fail
constexpr const char* COUPE_LECTURE = "0A:1B:2C:3D:4F:05";  // drops at the first read
constexpr const char* COUPURE = "0A:1B:2C:3D:4F:06";        // drops at its second request
constexpr const char* DOUBLE = "0A:1B:2C:3D:4F:07";
constexpr const char* VENDEUR = "0A:1B:2C:3D:4F:08";  // a maker's service whose reads fail

class LiensTest : public test::Appels {
  protected:
    static void SetUpTestSuite() {
        ouvrir(delais());
        definir_sortie_trace([](std::string_view) {});
    }
    static void TearDownTestSuite() {
        fermer();
        definir_sortie_trace({});
    }

    // The scans are shortened: the simulated peripherals advertise from the start. The
    // discovery's limit is short enough to wait for.
    static Delais delais() {
        Delais d{.scan = std::chrono::milliseconds(1500),
                 .scan_connexion = std::chrono::milliseconds(1500),
                 .reponse = std::chrono::milliseconds(2000)};
        d.decouverte = std::chrono::milliseconds(8000);
        return d;
    }
};

TEST_F(LiensTest, ConnectingAnotherStationSendsNothingToTheFirst) {
    ASSERT_EQ(connecter(A).texte, "null");
    const std::size_t avant_b = marque();
    ASSERT_EQ(connecter(B).texte, "null");
    EXPECT_EQ(station_qui_repond(), "B-FW 1.0");
    // A's link is kept: the station is told nothing, not even a disconnection.
    for (const char* evenement : {"disconnect", "request", "connect"}) {
        EXPECT_TRUE(evenements(A, avant_b, evenement).empty()) << evenement;
    }

    // Back to A: its link is still up, so no new connection is made, and it answers.
    const std::size_t avant_a = marque();
    ASSERT_EQ(connecter(A).texte, "null");
    EXPECT_EQ(station_qui_repond(), "A-FW 1.0");
    EXPECT_TRUE(evenements(A, avant_a, "connect").empty());
    EXPECT_TRUE(evenements(B, avant_b, "disconnect").empty());
}

TEST_F(LiensTest, TwoConnectionsAtOnceToOneStationBothSucceed) {
    const std::size_t avant = marque();
    auto premiere = lancer_connexion(DOUBLE);
    auto seconde = lancer_connexion(DOUBLE);
    const Reponse r1 = QCoro::waitFor(premiere);
    const Reponse r2 = QCoro::waitFor(seconde);
    EXPECT_EQ(r1.texte, "null");
    EXPECT_EQ(r2.texte, "null");

    // One link for both, never dropped; each connection set the clock over it.
    EXPECT_EQ(evenements(DOUBLE, avant, "connect").size(), 1U);
    EXPECT_TRUE(evenements(DOUBLE, avant, "disconnect").empty());
    const auto requetes = evenements(DOUBLE, avant, "request");
    EXPECT_EQ(std::count_if(requetes.begin(), requetes.end(),
                            [](const Json& l) { return l["code"] == 0x15; }),
              2);
    EXPECT_EQ(appeler("cmd_test_bluetooth").texte, "true");
    EXPECT_EQ(station_qui_repond(), "DOUBLE-FW");
}

TEST_F(LiensTest, ConnectionWhileTheSameStationIsStillConnecting) {
    // The page allows it: click the slow station, then another, then the slow one again.
    const std::size_t avant = marque();
    auto premiere = lancer_connexion(LENTE);
    ASSERT_TRUE(attendre_evenement(LENTE, avant, "connect"));  // connecting now
    auto autre = lancer_connexion(B);
    auto seconde = lancer_connexion(LENTE);
    EXPECT_EQ(QCoro::waitFor(premiere).texte, "null");
    EXPECT_EQ(QCoro::waitFor(autre).texte, "null");
    EXPECT_EQ(QCoro::waitFor(seconde).texte, "null");

    // One connection and one discovery served both; discovery reads no value.
    EXPECT_EQ(evenements(LENTE, avant, "connect").size(), 1U);
    EXPECT_TRUE(evenements(LENTE, avant, "read").empty());
    EXPECT_TRUE(evenements(LENTE, avant, "disconnect").empty());
    EXPECT_TRUE(evenements(B, avant, "disconnect").empty());
    EXPECT_EQ(appeler("cmd_test_bluetooth").texte, "true");
}

// Discovery looks only at what the station's characteristics need and reads no value: a service
// or a descriptor that cannot be read, or a link that drops on a read, does not hold the
// connection up.
TEST_F(LiensTest, ReadsThatFailNeverHoldTheConnection) {
    for (const char* station : {VENDEUR, LECTURE_RATEE, COUPE_LECTURE}) {
        SCOPED_TRACE(station);
        const std::size_t avant = marque();
        EXPECT_EQ(connecter(station).texte, "null");
        EXPECT_TRUE(evenements(station, avant, "read").empty());
        EXPECT_TRUE(evenements(station, avant, "disconnect").empty());
        EXPECT_EQ(appeler("cmd_test_bluetooth").texte, "true");  // the slot holds it, it answers
        EXPECT_FALSE(evenements(station, avant, "request").empty());
    }
}

TEST_F(LiensTest, LinkDropWithADisconnectionQueuedBehindTheExchange) {
    ASSERT_EQ(connecter(COUPURE).texte, "null");  // request 1: the clock
    // Request 2 drops the link; the disconnection waits for the exchange, then runs from inside
    // the end of the link's streams and releases the last hold on the link.
    auto statut = lancer("cmd_statut");
    auto deconnexion = lancer("cmd_deconnecter");
    const Reponse rs = QCoro::waitFor(statut);
    const Reponse rd = QCoro::waitFor(deconnexion);
    EXPECT_FALSE(rs.ok);
    EXPECT_TRUE(rs.texte == "Pas de données reçues" ||
                rs.texte == "Timeout : pas de réponse de la borne")
        << rs.texte;
    EXPECT_EQ(rd.texte, "null");
    EXPECT_FALSE(station_dans_emplacement());

    // The central goes on: the station connects again (a new link) and answers.
    ASSERT_EQ(connecter(A).texte, "null");
    EXPECT_EQ(station_qui_repond(), "A-FW 1.0");
}

TEST_F(LiensTest, DisconnectionEndsTheKeptLink) {
    ASSERT_EQ(connecter(B).texte, "null");
    ASSERT_EQ(connecter(A).texte, "null");
    const std::size_t avant = marque();
    EXPECT_EQ(appeler("cmd_deconnecter").texte, "null");
    const auto fins = evenements(A, avant, "disconnect");
    ASSERT_EQ(fins.size(), 1U);
    EXPECT_EQ(fins[0]["reason"], "request");
    // B, kept since it left the slot, is not the user's station any more and is not touched.
    EXPECT_TRUE(evenements(B, avant, "disconnect").empty());

    // A connects anew (a real connection this time) and answers.
    ASSERT_EQ(connecter(A).texte, "null");
    EXPECT_EQ(evenements(A, avant, "connect").size(), 1U);
    EXPECT_EQ(station_qui_repond(), "A-FW 1.0");
}

// A scan whose adapter goes away while it runs (scan_interrompu.json).
TEST(ScanInterrompu, AnErrorWhileScanningIsTheScansFailure) {
    AppState etat;
    Contexte ctx{etat, Liaison{std::make_shared<QtCentral>(), Delais{}}};
    ctx.liaison.delais.scan = std::chrono::milliseconds(1500);
    const Reponse r = QCoro::waitFor(executer_appel(ctx, Appel{"cmd_scanner", Json::object()}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.texte.rfind("Erreur scan : ", 0), 0U) << r.texte;
}

}  // namespace
}  // namespace zelvo
