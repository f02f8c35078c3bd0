// cmd_sync_heure, cmd_demarrer_charge and cmd_charge_forcee over the fake central.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "banc.h"

namespace zelvo::test {
namespace {

class CmdSyncHeure : public Banc {};

TEST_F(CmdSyncHeure, EnvoieLHeureLocale) {
    const Octets t = trame_borne(0x16, {});
    brancher(repondre_toujours(t));

    const Reponse r = appeler("cmd_sync_heure");

    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.texte, "true");
    EXPECT_EQ(central->ecritures(), std::vector<Octets>{REQUETE_HEURE});
    // The bench's fixed clock, 14:30:05 on 4 June 2026, traced by hand: 5 s is 5000 ms, or 0x1388,
    // sent low byte first as 88 13; then 30 minutes (1E), 14 hours (0E), day 04, month 06 and year
    // 26 (1A). The day byte holds the day alone, with no weekday bits.
    std::vector<std::string> attendues = {"Sync heure CP56Time2a : [88, 13, 1E, 0E, 04, 06, 1A]"};
    // The order matters: the time sent, then the check of the answer, then the success line.
    const auto verif = trace_verification(t);
    attendues.insert(attendues.end(), verif.begin(), verif.end());
    attendues.push_back("✅ Heure synchronisée avec succès");
    EXPECT_EQ(trace.lignes(), attendues);
}

// One answer of the station and the exact failure text the command must give for it.
struct CasEchec {
    const char* nom;
    Script script;
    std::string texte;
};

// Stricter than the clock request made on connecting: there a valid frame with code 0x17 passes,
// here any of these answers other than 0x16 fails and its code is named in the message.
TEST_F(CmdSyncHeure, Echecs) {
    const std::vector<CasEchec> cas = {
        {"code 17", repondre_toujours(trame_borne(0x17, {})), "Mauvaise CMD réponse: 0x17"},
        {"code 15", repondre_toujours(trame_borne(0x15, {0x01})), "Mauvaise CMD réponse: 0x15"},
        {"CRC faux", repondre_toujours(crc_inverse(trame_borne(0x16, {0x00}))),
         "Réponse sync heure invalide"},
        {"pas de réponse", silence(), "Timeout : pas de réponse de la borne"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        brancher(c.script);
        trace.vider();

        const Reponse r = appeler("cmd_sync_heure");

        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.texte, c.texte);
        // Traced before the exchange, so it comes first even when the station stays silent.
        EXPECT_EQ(trace.lignes().front(), "Sync heure CP56Time2a : [88, 13, 1E, 0E, 04, 06, 1A]");
        EXPECT_FALSE(trace.contient("✅ Heure synchronisée avec succès"));
    }
    // The journal is not cleared between cases, so this looks at the request of the last one, the
    // silent station: it was written although no answer came.
    EXPECT_EQ(central->ecritures().back(), REQUETE_HEURE);
}

TEST_F(CmdSyncHeure, SansBorneConnectee) {
    EXPECT_EQ(appeler("cmd_sync_heure").texte, "Aucune borne connectée");
}

class CmdCharge : public Banc {};

// The answer is a function because the same cases serve two commands whose answers carry different
// codes.
struct CasCharge {
    const char* nom;
    std::function<Octets(std::uint8_t code_reponse)> reponse;  // given the request's code + 1
    std::string texte;                                         // JSON, or the failure text
};

// Only 0x01 means accepted: 0x02 and 0xFF give false, so a test for non-zero would be wrong. A
// refusal is still a successful call; only a malformed frame makes the call fail.
TEST_F(CmdCharge, LePremierOctetDeDonneesDecide) {
    const std::vector<CasCharge> cas = {
        {"01", [](std::uint8_t c) { return trame_borne(c, {0x01}); }, "true"},
        {"00", [](std::uint8_t c) { return trame_borne(c, {0x00}); }, "false"},
        {"02", [](std::uint8_t c) { return trame_borne(c, {0x02}); }, "false"},
        {"FF", [](std::uint8_t c) { return trame_borne(c, {0xFF}); }, "false"},
        {"01 puis d'autres octets",
         [](std::uint8_t c) {
             return trame_borne(c, {0x01, 0x00, 0x00});
         },
         "true"},
        // the code is not examined as long as it answers no other request
        {"code quelconque", [](std::uint8_t) { return trame_borne(0x99, {0x01}); }, "true"},
        {"code d'une requête", [](std::uint8_t) { return trame_borne(0x11, {0x00}); }, "false"},
        // no data byte: nothing says the station accepted
        {"sans données", [](std::uint8_t c) { return trame_borne(c, {}); }, "false"},
        {"CRC faux", [](std::uint8_t c) { return crc_inverse(trame_borne(c, {0x01})); },
         "Réponse invalide"},
        {"mauvais octet de fin",
         [](std::uint8_t c) {
             Octets t = trame_borne(c, {0x01});
             // Only the end byte changes and the CRC stays as built, so the frame must be refused
             // for its ending.
             t.back() = 0x17;
             return t;
         },
         "Réponse invalide"},
    };
    // Each command with its request code; the answer's code is one more: 0x11 gives 0x12, and 0x19
    // gives 0x1A.
    const std::vector<std::pair<std::string, std::uint8_t>> commandes = {
        {"cmd_demarrer_charge", 0x11}, {"cmd_charge_forcee", 0x19}};
    for (const auto& [nom, code] : commandes) {
        for (const auto& c : cas) {
            SCOPED_TRACE(nom + " / " + c.nom);
            // The sum is an int, hence the cast back to a byte.
            brancher(repondre_toujours(c.reponse(static_cast<std::uint8_t>(code + 1))));
            central->vider_journal();
            trace.vider();

            const Reponse r = appeler(nom);

            EXPECT_EQ(r.texte, c.texte);
            // Worked out from the expected text, so the table needs no column for success.
            EXPECT_EQ(r.ok, c.texte == "true" || c.texte == "false");
            // The two requests differ in the code byte alone and carry no data.
            EXPECT_EQ(central->ecritures(),
                      (std::vector<Octets>{{0x68, 0x00, code, 0xAE, 0xBE, 0x16}}));
            // only the verification writes to the trace
            ASSERT_FALSE(trace.lignes().empty());
            EXPECT_EQ(trace.lignes().front(), "=== VERIFY FRAME ===");
            // Unlike the clock command, these add no line of their own, whether the charge is
            // accepted, refused or the frame is invalid.
            for (const auto& l : trace.lignes()) {
                const bool de_verification = l.starts_with("=== VERIFY") ||
                                             l.starts_with("Frame hex") ||
                                             l.starts_with("Longueur") || l.starts_with("CRC ");
                EXPECT_TRUE(de_verification) << l;
            }
        }
    }
}

TEST_F(CmdCharge, LaReponseDeLAutreChargeNEstPasLaSienne) {
    // A forced charge's answer (0x1A) reaching a start request, and the other way round, is a
    // late answer to the other request: skipped, the command waits for its own.
    const std::vector<std::tuple<std::string, std::uint8_t, std::uint8_t>> commandes = {
        {"cmd_demarrer_charge", 0x12, 0x1A}, {"cmd_charge_forcee", 0x1A, 0x12}};
    for (const auto& [nom, propre, autre] : commandes) {
        SCOPED_TRACE(nom);
        const Octets tardive = trame_borne(autre, {0x01});
        // The late frame says accepted (01) and the command's own says refused (00), so the result
        // "false" proves which of the two was read.
        brancher(sequence({{reponse(tardive), reponse(trame_borne(propre, {0x00}), 5ms)}}));
        trace.vider();
        EXPECT_EQ(appeler(nom).texte, "false");
        EXPECT_EQ(trace.lignes().front(), "⚠️ Réponse à une autre requête ignorée (CMD 0x" +
                                              hex2(autre) + ") : " + liste_octets(tardive));

        // With the late frame alone, skipping it must not end the wait with a result: the command
        // goes on to its time limit.
        brancher(sequence({{reponse(tardive)}}));
        EXPECT_EQ(appeler(nom).texte, "Timeout : pas de réponse de la borne");
    }
}

TEST_F(CmdCharge, UnStatutTardifNeRepondPasALaCharge) {
    // The status answer comes after its time limit, once the charge request is written; then the
    // station refuses the charge. Taking the status as the charge's answer would read its first
    // byte (1) as accepted, and leave the refusal to spoil the next status.
    Octets donnees = donnees_statut_exemple();
    // Set to 1 so that the mistake would show: read as a charge answer, this status would give
    // "true".
    donnees[0] = 0x01;
    const Octets statut = trame_borne(0x10, donnees);
    // One list per request, in the order of the calls below: the first status gets nothing, the
    // charge gets the late status and then its refusal 5 ms later, and the second status gets its
    // proper answer.
    brancher(sequence(
        {{}, {reponse(statut), reponse(trame_borne(0x12, {0x00}), 5ms)}, {reponse(statut)}}));

    EXPECT_EQ(appeler("cmd_statut").texte, "Timeout : pas de réponse de la borne");
    EXPECT_EQ(appeler("cmd_demarrer_charge").texte, "false");
    // Succeeds only if the charge command took its refusal itself and left nothing behind for this
    // request.
    const Reponse r = appeler("cmd_statut");
    EXPECT_TRUE(r.ok) << r.texte;
    EXPECT_TRUE(r.texte.starts_with(R"({"tension":229.8,)")) << r.texte;
    EXPECT_TRUE(trace.contient("⚠️ Réponse à une autre requête ignorée (CMD 0x10) : " +
                               liste_octets(statut)))
        << texte_lignes(trace.lignes());
}

// Silence must end in an error for both commands, never in "false", which would say the station
// had refused.
TEST_F(CmdCharge, EchecsDeLEchange) {
    brancher(silence());
    EXPECT_EQ(appeler("cmd_demarrer_charge").texte, "Timeout : pas de réponse de la borne");
    EXPECT_EQ(appeler("cmd_charge_forcee").texte, "Timeout : pas de réponse de la borne");
}

// Built without the bench: the slot has never held a station, and the context gets no clock, which
// these two commands do not need to reach this error.
TEST(CmdChargeSansBorne, Echoue) {
    auto central = std::make_shared<FausseCentrale>();
    AppState etat;
    Contexte ctx{etat, Liaison{central, DELAIS_COURTS}};
    EXPECT_EQ(attendre(executer_appel(ctx, {"cmd_demarrer_charge"})).texte,
              "Aucune borne connectée");
    EXPECT_EQ(attendre(executer_appel(ctx, {"cmd_charge_forcee"})).texte, "Aucune borne connectée");
}

}  // namespace
}  // namespace zelvo::test
