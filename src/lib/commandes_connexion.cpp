// Finding, connecting, disconnecting and testing the link.
#include "commandes.h"
#include "demande.h"
#include "trace.h"

namespace zelvo {

namespace {

constexpr Demande TEST_LIAISON{code::TEST_LIAISON, "Trame de réponse invalide", CODE_NON_EXAMINE};

// The clock set as a station is connected never fails the connection: its failures are lines of
// the trace.
constexpr Demande HEURE_A_LA_CONNEXION{
    code::HEURE, "⚠️ Sync heure : réponse invalide (non bloquant)", CODE_NON_EXAMINE,
    [](const std::string& texte) {
        return "⚠️ Sync heure échouée : " + texte + " (non bloquant)";
    }};

}  // namespace

QCoro::Task<Resultat<std::vector<BorneTrouvee>>> cmd_scanner(Contexte ctx) {
    co_return co_await scanner_bornes(ctx.liaison);
}

QCoro::Task<Resultat<void>> cmd_connecter(Contexte ctx, std::string borne_id) {
    auto connexion = ctx.etat.connexion;
    if (auto r = co_await connecter_borne(ctx.liaison, std::move(borne_id), connexion); !r) {
        co_return r;
    }
    // The station's clock is set on every connection; its outcome is only written to the trace.
    const Cp56Time2a heure = encoder_cp56time2a(ctx.horloge());
    auto reponse = co_await demander(ctx, HEURE_A_LA_CONNEXION, heure);
    tracer(reponse ? std::string("✅ Heure synchronisée automatiquement") : reponse.error());
    co_return Resultat<void>{};
}

QCoro::Task<Resultat<void>> cmd_deconnecter(Contexte ctx) {
    co_return co_await deconnecter_borne(ctx.etat.connexion);
}

QCoro::Task<Resultat<bool>> cmd_test_bluetooth(Contexte ctx) {
    auto reponse = co_await demander(ctx, TEST_LIAISON);
    if (!reponse) co_return echec(reponse.error());
    // An answer without data cannot carry 0xAA: its byte 3 would be the CRC, not an answer.
    const auto donnees = reponse->donnees();
    co_return reponse->attendue && !donnees.empty() && donnees[0] == 0xAA;
}

}  // namespace zelvo
