// The command bridge's native side: names, argument readers, the responder, and the dispatcher
// that hands calls to the station thread.
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <string>
#include <vector>

#include "banc.h"

namespace zelvo::test {
namespace {

// Follows a command call from its name and arguments to the text handed back. The Pont tests run
// commands directly on the test's thread; the RegistreEtFil tests go through a Registre, which
// posts the call to a second thread and gives the result to a responder there. Where an answer is
// expected they wait for it on a semaphore, and they empty the second thread's queue so that a
// late or repeated effect shows before the checks.
class Pont : public Banc {};

const std::string TEXTE_STATUT =
    R"({"tension":229.8,"courant":3.2,"puissance":7.096,"duree":90.0,"energie":123.45,)"
    R"("temperature":25.0,"etat_charge":1,"cp_state":0,"type_erreur":0,"version":"V1.0"})";

TEST_F(Pont, NomsExacts) {
    for (const auto nom : NOMS_COMMANDES) EXPECT_TRUE(commande_connue(nom)) << nom;
    for (const char* nom :
         {"cmd_Statut", "cmd_statu", "cmd_statutx", "CMD_STATUT", " cmd_statut", "", "statut"}) {
        SCOPED_TRACE(nom);
        EXPECT_FALSE(commande_connue(nom));
        EXPECT_EQ(texte_commande_inconnue(nom), "Command " + std::string(nom) + " not found");
    }
    // The length of 11 keeps the zero byte after the ten characters of the name. A comparison that
    // stopped at that byte would accept it.
    EXPECT_FALSE(commande_connue(std::string("cmd_statut\0", 11)));
    EXPECT_EQ(texte_commande_inconnue("cmd_Statut"), "Command cmd_Statut not found");
}

struct CasArguments {
    const char* nom;
    std::variant<Json, Octets> charge;
    std::string texte;
};

// Provokes the same reading error to get the JSON library's own message, so the expected texts
// need not copy it. A string raises no error and gives a text that no case expects.
std::string detail_du_lecteur(const Json& valeur) {
    try {
        (void)valeur.get<std::string>();
    } catch (const Json::type_error& e) {
        return e.what();
    }
    return "aucune erreur";
}

TEST_F(Pont, ArgumentsDeCmdConnecter) {
    central->ajouter({.adresse = ADRESSE_A});
    const std::string entete = "invalid args `borneId` for command `cmd_connecter`: ";
    // A key that is there with the wrong type, null included, gives the reader's message; only an
    // absent key counts as missing. An array has no keys, so the address inside it changes
    // nothing.
    const std::vector<CasArguments> cas = {
        {"objet vide", Json::object(),
         entete + "command cmd_connecter missing required key borneId"},
        {"clé voisine", Json{{"borneid", "0A:1B:2C:3D:4E:5F"}},
         entete + "command cmd_connecter missing required key borneId"},
        {"pas un objet", Json::array({"0A:1B:2C:3D:4E:5F"}),
         entete + "command cmd_connecter missing required key borneId"},
        {"nombre", Json{{"borneId", 12}}, entete + detail_du_lecteur(Json(12))},
        {"null", Json{{"borneId", nullptr}}, entete + detail_du_lecteur(Json(nullptr))},
        {"octets", Octets{0x01, 0x02},
         entete + "command cmd_connecter expected a value for key borneId but the IPC call used a "
                  "bytes payload"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const Reponse r = attendre(executer_appel(ctx, Appel{"cmd_connecter", c.charge}));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.texte, c.texte);
    }
    // The cases above would agree with whatever message the library gave; this pins its wording
    // once.
    EXPECT_EQ(detail_du_lecteur(Json(12)),
              "[json.exception.type_error.302] type must be string, but is number");
    // the body never ran: no scan, the slot untouched
    EXPECT_TRUE(central->journal().empty());
    EXPECT_EQ(station_du_slot(), nullptr);
    EXPECT_FALSE(etat.connexion->pris());
}

TEST_F(Pont, ClesEnTropAcceptees) {
    brancher(repondre_toujours(trame_borne(0x10, donnees_statut_exemple())));
    // A number under borneId is refused by cmd_connecter but ignored here, because cmd_statut
    // needs no arguments.
    const Reponse r = appeler("cmd_statut", {{"borneId", 3}, {"autre", {1, 2}}});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.texte, TEXTE_STATUT);
}

TEST_F(Pont, NomDeStationQuiNEstPasDeLUtf8) {
    // The byte 0xFF never occurs in UTF-8. It comes out as U+FFFD, the bytes EF BF BD, while the
    // quote is escaped and the angle brackets stay.
    central->ajouter({.adresse = ADRESSE_A, .proprietes = ProprietesAnnonce{"BLE\xFF\"<b>", -1}});
    const Reponse r = appeler("cmd_scanner");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.texte,
              "[{\"id\":\"0A:1B:2C:3D:4E:5F\",\"nom\":\"BLE\xEF\xBF\xBD\\\"<b>\",\"rssi\":-1}]");
}

// The dispatcher on the window's thread, the commands on a station thread of their own.
class RegistreEtFil : public Banc {
  protected:
    void SetUp() override {
        fil_.start();
        station_.moveToThread(&fil_);
    }
    void TearDown() override {
        fil_.quit();
        // The thread must have ended before the members are destroyed: destroying a running
        // QThread aborts the program.
        fil_.wait();
    }
    // Returns once everything posted to the station thread so far has run.
    void vider_file() {
        QSemaphore passe;
        // Queued calls to one object run in the order posted, so the release comes after
        // everything earlier. The acquire below also keeps the local semaphore alive until then.
        QMetaObject::invokeMethod(
            &station_, [&passe] { passe.release(); }, Qt::QueuedConnection);
        passe.acquire();
    }

    QThread fil_;
    QObject station_;
};

TEST_F(RegistreEtFil, LeRepondeurEstAppeleUneFoisSurLeFilDeLaStation) {
    brancher(repondre_toujours(trame_borne(0x10, donnees_statut_exemple())));
    Registre registre(ctx, &station_);
    std::atomic<int> appels = 0;
    // Needs no atomic: it is written before the release and read after the acquire.
    QThread* fil_du_repondeur = nullptr;
    Reponse recue;
    QSemaphore fait;

    const bool pris = registre.dispatch({"cmd_statut"}, [&](Reponse r) {
        fil_du_repondeur = QThread::currentThread();
        recue = std::move(r);
        ++appels;
        fait.release();
    });

    ASSERT_TRUE(pris);
    fait.acquire();
    vider_file();
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(fil_du_repondeur, &fil_);
    EXPECT_TRUE(recue.ok);
    EXPECT_EQ(recue.texte, TEXTE_STATUT);
}

// The call's trace goes to standard output after its answer, whole: what the command traced.
TEST_F(RegistreEtFil, LaTraceDUnAppelSortApresSaReponse) {
    brancher(repondre_toujours(trame_borne(0x10, donnees_statut_exemple())));
    ASSERT_TRUE(appeler("cmd_statut").ok);
    const std::string lignes = texte_lignes(trace.lignes());
    ASSERT_FALSE(lignes.empty());

    Registre registre(ctx, &station_);
    // The starting "?" tells a responder that saw no output from one that never stored anything.
    std::string ecrit_au_repondeur = "?", ecrit_ensuite;
    {
        SortieStandardCapturee sortie;
        QSemaphore fait;
        ASSERT_TRUE(registre.dispatch({"cmd_statut"}, [&](Reponse) {
            ecrit_au_repondeur = sortie.texte();
            fait.release();
        }));
        fait.acquire();
        // The trace follows the answer, so waiting for the semaphore alone could read the output
        // too early.
        vider_file();
        ecrit_ensuite = sortie.texte();
    }
    EXPECT_EQ(ecrit_au_repondeur, "");
    EXPECT_EQ(ecrit_ensuite, lignes);
}

TEST_F(RegistreEtFil, NomInconnuRienNeTourne) {
    brancher(repondre_toujours(trame_borne(0x10, donnees_statut_exemple())));
    Registre registre(ctx, &station_);
    std::atomic<int> appels = 0;
    for (const char* nom : {"cmd_Statut", "cmd_statu", "cmd_statutx"}) {
        EXPECT_FALSE(registre.dispatch({nom}, [&](Reponse) { ++appels; }));
    }
    vider_file();
    EXPECT_EQ(appels, 0);
    EXPECT_TRUE(central->journal().empty());
    EXPECT_TRUE(trace.lignes().empty());
}

TEST_F(RegistreEtFil, ArgumentManquantRepondUneFois) {
    Registre registre(ctx, &station_);
    std::atomic<int> appels = 0;
    Reponse recue;
    QSemaphore fait;
    // The name is known, so dispatch accepts the call; the missing argument is reported through
    // the responder.
    ASSERT_TRUE(registre.dispatch({"cmd_connecter", Json::object()}, [&](Reponse r) {
        recue = std::move(r);
        ++appels;
        fait.release();
    }));
    fait.acquire();
    vider_file();
    EXPECT_EQ(appels, 1);
    EXPECT_FALSE(recue.ok);
    EXPECT_EQ(recue.texte,
              "invalid args `borneId` for command `cmd_connecter`: command cmd_connecter missing "
              "required key "
              "borneId");
    EXPECT_TRUE(central->journal().empty());
}

}  // namespace
}  // namespace zelvo::test
