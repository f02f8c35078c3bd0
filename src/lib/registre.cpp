/*
 * Takes a call by name from the page to its answer. The dispatcher checks the name on the caller's
 * thread and posts the call to the station thread, where the matching command runs as a coroutine.
 * Its result, a record or a failure text, is turned into a Reponse and handed to the responder.
 * Arguments are read just before the command that needs them, so a bad one ends the call before
 * any Bluetooth work.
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

// A failure text goes out as it is, not as JSON. A command without a value answers "null"; that
// case needs `if constexpr`, since `*r` gives nothing to build a Json from when T is void.
template <class T>
Reponse repondre(const Resultat<T>& r) {
    if (!r) return {false, r.error()};
    if constexpr (std::is_void_v<T>) {
        return {true, "null"};
    } else {
        return {true, en_json(Json(*r))};
    }
}

}  // namespace

bool commande_connue(std::string_view nom) {
    return std::find(NOMS_COMMANDES.begin(), NOMS_COMMANDES.end(), nom) != NOMS_COMMANDES.end();
}

std::string texte_commande_inconnue(std::string_view nom) {
    return "Command " + std::string(nom) + " not found";
}

// All the failures share one prefix, so a missing key reads: invalid args `borneId` for command
// `cmd_connecter`: command cmd_connecter missing required key borneId.
Resultat<std::string> lire_texte(std::string_view commande, std::string_view cle,
                                 const std::variant<Json, Octets>& charge) {
    const std::string entete =
        "invalid args `" + std::string(cle) + "` for command `" + std::string(commande) + "`: ";
    if (std::holds_alternative<Octets>(charge)) {
        return echec(entete + "command " + std::string(commande) + " expected a value for key " +
                     std::string(cle) + " but the IPC call used a bytes payload");
    }
    const Json& objet = std::get<Json>(charge);
    // An array, a number or null has no keys, so it is reported as a missing key.
    const auto it = objet.is_object() ? objet.find(cle) : objet.end();
    if (!objet.is_object() || it == objet.end()) {
        return echec(entete + "command " + std::string(commande) + " missing required key " +
                     std::string(cle));
    }
    // get throws when the value is not a string, for instance 5 or null; the exception becomes a
    // failure text here and does not cross the coroutine.
    try {
        return it->get<std::string>();
    } catch (const Json::type_error& e) {
        return echec(entete + e.what());
    }
}

// `appel` is taken by value and so lives in the coroutine's frame, which keeps `nom` valid across
// suspensions. A new command needs both a branch here and an entry in NOMS_COMMANDES, or dispatch
// refuses it.
QCoro::Task<Reponse> executer_appel(Contexte ctx, Appel appel) {
    const std::string& nom = appel.nom;
    if (nom == "cmd_scanner") co_return repondre(co_await cmd_scanner(ctx));
    if (nom == "cmd_connecter") {
        auto borne_id = lire_texte(nom, "borneId", appel.charge);
        if (!borne_id) co_return Reponse{false, borne_id.error()};
        co_return repondre(co_await cmd_connecter(ctx, std::move(*borne_id)));
    }
    if (nom == "cmd_deconnecter") co_return repondre(co_await cmd_deconnecter(ctx));
    if (nom == "cmd_test_bluetooth") co_return repondre(co_await cmd_test_bluetooth(ctx));
    if (nom == "cmd_statut") co_return repondre(co_await cmd_statut(ctx));
    if (nom == "cmd_version") co_return repondre(co_await cmd_version(ctx));
    if (nom == "cmd_historique") co_return repondre(co_await cmd_historique(ctx));
    if (nom == "cmd_sync_heure") co_return repondre(co_await cmd_sync_heure(ctx));
    if (nom == "cmd_demarrer_charge") co_return repondre(co_await cmd_demarrer_charge(ctx));
    if (nom == "cmd_charge_forcee") co_return repondre(co_await cmd_charge_forcee(ctx));
    co_return Reponse{false, texte_commande_inconnue(nom)};
}

Registre::Registre(Contexte ctx, QObject* fil_station)
    : ctx_(std::move(ctx)), fil_station_(fil_station) {}

bool Registre::dispatch(Appel appel, Repondeur repondeur) {
    // An unknown name returns before the responder is moved or stored, so the caller must answer
    // the page itself.
    if (!commande_connue(appel.nom)) return false;
    // Queued even when the caller is already on the station thread, so dispatch returns before the
    // command starts. The context is copied for each call, but its `etat` is a reference: the
    // AppState must outlive them all.
    QMetaObject::invokeMethod(
        fil_station_,
        [ctx = ctx_, fil = fil_station_, appel = std::move(appel),
         repondeur = std::move(repondeur)]() mutable {
            // The posted function returns at the command's first suspension, so several calls can
            // be in progress at once on this thread; the slot's lock puts their exchanges in
            // order.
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
