// Finding, connecting, disconnecting and testing the link.
#include "commandes.h"
#include "trace.h"
#include "trame.h"

namespace zelvo {

QCoro::Task<Resultat<std::vector<BorneTrouvee>>> cmd_scanner(Contexte ctx) {
    co_return co_await scanner_bornes(ctx.liaison);
}

QCoro::Task<Resultat<void>> cmd_connecter(Contexte ctx, std::string borne_id) {
    auto connexion = ctx.etat.connexion;
    if (auto r = co_await connecter_borne(ctx.liaison, std::move(borne_id), connexion); !r) {
        co_return r;
    }
    // The station's clock is set on every connection; its outcome never fails the command.
    const Cp56Time2a heure = encoder_cp56time2a(ctx.horloge());
    auto reponse =
        co_await echanger_trame(ctx.liaison, connexion, construire_trame(code::HEURE, heure));
    if (!reponse) {
        tracer("⚠️ Sync heure échouée : " + reponse.error() + " (non bloquant)");
    } else if (verifier_trame(*reponse)) {
        tracer("✅ Heure synchronisée automatiquement");
    } else {
        tracer("⚠️ Sync heure : réponse invalide (non bloquant)");
    }
    co_return Resultat<void>{};
}

QCoro::Task<Resultat<void>> cmd_deconnecter(Contexte ctx) {
    co_return co_await deconnecter_borne(ctx.etat.connexion);
}

QCoro::Task<Resultat<bool>> cmd_test_bluetooth(Contexte ctx) {
    auto reponse = co_await echanger_trame(ctx.liaison, ctx.etat.connexion,
                                           construire_trame(code::TEST_LIAISON, {}));
    if (!reponse) co_return echec(reponse.error());
    if (!verifier_trame(*reponse)) co_return echec("Trame de réponse invalide");
    // An answer without data cannot carry 0xAA: its byte 3 would be the CRC, not an answer.
    const auto donnees = donnees_trame(*reponse);
    co_return code_trame(*reponse) == 0xF1 && !donnees.empty() && donnees[0] == 0xAA;
}

}  // namespace zelvo
