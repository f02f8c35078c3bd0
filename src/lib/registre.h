// The command bridge's native side: the table of the ten commands, how a call runs to its answer,
// and the dispatcher that hands each call to the station thread.
#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <array>
#include <functional>
#include <ranges>
#include <string>
#include <string_view>
#include <variant>

#include "commandes.h"

namespace zelvo {

// One call from the page: a name and either a JSON object of arguments or raw bytes.
struct Appel {
    std::string nom;
    std::variant<Json, Octets> charge = Json::object();
};

// The one answer to a call: compact JSON text on success, the French failure text otherwise.
struct Reponse {
    bool ok = false;
    std::string texte;
};

// A command the page calls by name, and how one call of it runs to its answer.
struct Commande {
    std::string_view nom;
    QCoro::Task<Reponse> (*executer)(Contexte ctx, const Appel& appel);
};

// Every command; the only place their names are written.
extern const std::array<Commande, 10> COMMANDES;
inline const auto NOMS_COMMANDES = std::views::transform(COMMANDES, &Commande::nom);

// Exact, case-sensitive match over the whole name.
bool commande_connue(std::string_view nom);

std::string texte_commande_inconnue(std::string_view nom);

// Reads the text argument `cle`; the error is the bridge's argument text.
Resultat<std::string> lire_texte(std::string_view commande, std::string_view cle,
                                 const std::variant<Json, Octets>& charge);

// Runs one call of a known command to its answer, on the calling thread's event loop.
QCoro::Task<Reponse> executer_appel(Contexte ctx, Appel appel);

class Registre {
  public:
    using Repondeur = std::function<void(Reponse)>;

    // `fil_station` lives on the thread that runs every command body and wait.
    Registre(Contexte ctx, QObject* fil_station);

    // Only matches the name and posts the call; the responder is called exactly once, on the
    // station thread. Returns false for an unknown name: nothing runs then.
    bool dispatch(Appel appel, Repondeur repondeur);

  private:
    Contexte ctx_;
    QObject* fil_station_;
};

}  // namespace zelvo
