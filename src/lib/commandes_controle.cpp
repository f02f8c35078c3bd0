// Setting the station's clock and asking it to charge.
#include "commandes.h"
#include "demande.h"
#include "trace.h"

namespace zelvo {

namespace {

constexpr Demande HEURE{code::HEURE, "Réponse sync heure invalide", MAUVAISE_CMD_REPONSE};
constexpr Demande DEMARRER_CHARGE{code::DEMARRER_CHARGE, "Réponse invalide", CODE_NON_EXAMINE};
constexpr Demande CHARGE_FORCEE{code::CHARGE_FORCEE, "Réponse invalide", CODE_NON_EXAMINE};

// The station accepts with 1 as the first data byte; an answer with no data accepts nothing.
QCoro::Task<Resultat<bool>> demande_charge(Contexte ctx, Demande demande) {
    auto reponse = co_await demander(ctx, demande);
    if (!reponse) co_return echec(reponse.error());
    const auto donnees = reponse->donnees();
    co_return !donnees.empty() && donnees[0] == 1;
}

}  // namespace

QCoro::Task<Resultat<bool>> cmd_sync_heure(Contexte ctx) {
    const Cp56Time2a heure = encoder_cp56time2a(ctx.horloge());
    tracer("Sync heure CP56Time2a : " + liste_octets(heure));
    auto reponse = co_await demander(ctx, HEURE, heure);
    if (!reponse) co_return echec(reponse.error());
    tracer("✅ Heure synchronisée avec succès");
    co_return true;
}

QCoro::Task<Resultat<bool>> cmd_demarrer_charge(Contexte ctx) {
    co_return co_await demande_charge(ctx, DEMARRER_CHARGE);
}

QCoro::Task<Resultat<bool>> cmd_charge_forcee(Contexte ctx) {
    co_return co_await demande_charge(ctx, CHARGE_FORCEE);
}

}  // namespace zelvo
