// Every command through the Qt Bluetooth central, against the simulated stations.
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <algorithm>

#include "qt_central.h"
#include "registre.h"
#include "simulateur.h"
#include "trace.h"

namespace zelvo {
namespace {

using test::Json;

// The addresses are matched as written, in upper case: ConnectionFailures gives this one in lower
// case and expects "Borne non trouvée".
constexpr const char* DALVEK = "0A:1B:2C:3D:4E:5F";
constexpr const char* ZARO = "0A:1B:2C:3D:4E:60";
// This station accepts the connection and the link test but leaves the status request unanswered.
constexpr const char* MUETTE = "0A:1B:2C:3D:4E:61";
constexpr const char* COUPURE = "0A:1B:2C:3D:4E:62";
constexpr const char* REFUS = "0A:1B:2C:3D:4E:63";

// One application state and one central for the whole run, as in the product.
class QtCentralTest : public testing::Test {
  protected:
    // State and central outlive each test, so a station connected by one test can still be in the
    // slot when the next begins. Tests that need a station therefore call connecter() themselves
    // and do not rely on the order they run in.
    static void SetUpTestSuite() {
        etat_ = new AppState;
        central_ = std::make_shared<QtCentral>();
        definir_sortie_trace([](std::string_view) {});
    }
    static void TearDownTestSuite() {
        delete etat_;
        central_.reset();
        definir_sortie_trace({});
    }

    // The scans are shortened: the simulated peripherals advertise from the start.
    static Contexte contexte() {
        return Contexte{*etat_, Liaison{central_, Delais{std::chrono::milliseconds(1500),
                                                         std::chrono::milliseconds(1500),
                                                         std::chrono::milliseconds(2000)}}};
    }

    // Runs one command to its end, turning the Qt event loop while the coroutine waits. A command
    // that fails comes back as a Reponse with ok false and the message in texte, so callers check
    // both.
    static Reponse appeler(const std::string& nom, Json args = Json::object()) {
        return QCoro::waitFor(executer_appel(contexte(), Appel{nom, std::move(args)}));
    }

    // A command with nothing to return answers the JSON text "null". The ASSERT macros need a void
    // function, and they leave only this helper: the calling test goes on after a failure here.
    static void connecter(const char* adresse) {
        const Reponse r = appeler("cmd_connecter", {{"borneId", adresse}});
        ASSERT_TRUE(r.ok) << r.texte;
        ASSERT_EQ(r.texte, "null");
    }

    static bool station_dans_emplacement() {
        // The slot comes in as a parameter, not a capture: a coroutine keeps its parameters in its
        // own frame, while captures stay in the lambda object.
        auto tache = [](std::shared_ptr<EmplacementConnexion> c) -> QCoro::Task<bool> {
            auto garde = co_await c->prendre();
            co_return garde->has_value();
        };
        return QCoro::waitFor(tache(etat_->connexion));
    }

    // depuis is a position in the whole journal, not among the lines of this address. The journal
    // keeps growing from test to test, so a test notes journal().size() before it acts and passes
    // it here to see only its own events.
    static std::vector<Json> evenements(const std::string& adresse, std::size_t depuis = 0) {
        auto tout = test::journal();
        std::vector<Json> retenus;
        for (std::size_t i = depuis; i < tout.size(); ++i) {
            const Json& l = tout[i];
            if (l.value("address", "") == adresse) retenus.push_back(l);
        }
        return retenus;
    }

    static inline AppState* etat_ = nullptr;
    static inline std::shared_ptr<Central> central_;
};

TEST_F(QtCentralTest, ScanListsTheStationsOnlyWithTheirSignal) {
    const Reponse r = appeler("cmd_scanner");
    ASSERT_TRUE(r.ok) << r.texte;
    const Json bornes = Json::parse(r.texte);
    std::map<std::string, Json> par_id;
    for (const auto& b : bornes) par_id[b["id"]] = b;

    // Checked before the lookups below, because operator[] on the map adds an empty entry for an
    // id that is absent. Such an entry dumps as "null" and fails its comparison.
    EXPECT_EQ(par_id.size(), 6U) << r.texte;
    // Compared as text, so the strength must be an integer, and a strength that is unknown must
    // appear as an explicit null instead of a missing key.
    EXPECT_EQ(par_id[DALVEK].dump(),
              R"({"id":"0A:1B:2C:3D:4E:5F","nom":"Zelvo DALVEK-01","rssi":-58})");
    EXPECT_EQ(par_id[ZARO].dump(), R"({"id":"0A:1B:2C:3D:4E:60","nom":"ZARO-Garage","rssi":null})");
    // 127 is what BlueZ reports when its controller measured no strength.
    EXPECT_EQ(par_id["0A:1B:2C:3D:4E:64"].dump(),
              R"({"id":"0A:1B:2C:3D:4E:64","nom":"BLE-SansForce","rssi":null})");
    EXPECT_TRUE(par_id.contains(MUETTE));
    EXPECT_FALSE(par_id.contains("5C:F3:70:11:22:33"));  // "Casque BT"
    EXPECT_FALSE(par_id.contains("7E:11:22:33:44:55"));  // no name
}

TEST_F(QtCentralTest, ConnectSetsTheStationClockToLocalTime) {
    const std::size_t avant = test::journal().size();
    // Taken before connecting, so the difference measured below includes the time the connection
    // takes.
    const QDateTime maintenant = QDateTime::currentDateTime();
    connecter(DALVEK);

    auto lignes = evenements(DALVEK, avant);
    auto horloge = std::find_if(lignes.begin(), lignes.end(), [](const Json& l) {
        // The event is tested first because "code" is read only from request lines: on a const
        // Json, operator[] requires the key to exist.
        return l["event"] == "request" && l["code"] == 0x15;
    });
    ASSERT_NE(horloge, lignes.end());
    const QDateTime recue = QDateTime::fromString(
        QString::fromStdString((*horloge)["clock"].get<std::string>()), "yyyy-MM-dd HH:mm:ss");
    // A text that does not fit the format gives an invalid date, which must stop the test before
    // secsTo is used. A clock two seconds after the call gives -2, hence the absolute value.
    ASSERT_TRUE(recue.isValid());
    // The stamp is the local wall clock, whole seconds, no zone: within a minute of the call.
    EXPECT_LE(std::abs(recue.secsTo(maintenant)), 60) << (*horloge)["clock"];
    EXPECT_TRUE(station_dans_emplacement());
}

TEST_F(QtCentralTest, ReadsEqualWhatTheStationServes) {
    connecter(DALVEK);
    const Json& servi = test::attendu(DALVEK);
    for (const auto& [commande, cle] :
         {std::pair{"cmd_statut", "statut"}, std::pair{"cmd_version", "version"},
          std::pair{"cmd_historique", "historique"}}) {
        SCOPED_TRACE(commande);
        const Reponse r = appeler(commande);
        ASSERT_TRUE(r.ok) << r.texte;
        EXPECT_EQ(Json::parse(r.texte), servi[cle]);
    }
}

TEST_F(QtCentralTest, ThreeReadsStartedTogetherNeverOverlap) {
    connecter(ZARO);  // five entries per history page: several pages
    const std::size_t avant = test::journal().size();
    // A QCoro task starts running when it is called, so all three commands are under way before
    // the first waitFor. That wait turns the event loop for the others too, and a task already
    // finished then returns its result at once.
    auto version = executer_appel(contexte(), Appel{"cmd_version"});
    auto statut = executer_appel(contexte(), Appel{"cmd_statut"});
    auto historique = executer_appel(contexte(), Appel{"cmd_historique"});
    const Reponse rv = QCoro::waitFor(version);
    const Reponse rs = QCoro::waitFor(statut);
    const Reponse rh = QCoro::waitFor(historique);
    const Json& servi = test::attendu(ZARO);
    ASSERT_TRUE(rv.ok && rs.ok && rh.ok) << rv.texte << rs.texte << rh.texte;
    EXPECT_EQ(Json::parse(rv.texte), servi["version"]);
    EXPECT_EQ(Json::parse(rs.texte), servi["statut"]);
    EXPECT_EQ(Json::parse(rh.texte), servi["historique"]);

    // Every request is answered before the next one is written.
    std::string suite;
    // Requests become R and answers A, other events being left out. Exchanges in turn read
    // "RARARA"; two requests written before an answer would read "RRAA" and be caught by the
    // search for "RR".
    for (const Json& l : evenements(ZARO, avant)) {
        if (l["event"] == "request") suite += 'R';
        if (l["event"] == "notify") suite += 'A';
    }
    // At least five exchanges: one for the version, one for the status and three or more for the
    // history pages. Without this floor, an empty journal would pass the search below.
    EXPECT_GE(suite.size(), 2U * 5);
    EXPECT_EQ(suite.find("RR"), std::string::npos) << suite;
}

TEST_F(QtCentralTest, ControlCommandsAndLinkTest) {
    connecter(DALVEK);
    for (const char* commande :
         {"cmd_test_bluetooth", "cmd_sync_heure", "cmd_demarrer_charge", "cmd_charge_forcee"}) {
        SCOPED_TRACE(commande);
        const Reponse r = appeler(commande);
        EXPECT_TRUE(r.ok) << r.texte;
        // ok alone is not enough: a station that refuses a request can still give ok with the text
        // "false".
        EXPECT_EQ(r.texte, "true");
    }
}

TEST_F(QtCentralTest, DisconnectEmptiesTheSlotAndTellsTheStation) {
    connecter(DALVEK);
    // Marks the journal after connecting, so that a disconnection logged earlier cannot satisfy
    // the check below.
    const std::size_t avant = test::journal().size();
    const Reponse r = appeler("cmd_deconnecter");
    ASSERT_TRUE(r.ok) << r.texte;
    EXPECT_EQ(r.texte, "null");
    EXPECT_FALSE(station_dans_emplacement());
    auto lignes = evenements(DALVEK, avant);
    EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(), [](const Json& l) {
        return l["event"] == "disconnect" && l["reason"] == "request";
    }));
    // With the slot empty, the command answers with its own message instead of waiting for a
    // station.
    const Reponse apres = appeler("cmd_statut");
    EXPECT_EQ(apres.texte, "Aucune borne connectée");
}

TEST_F(QtCentralTest, ConnectionFailures) {
    struct Cas {
        const char* id;
        const char* debut_attendu;
    };
    for (const Cas& cas :
         {Cas{"0A:1B:2C:3D:4E:99", "Borne non trouvée"},
          Cas{"0a:1b:2c:3d:4e:5f", "Borne non trouvée"}, Cas{REFUS, "Erreur connexion : "}}) {
        SCOPED_TRACE(cas.id);
        const Reponse r = appeler("cmd_connecter", {{"borneId", cas.id}});
        EXPECT_FALSE(r.ok);
        // rfind from position 0 matches only at the start, so the refusal may end with any detail
        // after "Erreur connexion : ".
        EXPECT_EQ(r.texte.rfind(cas.debut_attendu, 0), 0U) << r.texte;
    }
}

TEST_F(QtCentralTest, StationThatDoesNotAnswerTimesOut) {
    connecter(MUETTE);
    const Reponse r = appeler("cmd_statut");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.texte, "Timeout : pas de réponse de la borne");
    // The link itself is fine: the next command goes through.
    EXPECT_EQ(appeler("cmd_test_bluetooth").texte, "true");
}

TEST_F(QtCentralTest, LinkDropInTheMiddleOfTheHistoryKeepsTheStation) {
    connecter(COUPURE);  // request 1 is the clock; the link drops at request 3, the second page
    const Reponse r = appeler("cmd_historique");
    EXPECT_FALSE(r.ok);
    // Either message is accepted. What matters is that the pages received before the drop are not
    // returned as a complete history.
    EXPECT_TRUE(r.texte == "Pas de données reçues" ||
                r.texte == "Timeout : pas de réponse de la borne")
        << r.texte;
    EXPECT_TRUE(station_dans_emplacement());
    // The slot does not follow the link: the next exchange fails at one of its own steps.
    const Reponse ensuite = appeler("cmd_statut");
    // Only a failure with some message is required, since the step that fails is not fixed.
    EXPECT_FALSE(ensuite.ok);
    EXPECT_FALSE(ensuite.texte.empty());
}

}  // namespace
}  // namespace zelvo
