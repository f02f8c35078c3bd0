/*
 * Answers the page's "plugin:" calls from a fixed table of names and functions.
 * executer_operation_integree finds the entry, checks the permission and the pointers the
 * operation needs, then calls its function with the payload and the context. A Reponse carries a
 * success flag and either JSON text or an error message. The operations use the context's pointers
 * without testing them again, so they must be reached through that function.
 */
#include "operations_integrees.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cmath>

namespace zelvo {

namespace {

using Operation = Reponse (*)(const std::variant<Json, Octets>& charge, const ContexteIntegre& ctx);

Reponse json(const Json& valeur) {
    // Compact output; bytes that are not valid UTF-8 are replaced, where the library's default
    // handler would throw.
    return {true, valeur.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

Reponse nom_application(const std::variant<Json, Octets>&, const ContexteIntegre&) {
    return json(QCoreApplication::applicationName().toStdString());
}

Reponse version_application(const std::variant<Json, Octets>&, const ContexteIntegre&) {
    return json(QCoreApplication::applicationVersion().toStdString());
}

Reponse titre(const std::variant<Json, Octets>&, const ContexteIntegre& ctx) {
    return json(ctx.fenetre->windowTitle().toStdString());
}

// In physical pixels, like the size the system gives the window.
Reponse taille_interieure(const std::variant<Json, Octets>&, const ContexteIntegre& ctx) {
    // Qt gives the widget's size in device-independent pixels: a width of 801 at a scale of 1.25
    // is 1001.25, sent as 1001.
    const double echelle = ctx.fenetre->devicePixelRatioF();
    Json taille = Json::object();
    taille["width"] = std::lround(ctx.fenetre->width() * echelle);
    taille["height"] = std::lround(ctx.fenetre->height() * echelle);
    return json(taille);
}

Reponse echelle(const std::variant<Json, Octets>&, const ContexteIntegre& ctx) {
    return json(ctx.fenetre->devicePixelRatioF());
}

Reponse est_maximisee(const std::variant<Json, Octets>&, const ContexteIntegre& ctx) {
    return json(ctx.fenetre->isMaximized());
}

Reponse est_visible(const std::variant<Json, Octets>&, const ContexteIntegre& ctx) {
    return json(ctx.fenetre->isVisible());
}

Reponse ouvrir_adresse(const std::variant<Json, Octets>& charge, const ContexteIntegre& ctx) {
    auto adresse = lire_texte("open_url", "url", charge);
    if (!adresse) return {false, adresse.error()};
    if (!ctx.ouvreur->ouvrir(QString::fromStdString(*adresse))) {
        return {false, "Not allowed to open url " + *adresse};
    }
    return json(nullptr);
}

struct Entree {
    std::string_view nom;
    Operation operation;
};

// The array's size must follow the number of rows: one row short would leave an entry with an
// empty name and a null function.
constexpr std::array<Entree, 8> OPERATIONS = {{
    {"plugin:app|name", nom_application},
    {"plugin:app|version", version_application},
    {"plugin:window|title", titre},
    {"plugin:window|inner_size", taille_interieure},
    {"plugin:window|scale_factor", echelle},
    {"plugin:window|is_maximized", est_maximisee},
    {"plugin:window|is_visible", est_visible},
    {"plugin:opener|open_url", ouvrir_adresse},
}};

const Entree* trouver(std::string_view nom) {
    auto it = std::find_if(OPERATIONS.begin(), OPERATIONS.end(),
                           [nom](const Entree& e) { return e.nom == nom; });
    // The pointer leads into the static table, so it stays valid after the call.
    return it == OPERATIONS.end() ? nullptr : &*it;
}

}  // namespace

bool est_operation_integree(std::string_view nom) {
    // Tests the prefix alone: "plugin:x|y" belongs to the namespace even though trouver finds no
    // entry for it.
    return nom.starts_with("plugin:");
}

bool operation_integree_existe(std::string_view nom) {
    return trouver(nom) != nullptr;
}

std::string texte_non_autorise(std::string_view nom) {
    return "Command " + std::string(nom) + " not allowed by ACL";
}

Reponse executer_operation_integree(std::string_view nom, const std::variant<Json, Octets>& charge,
                                    const ContexteIntegre& ctx) {
    // The permission is checked first: a name that is not granted is refused whether or not
    // the shell has such an operation.
    const Entree* entree = trouver(nom);
    // All three failures give the same text, so the page cannot tell an unknown name from one not
    // granted. The window test protects the operations that dereference ctx.fenetre.
    if (!entree || !ctx.permissions.contains(std::string(nom)) || !ctx.fenetre) {
        return {false, texte_non_autorise(nom)};
    }
    // The opener is required for this one operation; the window queries run without it.
    if (entree->nom == "plugin:opener|open_url" && !ctx.ouvreur)
        return {false, texte_non_autorise(nom)};
    return entree->operation(charge, ctx);
}

}  // namespace zelvo
