// Setting the station's clock and asking it to charge.
#include "commandes.h"
#include "trace.h"
#include "trame.h"

namespace zelvo {

namespace {

// The station accepts with 1 as the first data byte; an answer with no data accepts nothing.
QCoro::Task<Resultat<bool>> demande_charge(Contexte ctx, std::uint8_t code_requete) {
    // Both charge commands come through here and differ only by the request code; neither request
    // carries data.
    auto reponse = co_await echanger_trame(ctx.liaison, ctx.etat.connexion,
                                           construire_trame(code_requete, {}));
    if (!reponse) co_return echec(reponse.error());
    if (!verifier_trame(*reponse)) co_return echec("Réponse invalide");
    const auto donnees = donnees_trame(*reponse);
    // The emptiness test must come first, as an empty span has no element 0. A first byte of 1
    // gives true; 0 or 2 gives false, which is a refusal returned as a value and not an error
    // text.
    co_return !donnees.empty() && donnees[0] == 1;
}

}  // namespace

QCoro::Task<Resultat<bool>> cmd_sync_heure(Contexte ctx) {
    // The clock is read before the exchange, which may first wait for the slot's lock.
    const Cp56Time2a heure = encoder_cp56time2a(ctx.horloge());
    tracer("Sync heure CP56Time2a : " + liste_octets(heure));
    auto reponse = co_await echanger_trame(ctx.liaison, ctx.etat.connexion,
                                           construire_trame(code::HEURE, heure));
    if (!reponse) co_return echec(reponse.error());
    if (!verifier_trame(*reponse)) co_return echec("Réponse sync heure invalide");
    // The answer to a clock request carries the request's code plus one; a valid frame with
    // another code is reported with the code received.
    if (code_trame(*reponse) != code::HEURE + 1) {
        co_return echec("Mauvaise CMD réponse: 0x" + hex2(code_trame(*reponse)));
    }
    tracer("✅ Heure synchronisée avec succès");
    co_return true;
}

QCoro::Task<Resultat<bool>> cmd_demarrer_charge(Contexte ctx) {
    co_return co_await demande_charge(ctx, code::DEMARRER_CHARGE);
}

QCoro::Task<Resultat<bool>> cmd_charge_forcee(Contexte ctx) {
    co_return co_await demande_charge(ctx, code::CHARGE_FORCEE);
}

}  // namespace zelvo
