// The station link over the fake central: scan, connect, disconnect and the exchange, with their
// texts and what each leaves in the slot.
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <string>
#include <vector>

#include "banc.h"
#include "trame.h"
#include "transport.h"

namespace zelvo::test {
namespace {

// Runs the link's coroutines to their end through attendre, so each test reads as plain sequential
// code. Both helpers work on the shared slot etat.connexion: connecter fills it and echanger uses
// the station it holds.
class Transport : public Banc {
  protected:
    Resultat<Octets> echanger(Octets requete = {0x68, 0x00, 0x0F, 0xAE, 0xBE, 0x16}) {
        return attendre(echanger_trame(ctx.liaison, etat.connexion, std::move(requete)));
    }
    Resultat<void> connecter(std::string id) {
        return attendre(connecter_borne(ctx.liaison, std::move(id), etat.connexion));
    }
};

const std::string AUTRE_UUID = "0000fff3-0000-1000-8000-00805f9b34fb";
// The CRC bytes are those of 68 00 0F, not of 68 00 10, so this frame fails the check. The
// exchange returns a damaged frame whatever its code, which lets the history request in
// EchangeDansLOrdre receive it too. With a correct CRC, code 0x10 would count as the answer to a
// status request and be skipped there.
const Octets REPONSE = {0x68, 0x00, 0x10, 0x18, 0xB0, 0x16};

// A name is kept when it contains DALVEK, BLE or ZARO in capitals, anywhere in it: MyBLE passes,
// ble-box and Dalvek do not. A missing signal level does not exclude a station, but a missing name
// does.
TEST_F(Transport, NomsDeBornes) {
    struct Cas {
        std::optional<ProprietesAnnonce> proprietes;
        bool listee;
    };
    const std::vector<Cas> cas = {
        {ProprietesAnnonce{"X-DALVEK-12", -61}, true},
        {ProprietesAnnonce{"MyBLE", std::nullopt}, true},
        {ProprietesAnnonce{"ZARO", -70}, true},
        {ProprietesAnnonce{"ble-box", -50}, false},
        {ProprietesAnnonce{"Dalvek", -50}, false},
        {ProprietesAnnonce{"PEECT", -50}, false},  // holds none of DALVEK, BLE, ZARO
        {ProprietesAnnonce{std::nullopt, -50}, false},
        {ProprietesAnnonce{"Inconnu", -50}, false},
        {std::nullopt, false},  // no properties: skipped
    };
    std::vector<std::string> attendus;
    for (std::size_t i = 0; i < cas.size(); ++i) {
        // The row number becomes the last address byte, so the nine peripherals stay distinct and
        // row 0 has the all-zero address checked below.
        const AdresseBluetooth a{0x00, 0x00, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(i)};
        central->ajouter({.adresse = a, .proprietes = cas[i].proprietes});
        // Only rows marked as listed are dereferenced, so each of them must have both properties
        // and a name.
        if (cas[i].listee) attendus.push_back(cas[i].proprietes->nom.value());
    }

    const auto bornes = attendre(scanner_bornes(ctx.liaison));

    ASSERT_TRUE(bornes) << bornes.error();
    std::vector<std::string> noms;
    for (const auto& b : *bornes) noms.push_back(b.nom);
    EXPECT_EQ(noms, attendus);  // in the central's order
    // The size is asserted first because the next lines index the list.
    ASSERT_EQ(bornes->size(), 3U);
    EXPECT_EQ((*bornes)[0].id, "00:00:00:00:00:00");
    EXPECT_EQ((*bornes)[0].rssi, std::optional<std::int16_t>(-61));
    EXPECT_EQ((*bornes)[1].rssi, std::nullopt);
    // the scan is started, waited on and stopped before the peripherals are listed
    EXPECT_LT(central->position(Op::demarrer_scan), central->position(Op::arreter_scan));
    EXPECT_LT(central->position(Op::arreter_scan), central->position(Op::peripheriques));
}

TEST_F(Transport, AdresseEnTexte) {
    central->ajouter({.adresse = ADRESSE_A, .proprietes = ProprietesAnnonce{"ZELVO-BLE", -40}});
    const auto bornes = attendre(scanner_bornes(ctx.liaison));
    ASSERT_TRUE(bornes);
    ASSERT_EQ(bornes->size(), 1U);
    EXPECT_EQ(bornes->front().id, "0A:1B:2C:3D:4E:5F");
}

// The failure is set for the second station only. The whole scan still returns the error: the
// first station is not handed over as a partial list.
TEST_F(Transport, UneProprieteIllisibleFaitEchouerLeScan) {
    central->ajouter({.adresse = ADRESSE_A});
    central->ajouter({.adresse = ADRESSE_B});
    central->faire_echouer(Op::proprietes, "annonce illisible", "C0:FF:EE:00:00:02");
    const auto bornes = attendre(scanner_bornes(ctx.liaison));
    ASSERT_FALSE(bornes);
    EXPECT_EQ(bornes.error(), "Erreur propriétés : annonce illisible");
}

// Pairs the central's operation made to fail with the full text expected. Each step has its own
// prefix, followed by the central's message, so the text tells which step failed.
struct CasEchec {
    Op op;
    std::string texte;
};

TEST_F(Transport, EchecsDuScan) {
    central->ajouter({.adresse = ADRESSE_A});
    const std::vector<CasEchec> cas = {
        {Op::adaptateurs, "Erreur adaptateurs : panne"},
        {Op::demarrer_scan, "Erreur scan : panne"},
        {Op::arreter_scan, "Erreur stop scan : panne"},
        {Op::peripheriques, "Erreur périphériques : panne"},
        {Op::proprietes, "Erreur propriétés : panne"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        central->faire_echouer(c.op, "panne");
        const auto bornes = attendre(scanner_bornes(ctx.liaison));
        ASSERT_FALSE(bornes);
        EXPECT_EQ(bornes.error(), c.texte);
        // A new central drops the failure just set, so that the next case meets only its own. The
        // link holds its own pointer and must be given the new one as well, otherwise it would go
        // on using the old central.
        central = std::make_shared<FausseCentrale>();
        central->ajouter({.adresse = ADRESSE_A});
        ctx.liaison.central = central;
    }
    central->definir_nombre_adaptateurs(0);
    EXPECT_EQ(attendre(scanner_bornes(ctx.liaison)).error(), "Aucun adaptateur Bluetooth trouvé");
}

// The new station must replace the earlier one only after every step has succeeded, service
// discovery included. Each case puts station B in the slot, makes the connection to A fail at one
// step, then checks that B is still there, that the lock is free and that an exchange reaches B.
TEST_F(Transport, EchecsDeLaConnexionGardentLaBornePrecedente) {
    const std::vector<CasEchec> cas = {
        {Op::adaptateurs, "Erreur adaptateurs : panne"},
        {Op::demarrer_scan, "Erreur scan : panne"},
        {Op::arreter_scan, "Erreur stop scan : panne"},
        {Op::peripheriques, "Erreur périphériques : panne"},
        {Op::connecter, "Erreur connexion : panne"},
        {Op::decouvrir_services, "Erreur découverte services : panne"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        central = std::make_shared<FausseCentrale>();
        ctx.liaison.central = central;
        auto ancienne = brancher(repondre_toujours(REPONSE), {.adresse = ADRESSE_B});
        central->ajouter({.adresse = ADRESSE_A, .script = repondre_toujours(REPONSE)});
        central->faire_echouer(c.op, "panne", "0A:1B:2C:3D:4E:5F");

        const auto r = connecter("0A:1B:2C:3D:4E:5F");

        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.texte);
        EXPECT_EQ(station_du_slot(), ancienne);
        EXPECT_FALSE(etat.connexion->pris());
        // exchanges go on with the earlier station
        central->vider_journal();
        EXPECT_EQ(echanger(), REPONSE);
        EXPECT_EQ(central->evenements(Op::ecrire).at(0).adresse, "C0:FF:EE:00:00:02");
    }
    // With no adapter the text is shorter than the scan's, which ends with "trouvé".
    central->definir_nombre_adaptateurs(0);
    EXPECT_EQ(connecter("0A:1B:2C:3D:4E:5F").error(), "Aucun adaptateur Bluetooth");
}

// The identifier must equal the listed address character for character: lower case or a trailing
// space is not corrected. The station has no properties, so a scan would skip it, yet it can be
// connected by its address.
TEST_F(Transport, IdentifiantComparéTelQuel) {
    central->ajouter({.adresse = ADRESSE_A, .proprietes = std::nullopt});  // names are not read
    EXPECT_EQ(connecter("0a:1b:2c:3d:4e:5f").error(), "Borne non trouvée");
    EXPECT_EQ(connecter("0A:1B:2C:3D:4E:5F ").error(), "Borne non trouvée");
    EXPECT_TRUE(connecter("0A:1B:2C:3D:4E:5F"));
    EXPECT_TRUE(central->evenements(Op::proprietes).empty());
}

TEST_F(Transport, BorneQuiNAnnoncePas) {
    central->ajouter({.adresse = ADRESSE_A, .visible = false});
    EXPECT_EQ(connecter("0A:1B:2C:3D:4E:5F").error(), "Borne non trouvée");
}

// The empty slot is noticed before the central is called at all, hence the empty journal.
TEST_F(Transport, EchangeSansBorne) {
    EXPECT_EQ(echanger().error(), "Aucune borne connectée");
    EXPECT_TRUE(central->journal().empty());
}

TEST_F(Transport, EchangeDansLOrdre) {
    brancher(repondre_toujours(REPONSE));
    const Octets requete{0x68, 0x01, 0x17, 0x05, 0xB0, 0xEF, 0x16};

    EXPECT_EQ(echanger(requete), REPONSE);

    std::vector<Op> ops;
    for (const auto& e : central->journal()) ops.push_back(e.op);
    // The list is exact, so the order is part of the contract. The stream is open before the
    // write, so an answer that comes at once is not lost, and it is closed after the answer has
    // been taken.
    EXPECT_EQ(ops, (std::vector<Op>{Op::activer_notifications, Op::ouvrir_flux, Op::ecrire,
                                    Op::notification, Op::flux_ferme}));
    EXPECT_EQ(central->journal()[0].uuid, UUID_NOTIFICATION);
    EXPECT_EQ(central->journal()[2].uuid, UUID_ECRITURE);
    EXPECT_EQ(central->journal()[2].octets, requete);  // written whole and unchanged
    EXPECT_FALSE(etat.connexion->pris());
}

struct CasCaracteristiques {
    const char* nom;
    std::vector<Caracteristique> liste;
    std::string texte;
};

// Both characteristics are looked up before anything is sent to the station, the write one first:
// when both are missing, its text is the one returned. Identifiers are compared whole, so a
// changed last digit or a missing one is not a match.
TEST_F(Transport, CaracteristiquesManquantes) {
    const std::vector<CasCaracteristiques> cas = {
        {"aucune", {}, "Caractéristique d'écriture non trouvée"},
        {"notification seule", {{UUID_NOTIFICATION}}, "Caractéristique d'écriture non trouvée"},
        {"écriture seule", {{UUID_ECRITURE}}, "Caractéristique de notification non trouvée"},
        {"presque les bonnes",
         {{"0000fff2-0000-1000-8000-00805f9b34fc"}, {"0000fff1-0000-1000-8000-00805f9b34f"}},
         "Caractéristique d'écriture non trouvée"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        brancher(repondre_toujours(REPONSE), {.adresse = ADRESSE_A, .caracteristiques = c.liste});
        central->vider_journal();
        EXPECT_EQ(echanger().error(), c.texte);
        EXPECT_TRUE(central->journal().empty());
        EXPECT_FALSE(etat.connexion->pris());
    }
}

// Whichever step fails, no stream may stay open and the slot's lock must be free, or the next
// exchange would be blocked or receive notifications meant for this one.
TEST_F(Transport, EchecsDeLEchangeFermentLeFlux) {
    const std::vector<CasEchec> cas = {
        {Op::activer_notifications, "Erreur subscribe : refus"},
        {Op::ouvrir_flux, "Erreur stream : refus"},
        {Op::ecrire, "Erreur écriture : refus"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        central = std::make_shared<FausseCentrale>();
        ctx.liaison.central = central;
        auto borne = brancher(repondre_toujours(REPONSE));
        central->faire_echouer(c.op, "refus");

        EXPECT_EQ(echanger().error(), c.texte);
        EXPECT_EQ(borne->flux_ouverts(), 0U);
        // A refused opening is journalled but has nothing to close, hence the 1 taken off. A
        // failed subscription gives 0 openings and 0 closings, a failed opening 1 and 0, a failed
        // write 1 and 1.
        EXPECT_EQ(central->evenements(Op::flux_ferme).size(),
                  central->evenements(Op::ouvrir_flux).size() - (c.op == Op::ouvrir_flux ? 1 : 0));
        EXPECT_FALSE(etat.connexion->pris());
    }
}

// The sends answer one request, with delays counted for each of them. The expected result is
// either the bytes or an error text, and the same comparison covers both.
struct CasReponse {
    const char* nom;
    std::vector<Envoi> envois;
    Resultat<Octets> attendu;
};

// One notification is one answer: 68 03 followed by 10 16 is not joined, and only the first part
// is returned. An empty notification is a success with no bytes, whereas the end of the stream is
// an error with a text different from the timeout's.
TEST_F(Transport, CeQueLaBorneRenvoie) {
    const Octets autre{0x68, 0x00, 0x99, 0x00, 0x00, 0x16};
    const std::vector<CasReponse> cas = {
        {"une notification", {reponse(REPONSE, 1ms)}, REPONSE},
        {"deux notifications: la première seule",
         {reponse({0x68, 0x03}, 1ms), reponse({0x10, 0x16}, 1ms)},
         Octets{0x68, 0x03}},
        {"deux d'un coup", {reponse({0x68, 0x03}), reponse({0x10, 0x16})}, Octets{0x68, 0x03}},
        {"une autre caractéristique d'abord",
         {notification_de(AUTRE_UUID, autre, 1ms), reponse(REPONSE, 2ms)},
         REPONSE},
        {"seulement une autre caractéristique",
         {notification_de(AUTRE_UUID, autre, 1ms)},
         echec("Timeout : pas de réponse de la borne")},
        // the limit counts from the write: other notifications do not push it back
        {"d'autres caractéristiques tout du long",
         {notification_de(AUTRE_UUID, autre, 30ms), notification_de(AUTRE_UUID, autre, 60ms),
          notification_de(AUTRE_UUID, autre, 90ms), reponse(REPONSE, DELAIS_COURTS.reponse + 40ms)},
         echec("Timeout : pas de réponse de la borne")},
        {"fin du flux", {fin_de_flux(1ms)}, echec("Pas de données reçues")},
        {"fin du flux après une autre caractéristique",
         {notification_de(AUTRE_UUID, autre), fin_de_flux(1ms)},
         echec("Pas de données reçues")},
        {"notification vide", {reponse({}, 1ms)}, Octets{}},
        {"rien", {}, echec("Timeout : pas de réponse de la borne")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        auto borne = brancher(sequence({c.envois}));

        EXPECT_EQ(echanger(), c.attendu);
        EXPECT_EQ(borne->flux_ouverts(), 0U);
        EXPECT_FALSE(etat.connexion->pris());
    }
}

TEST_F(Transport, LAttenteCommenceApresLEcriture) {
    // The write takes three times the answer limit; the answer comes soon after it.
    brancher(repondre_toujours(REPONSE, 10ms));
    // A limit started before the write would already have run out three times over when the write
    // ends, and the exchange would time out instead of returning the answer sent 10 ms later.
    central->faire_durer(Op::ecrire, 3 * DELAIS_COURTS.reponse);
    EXPECT_EQ(echanger(), REPONSE);
}

// Nothing is reused from one exchange to the next: each subscribes, opens its own stream and
// closes it, so two exchanges leave two events of each kind.
TEST_F(Transport, AbonnementAChaqueEchange) {
    auto borne = brancher(repondre_toujours(REPONSE));
    EXPECT_EQ(echanger(), REPONSE);
    EXPECT_EQ(echanger(), REPONSE);
    EXPECT_EQ(central->evenements(Op::activer_notifications).size(), 2U);
    EXPECT_EQ(central->evenements(Op::ouvrir_flux).size(), 2U);
    EXPECT_EQ(central->evenements(Op::flux_ferme).size(), 2U);
}

TEST_F(Transport, ReponseTardivePerdue) {
    // Sent after the limit, while no exchange waits: nobody receives it.
    const auto retard = DELAIS_COURTS.reponse + 50ms;
    // The loop below keeps the event loop turning in 10 ms steps until the fake has sent the late
    // answer. Without it the journal would still be empty when its first notification is read.
    brancher(sequence({{reponse(REPONSE, retard)}}));
    EXPECT_EQ(echanger().error(), "Timeout : pas de réponse de la borne");
    while (central->evenements(Op::notification).empty()) QCoro::waitFor(QCoro::sleepFor(10ms));
    EXPECT_EQ(central->evenements(Op::notification).at(0).destinataires, 0U);
}

TEST_F(Transport, ReponseTardivePriseParLEchangeSuivant) {
    // The next exchange has its stream open when the late answer comes: it takes it as its own,
    // since it answers no other request (the same request again, here).
    brancher(sequence({{reponse(REPONSE, DELAIS_COURTS.reponse + 30ms)}, {}}));
    EXPECT_EQ(echanger().error(), "Timeout : pas de réponse de la borne");
    EXPECT_EQ(echanger(), REPONSE);
}

struct CasAutreRequete {
    const char* nom;
    std::uint8_t requete;
    std::vector<Envoi> envois;
    Resultat<Octets> attendu;
    std::size_t ignorees;  // trace lines of skipped answers
};

// The answer to a request carries the request's code plus one, 0x0F giving 0x10 and 0xF0 giving
// 0xF1. A valid frame whose code answers another known request is traced and skipped, and the wait
// goes on. For version, the codes 0x16, 0x18 and 0xF1 are skipped before 0x02 is taken, which
// makes three.
TEST_F(Transport, LaReponseDUneAutreRequeteNEstPasLaSienne) {
    const Octets statut = trame_borne(0x10, {0x00});
    const Octets charge_refusee = trame_borne(0x12, {0x00});
    const Octets heure = trame_borne(0x16, {});
    const Octets page = trame_borne(0x18, {0x00, 0x00});
    const Octets test = trame_borne(0xF1, {0xAA});
    const Octets quelconque = trame_borne(0x99, {0x01});
    const std::vector<CasAutreRequete> cas = {
        {"charge : un statut tardif, puis le refus",
         0x11,
         {reponse(statut, 1ms), reponse(charge_refusee, 5ms)},
         charge_refusee,
         1},
        {"statut : le refus d'une charge, puis le statut",
         0x0F,
         {reponse(charge_refusee, 1ms), reponse(statut, 5ms)},
         statut,
         1},
        {"version : trois réponses d'autres requêtes d'abord",
         0x01,
         {reponse(heure), reponse(page, 1ms), reponse(test, 2ms),
          reponse(trame_borne(0x02, {}), 5ms)},
         trame_borne(0x02, {}),
         3},
        // status and clock answers are taken whatever their code, unless it answers another
        // request
        {"statut : code quelconque", 0x0F, {reponse(quelconque, 1ms)}, quelconque, 0},
        {"statut : code d'une requête",
         0x0F,
         {reponse(trame_borne(0x0F, {}))},
         trame_borne(0x0F, {}),
         0},
        {"heure : code quelconque", 0x15, {reponse(quelconque, 1ms)}, quelconque, 0},
        {"heure : un statut tardif, puis l'heure",
         0x15,
         {reponse(statut), reponse(heure, 5ms)},
         heure,
         1},
        // the frame check is the command's: a damaged frame is its answer, whatever its code
        {"statut : réponse de charge au CRC faux",
         0x0F,
         {reponse(crc_inverse(charge_refusee), 1ms)},
         crc_inverse(charge_refusee),
         0},
        // skipped answers do not push the limit back
        {"version : seulement un statut tardif",
         0x01,
         {reponse(statut, 1ms)},
         echec("Timeout : pas de réponse de la borne"),
         1},
        {"historique : la page après la limite",
         0x17,
         {reponse(test, 30ms), reponse(page, DELAIS_COURTS.reponse + 40ms)},
         echec("Timeout : pas de réponse de la borne"),
         1},
        {"test de liaison : fin du flux après un statut",
         0xF0,
         {reponse(statut), fin_de_flux(1ms)},
         echec("Pas de données reçues"),
         1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        auto borne = brancher(sequence({c.envois}));
        // Emptied for each case, since the skipped answers are counted from the trace.
        trace.vider();

        EXPECT_EQ(echanger(construire_trame(c.requete, {})), c.attendu);

        std::size_t ignorees = 0;
        for (const auto& l : trace.lignes()) {
            // The prefix stops before the code, so a skipped answer counts whatever its code.
            if (l.starts_with("⚠️ Réponse à une autre requête ignorée (CMD 0x")) ++ignorees;
        }
        EXPECT_EQ(ignorees, c.ignorees) << texte_lignes(trace.lignes());
        EXPECT_EQ(borne->flux_ouverts(), 0U);
        EXPECT_FALSE(etat.connexion->pris());
    }
    // The trace still holds the lines of the last case, which skips a status answer. This check
    // needs such a case to stay at the end of the table.
    EXPECT_TRUE(trace.contient("⚠️ Réponse à une autre requête ignorée (CMD 0x10) : " +
                               liste_octets(statut)));
}

// When the central refuses to disconnect, the station stays in the slot, still usable, and the
// lock is free again once the call has returned.
TEST_F(Transport, DeconnecterTientLeVerrou) {
    auto borne = brancher(silence());
    central->faire_echouer(Op::deconnecter, "occupé");
    EXPECT_EQ(attendre(deconnecter_borne(etat.connexion)).error(), "Erreur déconnexion : occupé");
    EXPECT_EQ(station_du_slot(), borne);
    EXPECT_FALSE(etat.connexion->pris());
}

}  // namespace
}  // namespace zelvo::test
