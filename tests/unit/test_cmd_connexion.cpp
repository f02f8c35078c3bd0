// cmd_scanner, cmd_connecter, cmd_deconnecter and cmd_test_bluetooth over the fake central.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banc.h"

namespace zelvo::test {
namespace {

class CmdConnexion : public Banc {};

TEST_F(CmdConnexion, ScannerDonneLesBornesEnJson) {
    // Three visible stations, of which the answer must leave out the second: its name has "Dalvek"
    // in mixed case, where the first has it in capitals. The third is kept under the name "MyBLE",
    // and its missing signal level must come out as null, not as a number.
    central->ajouter({.adresse = ADRESSE_A, .proprietes = ProprietesAnnonce{"X-DALVEK-12", -60}});
    central->ajouter(
        {.adresse = {1, 2, 3, 4, 5, 6}, .proprietes = ProprietesAnnonce{"Dalvek", -40}});
    central->ajouter(
        {.adresse = ADRESSE_B, .proprietes = ProprietesAnnonce{"MyBLE", std::nullopt}});

    const Reponse r = appeler("cmd_scanner");

    EXPECT_EQ(r.texte, R"([{"id":"0A:1B:2C:3D:4E:5F","nom":"X-DALVEK-12","rssi":-60},)"
                       R"({"id":"C0:FF:EE:00:00:02","nom":"MyBLE","rssi":null}])");
    EXPECT_TRUE(trace.lignes().empty());
}

TEST_F(CmdConnexion, ScannerSansBorne) {
    EXPECT_EQ(appeler("cmd_scanner").texte, "[]");
    // No station in sight is a success with an empty list; no adapter at all is a failure with its
    // own text.
    central->definir_nombre_adaptateurs(0);
    const Reponse r = appeler("cmd_scanner");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.texte, "Aucun adaptateur Bluetooth trouvé");
}

TEST_F(CmdConnexion, ConnecterPuisSynchroniserLHorloge) {
    const Octets t = trame_borne(0x16, {});
    auto borne = central->ajouter({.adresse = ADRESSE_A, .script = repondre_toujours(t)});

    const Reponse r = appeler("cmd_connecter", {{"borneId", "0A:1B:2C:3D:4E:5F"}});

    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.texte, "null");
    // Compares pointers: the slot must hold the very peripheral the scan listed, not another one
    // with the same address.
    EXPECT_EQ(station_du_slot(), borne);
    // Comparing the whole list also proves that connecting writes nothing but the clock request.
    EXPECT_EQ(central->ecritures(), std::vector<Octets>{REQUETE_HEURE});
    std::vector<std::string> attendues = trace_verification(t);
    attendues.push_back("✅ Heure synchronisée automatiquement");
    EXPECT_EQ(trace.lignes(), attendues);
    // scan, connection and discovery come before the clock request
    EXPECT_LT(central->position(Op::decouvrir_services), central->position(Op::ecrire));
}

// One answer to the clock request and the trace line that must come last; the command's own answer
// is the same in all cases.
struct CasSync {
    const char* nom;
    Script script;
    std::string derniere_ligne;
};

// A well-formed frame counts as a success whatever its code (0x16, 0x17 and even 0x00 here). A
// malformed frame, silence or an ended stream only changes the warning, and the connection stays.
TEST_F(CmdConnexion, LaSynchronisationNeFaitJamaisEchouer) {
    const std::vector<CasSync> cas = {
        {"code 16", repondre_toujours(trame_borne(0x16, {})),
         "✅ Heure synchronisée automatiquement"},
        {"code 17", repondre_toujours(trame_borne(0x17, {})),
         "✅ Heure synchronisée automatiquement"},
        {"code 00 avec données", repondre_toujours(trame_borne(0x00, {1, 2, 3})),
         "✅ Heure synchronisée automatiquement"},
        {"CRC faux", repondre_toujours(crc_inverse(trame_borne(0x16, {}))),
         "⚠️ Sync heure : réponse invalide (non bloquant)"},
        {"trop court", repondre_toujours({0x68, 0x16}),
         "⚠️ Sync heure : réponse invalide (non bloquant)"},
        {"pas de réponse", silence(),
         "⚠️ Sync heure échouée : Timeout : pas de réponse de la borne (non bloquant)"},
        {"flux fini", sequence({{fin_de_flux()}}),
         "⚠️ Sync heure échouée : Pas de données reçues (non bloquant)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The central keeps the stations of earlier cases, all with this address, so each turn
        // adds another one.
        auto borne = central->ajouter({.adresse = ADRESSE_A, .script = c.script});
        trace.vider();

        const Reponse r = appeler("cmd_connecter", {{"borneId", "0A:1B:2C:3D:4E:5F"}});

        EXPECT_EQ(r.texte, "null");
        EXPECT_EQ(station_du_slot(), borne);  // connected whatever the clock request gave
        // Stops the test here if nothing was traced, since back() on an empty vector is undefined.
        ASSERT_FALSE(trace.lignes().empty());
        EXPECT_EQ(trace.lignes().back(), c.derniere_ligne);
        // Hidden from the next scan; otherwise the next case could connect to this station and run
        // its script again.
        borne->borne().visible = false;
    }
}

TEST_F(CmdConnexion, SynchronisationSansCaracteristique) {
    // Without characteristics the clock request has nothing to be written to. The connection must
    // still succeed, and the trace holds the warning alone because no frame came back to verify.
    central->ajouter({.adresse = ADRESSE_A, .caracteristiques = {}});
    const Reponse r = appeler("cmd_connecter", {{"borneId", "0A:1B:2C:3D:4E:5F"}});
    EXPECT_EQ(r.texte, "null");
    EXPECT_EQ(trace.lignes(),
              std::vector<std::string>{"⚠️ Sync heure échouée : Caractéristique "
                                       "d'écriture non trouvée (non bloquant)"});
}

TEST_F(CmdConnexion, BorneNonTrouveeSansSynchronisation) {
    central->ajouter({.adresse = ADRESSE_A});
    // The same address as the station's but in lower case: the id must match the text that
    // scanning gives, capitals included.
    const Reponse r = appeler("cmd_connecter", {{"borneId", "0a:1b:2c:3d:4e:5f"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.texte, "Borne non trouvée");
    EXPECT_TRUE(trace.lignes().empty());
    // The command must give up before any connection attempt, and so before the clock request.
    EXPECT_TRUE(central->evenements(Op::connecter).empty());
    EXPECT_TRUE(central->ecritures().empty());
    EXPECT_EQ(station_du_slot(), nullptr);
}

TEST_F(CmdConnexion, RemplaceLaBorneConnecteeSansLaDeconnecter) {
    // This station is put straight into the slot, so the journal holds no connection for it, and
    // the write checked below can only come from the command.
    auto ancienne = brancher(repondre_toujours(trame_borne(0x16, {})), {.adresse = ADRESSE_B});
    auto nouvelle = central->ajouter(
        {.adresse = ADRESSE_A, .script = repondre_toujours(trame_borne(0x16, {}))});

    const Reponse r = appeler("cmd_connecter", {{"borneId", "0A:1B:2C:3D:4E:5F"}});

    EXPECT_EQ(r.texte, "null");
    EXPECT_EQ(station_du_slot(), nouvelle);
    // The former station is dropped from the slot without being told.
    EXPECT_TRUE(central->evenements(Op::deconnecter).empty());
    const auto ecritures = central->evenements(Op::ecrire);
    ASSERT_EQ(ecritures.size(), 1U);
    EXPECT_EQ(ecritures[0].adresse, "0A:1B:2C:3D:4E:5F");  // the clock request goes to the new one
}

TEST_F(CmdConnexion, DeconnecterSansBorne) {
    EXPECT_EQ(appeler("cmd_deconnecter").texte, "null");
    // With an empty slot the command succeeds without a single call to the central, not even a
    // scan.
    EXPECT_TRUE(central->journal().empty());
}

TEST_F(CmdConnexion, DeconnecterVideLeSlot) {
    brancher(silence());
    const Reponse r = appeler("cmd_deconnecter");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.texte, "null");
    // Filling the slot through the bench records nothing, so the one disconnection is the
    // command's own.
    EXPECT_EQ(central->evenements(Op::deconnecter).size(), 1U);
    EXPECT_EQ(station_du_slot(), nullptr);
    EXPECT_EQ(appeler("cmd_statut").texte, "Aucune borne connectée");
}

TEST_F(CmdConnexion, DeconnexionEchoueeGardeLaBorne) {
    // The script answers a status request, so that the last check can show the station kept in the
    // slot still works.
    auto borne = brancher(repondre_toujours(trame_borne(0x10, donnees_statut_exemple())));
    central->faire_echouer(Op::deconnecter, "lien perdu");

    const Reponse r = appeler("cmd_deconnecter");

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.texte, "Erreur déconnexion : lien perdu");
    // A failed disconnection must leave the slot as it was, so that the user can try again.
    EXPECT_EQ(station_du_slot(), borne);
    EXPECT_TRUE(appeler("cmd_statut").ok);
}

// The text also tells whether the call succeeds: only the invalid frame is a failure, while
// "false" is a normal answer.
struct CasTest {
    const char* nom;
    Octets reponse;
    std::string texte;
};

// True needs both the code F1 and a first data byte AA; bytes after it do not matter. In 68 01 F1
// AA 6B 88 16, 01 counts the one data byte and 6B 88 is the CRC; the last case swaps those two
// bytes and must be refused.
TEST_F(CmdConnexion, TestBluetooth) {
    const std::vector<CasTest> cas = {
        {"F1 AA", {0x68, 0x01, 0xF1, 0xAA, 0x6B, 0x88, 0x16}, "true"},
        {"F1 00", {0x68, 0x01, 0xF1, 0x00, 0x14, 0x08, 0x16}, "false"},
        {"F1 sans données", {0x68, 0x00, 0xF1, 0x98, 0x31, 0x16}, "false"},
        {"F2 AA", trame_borne(0xF2, {0xAA}), "false"},
        {"F1 AA puis d'autres octets", trame_borne(0xF1, {0xAA, 0x01}), "true"},
        {"CRC faux", {0x68, 0x01, 0xF1, 0xAA, 0x88, 0x6B, 0x16}, "Trame de réponse invalide"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case puts a new station in the slot in place of the last one; the journal is
        // cleared so that the writes compared below are this case's alone.
        brancher(repondre_toujours(c.reponse));
        central->vider_journal();

        const Reponse r = appeler("cmd_test_bluetooth");

        EXPECT_EQ(r.texte, c.texte);
        EXPECT_EQ(r.ok, c.texte != "Trame de réponse invalide");
        EXPECT_EQ(central->ecritures(),
                  (std::vector<Octets>{{0x68, 0x00, 0xF0, 0xAE, 0xBE, 0x16}}));
    }
    // the station's documented frames are well formed
    EXPECT_EQ(trame_borne(0xF1, {0xAA}), (Octets{0x68, 0x01, 0xF1, 0xAA, 0x6B, 0x88, 0x16}));
    EXPECT_EQ(trame_borne(0xF1, {}), (Octets{0x68, 0x00, 0xF1, 0x98, 0x31, 0x16}));
}

TEST_F(CmdConnexion, TestBluetoothSansBorneOuSansReponse) {
    EXPECT_EQ(appeler("cmd_test_bluetooth").texte, "Aucune borne connectée");
    // The same command with a station that stays silent: the error must now come from the
    // exchange, not from the empty slot.
    brancher(silence());
    EXPECT_EQ(appeler("cmd_test_bluetooth").texte, "Timeout : pas de réponse de la borne");
}

}  // namespace
}  // namespace zelvo::test
