#include "configuration.h"

#include <QFile>
#include <nlohmann/json.hpp>

#include "operations_integrees.h"

namespace zelvo {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view FENETRE = "main";

std::string erreur(const std::string& quoi) {
    return "configuration : " + quoi;
}

bool texte(const Json& objet, const char* cle, std::string& sortie) {
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_string()) return false;
    sortie = it->get<std::string>();
    return !sortie.empty();
}

bool entier_positif(const Json& objet, const char* cle, int& sortie) {
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_number_integer() || it->get<long long>() <= 0 ||
        it->get<long long>() > 100000) {
        return false;
    }
    sortie = it->get<int>();
    return true;
}

bool booleen(const Json& objet, const char* cle, bool& sortie) {
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_boolean()) return false;
    sortie = it->get<bool>();
    return true;
}

Resultat<ConfigurationFenetre> lire_fenetre(const Json& f) {
    ConfigurationFenetre fenetre;
    if (!f.is_object() || !texte(f, "libelle", fenetre.libelle)) {
        return echec(erreur("fenêtre sans libellé"));
    }
    const std::string nom = "fenêtre « " + fenetre.libelle + " » : ";
    if (!texte(f, "titre", fenetre.titre)) return echec(erreur(nom + "titre manquant"));
    if (!texte(f, "page", fenetre.page)) return echec(erreur(nom + "page manquante"));
    if (!entier_positif(f, "largeur", fenetre.largeur) ||
        !entier_positif(f, "hauteur", fenetre.hauteur)) {
        return echec(erreur(nom + "taille invalide"));
    }
    if (!booleen(f, "raccourcis_zoom", fenetre.raccourcis_zoom) ||
        !booleen(f, "script", fenetre.script)) {
        return echec(erreur(nom + "réglage manquant"));
    }
    return fenetre;
}

// The union of the permissions of every capability that names the window.
Resultat<std::set<std::string>> lire_permissions(const Json& capacites) {
    std::set<std::string> permissions;
    if (!capacites.is_array()) return echec(erreur("capacités manquantes"));
    for (const Json& c : capacites) {
        const auto fenetres = c.is_object() ? c.find("fenetres") : c.end();
        const auto accordees = c.is_object() ? c.find("permissions") : c.end();
        if (!c.is_object() || fenetres == c.end() || !fenetres->is_array() ||
            accordees == c.end() || !accordees->is_array()) {
            return echec(erreur("capacité mal formée"));
        }
        bool pour_main = false;
        for (const Json& f : *fenetres)
            pour_main = pour_main || (f.is_string() && f.get<std::string>() == FENETRE);
        for (const Json& p : *accordees) {
            if (!p.is_string() || !operation_integree_existe(p.get<std::string>())) {
                return echec(erreur("permission inconnue " + p.dump()));
            }
            if (pour_main) permissions.insert(p.get<std::string>());
        }
    }
    return permissions;
}

}  // namespace

Resultat<Configuration> lire_configuration(std::string_view texte_json) {
    const Json racine = Json::parse(texte_json, nullptr, false);
    if (racine.is_discarded() || !racine.is_object()) return echec(erreur("texte JSON illisible"));

    Configuration configuration;
    if (!texte(racine, "identifiant", configuration.identifiant)) {
        return echec(erreur("identifiant manquant"));
    }
    const auto fenetres = racine.find("fenetres");
    if (fenetres == racine.end() || !fenetres->is_array() || fenetres->size() != 1) {
        return echec(erreur("une seule fenêtre attendue"));
    }
    auto fenetre = lire_fenetre(fenetres->front());
    if (!fenetre) return echec(fenetre.error());
    if (fenetre->libelle != FENETRE) return echec(erreur("fenêtre « main » absente"));
    configuration.fenetre = std::move(*fenetre);

    const auto capacites = racine.find("capacites");
    auto permissions = lire_permissions(capacites == racine.end() ? Json() : *capacites);
    if (!permissions) return echec(permissions.error());
    configuration.permissions = std::move(*permissions);
    return configuration;
}

Resultat<Configuration> charger_configuration() {
    QFile fichier(QStringLiteral(":/config/application.json"));
    if (!fichier.open(QIODevice::ReadOnly)) return echec(erreur("absente de l'exécutable"));
    const QByteArray texte_json = fichier.readAll();
    return lire_configuration(std::string_view(texte_json.constData(), texte_json.size()));
}

}  // namespace zelvo
