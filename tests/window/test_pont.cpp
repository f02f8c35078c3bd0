// The bridge as the page sees it: window.invoke(name, args) resolves with the command's JSON
// or rejects with its text, through the real page, channel and station thread.
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>

#include "banc.h"

namespace zelvo::essai {
namespace {

// The expected answer is compared whole, so a row fixes both whether the call succeeds and the
// exact text it gives back.
struct Cas {
    const char* nom;
    const char* args;  // JavaScript expression, empty for none
    Reponse attendu;
};

// In the order of a session: find, connect, read, act, leave. Results as the page holds them
// (JSON.stringify writes 16.0 as 16).
TEST(Pont, ChaqueCommandeFaitLAllerRetour) {
    Banc& banc = Banc::instance();
    // The rows form one session and depend on each other: cmd_statut succeeds after cmd_connecter,
    // and the same command in the last row is rejected because cmd_deconnecter ran just before.
    // The argument {ignoree: 1} shows that a key the command does not use is no error.
    const Cas cas[] = {
        {"cmd_scanner",
         "",
         {true, R"([{"id":"0A:1B:2C:3D:4E:5F","nom":"DALVEK-ZZ-01","rssi":-60}])"}},
        {"cmd_connecter", "{borneId: '0A:1B:2C:3D:4E:5F'}", {true, "null"}},
        {"cmd_statut",
         "{ignoree: 1}",
         {true,
          R"({"tension":229.8,"courant":16,"puissance":3.68,"duree":90,"energie":12.34,)"
          R"("temperature":25,"etat_charge":1,"cp_state":1,"type_erreur":0,"version":"V1.0"})"}},
        {"cmd_version", "", {true, R"({"version_soft":"ZZ-FW-2.4.1","version_hard":"ZZ-HW-B"})"}},
        {"cmd_historique",
         "",
         {true, R"({"total_enregistrements":1,"enregistrements_paquet":1,"entrees":[{"index":1,)"
                R"("debut":"2025-03-05 14:30:00","fin":"2025-03-05 16:45:00","energie":12.3}]})"}},
        {"cmd_sync_heure", "", {true, "true"}},
        {"cmd_demarrer_charge", "", {true, "true"}},
        {"cmd_charge_forcee", "", {true, "true"}},
        {"cmd_test_bluetooth", "", {true, "true"}},
        {"cmd_deconnecter", "", {true, "null"}},
        {"cmd_statut", "", {false, "Aucune borne connectée"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A mismatch is recorded without ending the loop, so cmd_deconnecter is still called after
        // a failed row and the shared bench is not left connected for the next test.
        EXPECT_EQ(banc.appeler(c.nom, c.args), c.attendu);
    }
}

TEST(Pont, UnNomQuiNEstPasUneCommandeEstRejete) {
    Banc& banc = Banc::instance();
    // Near misses of cmd_statut: another case, one letter less, one more, a trailing space, and
    // the empty name. A lookup that trimmed, folded case or matched prefixes would let one of them
    // through.
    for (const char* nom :
         {"cmd_Statut", "cmd_statu", "cmd_statutx", "CMD_STATUT", "", "cmd_statut "}) {
        SCOPED_TRACE(nom);
        // The name comes back in the text exactly as it was sent; the empty one therefore leaves
        // two spaces between "Command" and "not found".
        EXPECT_EQ(banc.appeler(nom),
                  (Reponse{false, "Command " + std::string(nom) + " not found"}));
    }
}

TEST(Pont, LArgumentBorneIdEstVerifieAvantLaCommande) {
    Banc& banc = Banc::instance();
    const std::string entete = "invalid args `borneId` for command `cmd_connecter`: ";
    const Cas cas[] = {
        {"cmd_connecter",
         "{}",
         {false, entete + "command cmd_connecter missing required key borneId"}},
        {"cmd_connecter",
         "",
         {false, entete + "command cmd_connecter missing required key borneId"}},
        {"cmd_connecter",
         "{borneId: 5}",
         {false, entete + "[json.exception.type_error.302] type must be string, but is number"}},
        {"cmd_connecter",
         "new Uint8Array([1, 2])",
         {false,
          entete + "command cmd_connecter expected a value for key borneId but the IPC call used a "
                   "bytes payload"}},
    };
    // The refusal text alone would not prove that the command was skipped; an unchanged count over
    // the whole loop does.
    const std::size_t appels_avant = banc.fils_central().size();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(banc.appeler(c.nom, c.args), c.attendu);
    }
    EXPECT_EQ(banc.fils_central().size(), appels_avant)
        << "the command ran despite its argument error";
}

TEST(Pont, LesOperationsDeLaFenetreSontLimiteesALaLecture) {
    Banc& banc = Banc::instance();
    // The two reads answer with JSON, so the title arrives with its quotes. The other calls are
    // refused by name, whether their arguments are plausible, as for set_title, or empty.
    const Cas cas[] = {
        {"plugin:window|title", "", {true, R"("Zelvo Zoza rapport")"}},
        {"plugin:window|inner_size", "", {true, R"({"width":800,"height":600})"}},
        {"plugin:window|set_title",
         "{title: 'autre'}",
         {false, "Command plugin:window|set_title not allowed by ACL"}},
        {"plugin:window|close", "", {false, "Command plugin:window|close not allowed by ACL"}},
        {"plugin:window|set_size",
         "{}",
         {false, "Command plugin:window|set_size not allowed by ACL"}},
        {"plugin:webview|create_webview_window",
         "{}",
         {false, "Command plugin:webview|create_webview_window not allowed by ACL"}},
        {"plugin:shell|execute", "{}", {false, "Command plugin:shell|execute not allowed by ACL"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(banc.appeler(c.nom, c.args), c.attendu);
    }
    // A refusal could still be sent after the change was made, so the window's own title is read
    // to see that set_title had no effect.
    EXPECT_EQ(banc.fenetre().windowTitle(), QStringLiteral("Zelvo Zoza rapport"));
}

// While the station thread is held, a command waits but the window keeps answering: the
// command runs there, not on the window's thread.
TEST(Pont, AucuneCommandeNeTourneSurLeFilDeLaFenetre) {
    Banc& banc = Banc::instance();
    QSemaphore entree;
    QSemaphore sortie;
    // The lambda is queued to the station thread and holds both semaphores by reference, so they
    // must outlive it. The checks before sortie.release() are therefore EXPECT: an ASSERT would
    // leave the test while that thread still waits on a destroyed semaphore.
    QMetaObject::invokeMethod(banc.application().fil_station().contexte(), [&] {
        entree.release();
        sortie.acquire();  // the station thread is held here until the test lets it go
    });
    // Returns once the lambda is running, so everything from here to sortie.release() happens with
    // the station thread blocked.
    entree.acquire();

    const std::size_t appels_avant = banc.fils_central().size();
    // lancer gives back a number for reponse() without waiting; appeler would wait for an answer
    // that cannot come before the release below.
    const int scan = banc.lancer(QStringLiteral("cmd_scanner"));
    // Asked after the scan and answered before it: the window's thread is not waiting behind the
    // station's.
    EXPECT_EQ(banc.appeler(QStringLiteral("plugin:window|title")),
              (Reponse{true, R"("Zelvo Zoza rapport")"}));
    EXPECT_FALSE(banc.reponse(scan).has_value())
        << "the command answered while its thread was held";
    EXPECT_EQ(banc.fils_central().size(), appels_avant);

    sortie.release();
    std::optional<Reponse> r;
    // The condition also stores the answer in r, which is read after the wait.
    ASSERT_TRUE(attendre([&] { return (r = banc.reponse(scan)).has_value(); }));
    EXPECT_TRUE(r->ok) << r->texte;

    const auto fils = banc.fils_central();
    // An empty list would let the loop below pass without checking a single thread.
    ASSERT_FALSE(fils.empty());
    for (QThread* fil : fils) {
        EXPECT_EQ(fil, banc.application().fil_station().thread());
        EXPECT_NE(fil, QThread::currentThread());
    }
}

}  // namespace
}  // namespace zelvo::essai
