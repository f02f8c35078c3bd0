// Commands run together share the station through the slot's lock (no overlap, arrival order, no
// lock for scans and connections), judged from the fake central's record, never from durations.
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <map>
#include <string>
#include <vector>

#include "banc.h"
#include "transport.h"

namespace zelvo::test {
namespace {

// Fixture for commands started together. QCoro tasks start as soon as they are created, so several
// executer_appel calls in a row compete for the slot before the test waits on the first.
class Concurrence : public Banc {
  protected:
    void SetUp() override {
        // Answers here come by timer after a few milliseconds or by hand: a long limit keeps
        // a slow machine from turning them into timeouts.
        ctx.liaison.delais.reponse = 5s;
    }
    // The data codes written, in order.
    std::vector<std::uint8_t> codes_ecrits() const {
        std::vector<std::uint8_t> codes;
        // The third byte of a request is its command code. Codes appear in the order of the
        // writes, which shows who got the lock when.
        for (const auto& e : central->ecritures()) codes.push_back(e.at(2));
        return codes;
    }
};

// A station that answers each request according to its command code, after `apres`.
Script par_code(std::chrono::milliseconds apres) {
    // The history script is built once and captured: 3 records served 2 per page, so a full read
    // takes two requests.
    return [apres, historique = station_historique(3, 2, apres)](const Octets& requete) {
        // Each answer carries the request's code plus one, for instance 0x0F answered by 0x10. A
        // code missing from the table gets no answer, and its command then runs into the response
        // limit.
        const std::map<std::uint8_t, Octets> reponses = {
            {0x0F, trame_borne(0x10, donnees_statut_exemple())},
            {0x01, trame_borne(0x02, donnees_version(champ_texte("1.2.3"), champ_texte("HW-A")))},
            {0xF0, trame_borne(0xF1, {0xAA})},
            {0x11, trame_borne(0x12, {0x01})},
            {0x19, trame_borne(0x1A, {0x01})},
            {0x15, trame_borne(0x16, {})},
        };
        // History is handled apart because its answer depends on the page asked for, not on the
        // code alone.
        if (requete.at(2) == 0x17) return historique(requete);
        const auto it = reponses.find(requete.at(2));
        return it == reponses.end() ? std::vector<Envoi>{}
                                    : std::vector<Envoi>{reponse(it->second, apres)};
    };
}

// Compared as text with the answers, so the order of the keys and the form of the numbers count
// too.
const std::string JSON_STATUT =
    R"({"tension":229.8,"courant":3.2,"puissance":7.096,"duree":90.0,"energie":123.45,)"
    R"("temperature":25.0,"etat_charge":1,"cp_state":0,"type_erreur":0,"version":"V1.0"})";
const std::string JSON_VERSION = R"({"version_soft":"1.2.3","version_hard":"HW-A"})";

// Every write happens inside one exchange (between its stream's opening and closing), and no
// exchange opens its stream while another one's is open.
void verifier_sans_chevauchement(const std::vector<Evenement>& journal) {
    // Number of streams open at this point of the journal; it must go 0, 1, 0 for one exchange
    // after another.
    int ouverts = 0;
    std::size_t ecritures = 0;
    for (std::size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE("événement " + std::to_string(i));
        switch (journal[i].op) {
            case Op::activer_notifications:
            case Op::ouvrir_flux:
                // Subscribing is checked as well as opening: it belongs to the exchange and must
                // come before its stream opens, but only the opening raises the count.
                EXPECT_EQ(ouverts, 0) << "un échange commence pendant un autre";
                ouverts += journal[i].op == Op::ouvrir_flux;
                break;
            case Op::ecrire:
                EXPECT_EQ(ouverts, 1);
                ++ecritures;
                break;
            case Op::flux_ferme:
                --ouverts;
                break;
            default:
                break;
        }
    }
    EXPECT_EQ(ouverts, 0);
    // Guards against an empty proof: with fewer than two writes, there would be nothing to
    // overlap.
    EXPECT_GT(ecritures, 1U);
}

Json lire(const Reponse& r) {
    // The text of a failure is not JSON; wrapping it as a JSON string avoids a parse exception
    // that would hide the message.
    return r.ok ? Json::parse(r.texte) : Json(r.texte);
}

TEST_F(Concurrence, TroisLecturesLanceesEnsembleNeSeChevauchentPas) {
    brancher(par_code(3ms));

    auto version = executer_appel(ctx, {"cmd_version"});
    auto statut = executer_appel(ctx, {"cmd_statut"});
    auto historique = executer_appel(ctx, {"cmd_historique"});

    EXPECT_EQ(attendre(version).texte, JSON_VERSION);
    EXPECT_EQ(attendre(statut).texte, JSON_STATUT);
    const Reponse h = attendre(historique);
    EXPECT_EQ(lire(h)["enregistrements_paquet"], 3) << h.texte;
    verifier_sans_chevauchement(central->journal());
    // Four writes for three commands: history asks twice, for records 0 and 1 and then for record
    // 2.
    EXPECT_EQ(codes_ecrits(), (std::vector<std::uint8_t>{0x01, 0x0F, 0x17, 0x17}));
}

TEST_F(Concurrence, UnEchangeSansReponseFinitAvantLaRequeteSuivante) {
    // This test needs a real timeout, so the fixture's 5 s limit gives way to the short one.
    ctx.liaison.delais.reponse = DELAIS_COURTS.reponse;
    // Answers go by rank and not by code: the first request gets none, the second a status, the
    // third a version. A request out of turn would receive an answer meant for another command.
    brancher(sequence(
        {{},
         {reponse(trame_borne(0x10, donnees_statut_exemple()), 1ms)},
         {reponse(trame_borne(0x02, donnees_version(champ_texte("1"), champ_texte("2"))))}}));

    auto premier = executer_appel(ctx, {"cmd_statut"});
    auto deuxieme = executer_appel(ctx, {"cmd_statut"});
    auto troisieme = executer_appel(ctx, {"cmd_version"});

    EXPECT_EQ(attendre(premier).texte, "Timeout : pas de réponse de la borne");
    EXPECT_EQ(attendre(deuxieme).texte, JSON_STATUT);
    EXPECT_EQ(attendre(troisieme).texte, R"({"version_soft":"1","version_hard":"2"})");
    verifier_sans_chevauchement(central->journal());
}

TEST_F(Concurrence, LeVerrouVaAuxAttentesDansLOrdreDArrivee) {
    auto borne = brancher(par_code(2ms));
    const std::vector<std::string> noms = {"cmd_statut",         "cmd_version",
                                           "cmd_test_bluetooth", "cmd_demarrer_charge",
                                           "cmd_sync_heure",     "cmd_charge_forcee"};
    std::vector<QCoro::Task<Reponse>> taches;
    for (const auto& nom : noms) taches.push_back(executer_appel(ctx, {nom}));
    // The first command took the lock while its task was being created, so five of the six are
    // waiting.
    EXPECT_EQ(etat.connexion->en_attente(), noms.size() - 1);

    // Waiting on one task runs the event loop, which lets the others advance too; the order of
    // this loop does not decide the order of the writes.
    for (auto& t : taches) EXPECT_TRUE(attendre(t).ok);

    // The codes follow the list of names one for one. They are not in numeric order, so a queue
    // sorted by code would not pass.
    EXPECT_EQ(codes_ecrits(), (std::vector<std::uint8_t>{0x0F, 0x01, 0xF0, 0x11, 0x15, 0x19}));
    verifier_sans_chevauchement(central->journal());
}

TEST_F(Concurrence, UnStatutEntreDeuxPagesDHistorique) {
    brancher(par_code(3ms));

    auto historique = executer_appel(ctx, {"cmd_historique"});
    auto statut = executer_appel(ctx, {"cmd_statut"});

    const Reponse h = attendre(historique);
    EXPECT_EQ(attendre(statut).texte, JSON_STATUT);
    // History gives the lock back between its pages, and the status already queued goes before the
    // second page.
    EXPECT_EQ(codes_ecrits(), (std::vector<std::uint8_t>{0x17, 0x0F, 0x17}));
    EXPECT_EQ(central->ecritures()[2].at(3), 2);  // the second page starts where the first ended
    const Json j = lire(h);
    EXPECT_EQ(j["total_enregistrements"], 3);
    ASSERT_EQ(j["entrees"].size(), 3U);
    // The indexes 0, 1, 2 show that the two pages were joined without a gap or a repeat despite
    // the status in between.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(j["entrees"][i]["index"], i);
}

TEST_F(Concurrence, UnScanPendantQuUnEchangeAttend) {
    // A silent station keeps the status exchange, and so the lock, open until the test sends the
    // answer by hand.
    auto borne = brancher(silence());
    central->ajouter({.adresse = ADRESSE_B, .proprietes = ProprietesAnnonce{"ZARO-2", -50}});

    auto statut = executer_appel(ctx, {"cmd_statut"});
    // If the lock were not held here, the scan below would prove nothing.
    ASSERT_TRUE(etat.connexion->pris());
    const Reponse scan = attendre(executer_appel(ctx, {"cmd_scanner"}));

    EXPECT_TRUE(scan.ok);
    EXPECT_NE(scan.texte.find("ZARO-2"), std::string::npos);
    EXPECT_TRUE(etat.connexion->pris());  // the status read still waits for its answer
    borne->envoyer(reponse(trame_borne(0x10, donnees_statut_exemple())));
    EXPECT_EQ(attendre(statut).texte, JSON_STATUT);
    EXPECT_LT(central->position(Op::ecrire), central->position(Op::demarrer_scan));
    // The scan had listed the stations before the answer arrived, so it did not wait for the
    // exchange to end.
    EXPECT_LT(central->position(Op::peripheriques), central->position(Op::notification));
}

TEST_F(Concurrence, UneConnexionNeVerrouillePasPendantSonScan) {
    auto ancienne = brancher(silence(), {.adresse = ADRESSE_B});
    // Answers at once, since the connection ends with a clock request to this station.
    auto nouvelle = central->ajouter({.adresse = ADRESSE_A, .script = par_code(0ms)});

    auto statut = executer_appel(ctx, {"cmd_statut"});
    auto connexion = executer_appel(ctx, {"cmd_connecter", Json{{"borneId", "0A:1B:2C:3D:4E:5F"}}});
    // Connected and discovered while the exchange holds the lock; storing waits for it.
    while (central->evenements(Op::decouvrir_services).empty())
        QCoro::waitFor(QCoro::sleepFor(5ms));
    // The slot still belongs to the status read of the old station; the connection is the one
    // waiter.
    EXPECT_FALSE(connexion.isReady());
    EXPECT_EQ(etat.connexion->en_attente(), 1U);

    ancienne->envoyer(reponse(trame_borne(0x10, donnees_statut_exemple())));
    EXPECT_EQ(attendre(statut).texte, JSON_STATUT);
    EXPECT_EQ(attendre(connexion).texte, "null");
    EXPECT_EQ(station_du_slot(), nouvelle);
    const auto ecritures = central->evenements(Op::ecrire);
    // One write per station: the status to the old one, then the clock to the new one.
    ASSERT_EQ(ecritures.size(), 2U);
    EXPECT_EQ(ecritures[1].adresse, "0A:1B:2C:3D:4E:5F");  // the clock request
    EXPECT_TRUE(trace.contient("✅ Heure synchronisée automatiquement"));
}

// The link gone, the central fails each subscription (after a while: its own limit, or the news
// of the loss). The reads queued behind one another each end with its text, one after the other,
// none writes; leaving succeeds, and the same station connects again.
TEST_F(Concurrence, UnLienPerduFaitEchouerChaqueLectureEtLaBorneSeReconnecte) {
    auto borne = brancher(par_code(0ms));
    // The wait makes each subscription suspend with the lock held, so the next reads really queue
    // behind it.
    central->faire_durer(Op::activer_notifications, 5ms);
    central->faire_echouer(Op::activer_notifications, "la borne n'est plus connectée");

    auto statut = executer_appel(ctx, {"cmd_statut"});
    auto version = executer_appel(ctx, {"cmd_version"});
    auto historique = executer_appel(ctx, {"cmd_historique"});
    // Pointers, because tasks can be moved but not copied into a list.
    for (auto* t : {&statut, &version, &historique}) {
        EXPECT_EQ(attendre(*t).texte, "Erreur subscribe : la borne n'est plus connectée");
    }
    // One attempt per read: history gives up at its first page, and a failed read does not cancel
    // those behind it.
    EXPECT_EQ(central->evenements(Op::activer_notifications).size(), 3U);
    EXPECT_TRUE(central->ecritures().empty());
    EXPECT_FALSE(etat.connexion->pris());

    EXPECT_EQ(appeler("cmd_deconnecter").texte, "null");
    EXPECT_EQ(station_du_slot(), nullptr);
    // Only the failure is lifted; subscriptions still take 5 ms.
    central->retablir(Op::activer_notifications);
    EXPECT_EQ(appeler("cmd_connecter", {{"borneId", "0A:1B:2C:3D:4E:5F"}}).texte, "null");
    EXPECT_EQ(station_du_slot(), borne);
    EXPECT_EQ(appeler("cmd_statut").texte, JSON_STATUT);
}

TEST_F(Concurrence, UneDeconnexionAttendLaFinDeLEchange) {
    auto borne = brancher(silence());
    auto statut = executer_appel(ctx, {"cmd_statut"});
    auto deconnexion = executer_appel(ctx, {"cmd_deconnecter"});
    // No duration is set for this operation, so an empty list means the disconnection has not
    // reached the station, not that it is still under way.
    EXPECT_TRUE(central->evenements(Op::deconnecter).empty());

    borne->envoyer(reponse(trame_borne(0x10, donnees_statut_exemple())));

    EXPECT_EQ(attendre(statut).texte, JSON_STATUT);
    EXPECT_EQ(attendre(deconnexion).texte, "null");
    // The status exchange had dropped its stream before the station was asked to disconnect.
    EXPECT_LT(central->position(Op::flux_ferme), central->position(Op::deconnecter));
    EXPECT_EQ(station_du_slot(), nullptr);
}

}  // namespace
}  // namespace zelvo::test
