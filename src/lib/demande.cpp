#include "demande.h"

namespace zelvo {

QCoro::Task<Resultat<ReponseBorne>> demander(Contexte ctx, Demande demande,
                                             std::span<const std::uint8_t> donnees) {
    auto trame = co_await echanger_trame(ctx.liaison, ctx.etat.connexion,
                                         construire_trame(demande.code, donnees));
    if (!trame) {
        co_return echec(demande.echange_echoue ? demande.echange_echoue(trame.error())
                                               : std::move(trame.error()));
    }
    if (!verifier_trame(*trame)) co_return echec(std::string(demande.trame_invalide));
    const bool attendue = code_trame(*trame) == demande.code + 1;
    if (!attendue && !demande.mauvais_code.empty())
        co_return echec(std::string(demande.mauvais_code) + hex2(code_trame(*trame)));
    co_return ReponseBorne{std::move(*trame), attendue};
}

}  // namespace zelvo
