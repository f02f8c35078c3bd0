/*
 * Turns a named call into one answer text, from table lookup to command coroutine to JSON or
 * failure text. dispatch checks the name on the caller's thread, then queues the rest to the
 * station thread, where executer_appel finds the table entry and awaits its function. Failures
 * travel as values: an unknown name, a bad argument or a command's own error ends as a Reponse
 * with ok false. The table is constant, so calls share only the context copied into them and the
 * trace, flushed after each answer.
 */
#include "registre.h"

#include <QMetaObject>
#include <algorithm>

#include "trace.h"

namespace zelvo {

namespace {

std::string en_json(const Json& valeur) {
    // Station texts are checked UTF-8, but a stray byte must never throw here.
    return valeur.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <class T>
Reponse repondre(const Resultat<T>& r) {
    if (!r) return {false, r.error()};
    // A void result has nothing to dereference, so success is spelled as the JSON literal null.
    if constexpr (std::is_void_v<T>) {
        return {true, "null"};
    } else {
        return {true, en_json(Json(*r))};
    }
}

// Gives a command that takes only the context the signature the table needs. The payload is never
// looked at, so even a bytes payload is accepted here.
template <auto commande>
QCoro::Task<Reponse> sans_argument(Contexte ctx, const Appel& /*appel*/) {
    co_return repondre(co_await commande(std::move(ctx)));
}

QCoro::Task<Reponse> connecter(Contexte ctx, const Appel& appel) {
    auto borne_id = lire_texte(appel.nom, "borneId", appel.charge);
    if (!borne_id) co_return Reponse{false, borne_id.error()};
    co_return repondre(co_await cmd_connecter(std::move(ctx), std::move(*borne_id)));
}

}  // namespace

// Keep the size equal to the number of entries: a missing one would be filled with an empty name
// and a null function, which an empty call name would then match.
const std::array<Commande, 10> COMMANDES = {{
    {"cmd_scanner", sans_argument<cmd_scanner>},
    {"cmd_connecter", connecter},
    {"cmd_deconnecter", sans_argument<cmd_deconnecter>},
    {"cmd_test_bluetooth", sans_argument<cmd_test_bluetooth>},
    {"cmd_statut", sans_argument<cmd_statut>},
    {"cmd_version", sans_argument<cmd_version>},
    {"cmd_historique", sans_argument<cmd_historique>},
    {"cmd_sync_heure", sans_argument<cmd_sync_heure>},
    {"cmd_demarrer_charge", sans_argument<cmd_demarrer_charge>},
    {"cmd_charge_forcee", sans_argument<cmd_charge_forcee>},
}};

bool commande_connue(std::string_view nom) {
    return std::ranges::find(COMMANDES, nom, &Commande::nom) != COMMANDES.end();
}

std::string texte_commande_inconnue(std::string_view nom) {
    return "Command " + std::string(nom) + " not found";
}

Resultat<std::string> lire_texte(std::string_view commande, std::string_view cle,
                                 const std::variant<Json, Octets>& charge) {
    // For borneId absent from cmd_connecter, the full text is: invalid args `borneId` for command
    // `cmd_connecter`: command cmd_connecter missing required key borneId.
    const std::string entete =
        "invalid args `" + std::string(cle) + "` for command `" + std::string(commande) + "`: ";
    if (std::holds_alternative<Octets>(charge)) {
        return echec(entete + "command " + std::string(commande) + " expected a value for key " +
                     std::string(cle) + " but the IPC call used a bytes payload");
    }
    const Json& objet = std::get<Json>(charge);
    // An array, a number or null as payload has no keys, so it gets the same missing-key text as
    // an object without the key.
    const auto it = objet.is_object() ? objet.find(cle) : objet.end();
    if (!objet.is_object() || it == objet.end()) {
        return echec(entete + "command " + std::string(commande) + " missing required key " +
                     std::string(cle));
    }
    // A key that is present but holds no string, such as 5 or null, makes get throw; the library's
    // message then follows the prefix.
    try {
        return it->get<std::string>();
    } catch (const Json::type_error& e) {
        return echec(entete + e.what());
    }
}

// The call is taken by value so that it lives in this coroutine's frame: the command receives a
// reference to it and may suspend. Awaiting here, rather than handing the inner task back, keeps
// that reference valid until the answer.
QCoro::Task<Reponse> executer_appel(Contexte ctx, Appel appel) {
    const auto commande = std::ranges::find(COMMANDES, appel.nom, &Commande::nom);
    if (commande == COMMANDES.end()) co_return Reponse{false, texte_commande_inconnue(appel.nom)};
    co_return co_await commande->executer(std::move(ctx), appel);
}

Registre::Registre(Contexte ctx, QObject* fil_station)
    : ctx_(std::move(ctx)), fil_station_(fil_station) {}

bool Registre::dispatch(Appel appel, Repondeur repondeur) {
    if (!commande_connue(appel.nom)) return false;
    // Queued even when the caller is already on the station thread, so dispatch returns before the
    // command starts. The name is checked above because the call is moved into the lambda here.
    QMetaObject::invokeMethod(
        fil_station_,
        [ctx = ctx_, fil = fil_station_, appel = std::move(appel),
         repondeur = std::move(repondeur)]() mutable {
            QCoro::connect(executer_appel(std::move(ctx), std::move(appel)), fil,
                           [repondeur = std::move(repondeur)](Reponse r) {
                               repondeur(std::move(r));
                               // The call's trace lines once its answer is on its way.
                               vider_trace();
                           });
        },
        Qt::QueuedConnection);
    return true;
}

}  // namespace zelvo
