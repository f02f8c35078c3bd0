/*
 * Turns the JSON text held in the executable's resources into a Configuration, or into the first
 * error met. The loader reads the resource and hands its bytes to the parser, which checks the
 * root, then its one window, then the capabilities. Values are copied into the result only after
 * their type is checked, since the JSON library's get throws on a mismatch.
 */
#include "configuration.h"

#include <QFile>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "operations_integrees.h"

namespace zelvo {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view FENETRE = "main";

// Errors made here already carry the prefix, so callers pass them on with echec, which keeps it
// from appearing twice.
std::unexpected<std::string> erreur(const std::string& quoi) {
    return echec("configuration : " + quoi);
}

// Null when absent, or when `objet` is not an object.
Json membre(const Json& objet, const char* cle) {
    // On a value that is not an object, find gives end() instead of throwing. The null returned
    // then fails the type tests of the callers.
    const auto it = objet.find(cle);
    return it == objet.end() ? Json() : *it;
}

bool texte(const Json& valeur) {
    return valeur.is_string() && !valeur.get_ref<const std::string&>().empty();
}

// Whole numbers from 1 to 100000, so the later get<int> cannot overflow. 800.0 is refused, being
// stored as a float; 18446744073709551615 becomes -1 as a long long and fails the first bound.
bool taille(const Json& valeur) {
    return valeur.is_number_integer() && valeur.get<long long>() > 0 &&
           valeur.get<long long>() <= 100000;
}

Resultat<ConfigurationFenetre> lire_fenetre(const Json& f) {
    const auto m = [&f](const char* cle) { return membre(f, cle); };
    if (!texte(m("libelle"))) return erreur("fenêtre sans libellé");
    const std::string nom = "fenêtre « " + m("libelle").get<std::string>() + " » : ";
    if (!texte(m("titre"))) return erreur(nom + "titre manquant");
    if (!texte(m("page"))) return erreur(nom + "page manquante");
    if (!taille(m("largeur")) || !taille(m("hauteur"))) return erreur(nom + "taille invalide");
    // No default applies here: a missing key is an error, even though ConfigurationFenetre gives
    // both fields initial values.
    if (!m("raccourcis_zoom").is_boolean() || !m("script").is_boolean())
        return erreur(nom + "réglage manquant");
    return ConfigurationFenetre{m("libelle").get<std::string>(), m("titre").get<std::string>(),
                                m("page").get<std::string>(),    m("largeur").get<int>(),
                                m("hauteur").get<int>(),         m("raccourcis_zoom").get<bool>(),
                                m("script").get<bool>()};
}

// The union of the permissions of every capability that names the window; each must name a
// built-in operation.
Resultat<std::set<std::string>> lire_permissions(const Json& capacites) {
    if (!capacites.is_array()) return erreur("capacités manquantes");
    std::set<std::string> permissions;
    for (const Json& capacite : capacites) {
        const Json fenetres = membre(capacite, "fenetres");
        const Json accordees = membre(capacite, "permissions");
        if (!fenetres.is_array() || !accordees.is_array()) return erreur("capacité mal formée");
        const bool pour_main =
            std::ranges::find(fenetres, Json(std::string(FENETRE))) != fenetres.end();
        // Names are checked even in a capability for another window, so one unknown name rejects
        // the whole configuration. Repeated grants merge in the set.
        for (const Json& p : accordees) {
            if (!p.is_string() || !operation_integree_existe(p.get<std::string>()))
                return erreur("permission inconnue " + p.dump());
            if (pour_main) permissions.insert(p.get<std::string>());
        }
    }
    return permissions;
}

}  // namespace

Resultat<Configuration> lire_configuration(std::string_view texte_json) {
    // With exceptions off, malformed text gives a discarded value, tested next.
    const Json racine = Json::parse(texte_json, nullptr, false);
    if (racine.is_discarded() || !racine.is_object()) return erreur("texte JSON illisible");
    if (!texte(membre(racine, "identifiant"))) return erreur("identifiant manquant");
    const Json fenetres = membre(racine, "fenetres");
    // Exactly one element, which also makes front() valid below.
    if (!fenetres.is_array() || fenetres.size() != 1) return erreur("une seule fenêtre attendue");
    auto fenetre = lire_fenetre(fenetres.front());
    if (!fenetre) return echec(fenetre.error());
    if (fenetre->libelle != FENETRE) return erreur("fenêtre « main » absente");
    auto permissions = lire_permissions(membre(racine, "capacites"));
    if (!permissions) return echec(permissions.error());
    return Configuration{membre(racine, "identifiant").get<std::string>(), std::move(*fenetre),
                         std::move(*permissions)};
}

Resultat<Configuration> charger_configuration() {
    // The resource must be registered first (enregistrer_ressources), or the open fails.
    QFile fichier(QStringLiteral(":/config/application.json"));
    if (!fichier.open(QIODevice::ReadOnly)) return erreur("absente de l'exécutable");
    const QByteArray texte_json = fichier.readAll();
    return lire_configuration(std::string_view(texte_json.constData(), texte_json.size()));
}

}  // namespace zelvo
