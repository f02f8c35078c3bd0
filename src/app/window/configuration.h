// The compiled-in configuration: the window "main" and the built-in operations its capability
// grants. Read once at start, before the window opens, and never changed.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "resultat.h"

namespace zelvo {

struct ConfigurationFenetre {
    std::string libelle;
    std::string titre;
    std::string page;
    int largeur = 0;
    int hauteur = 0;
    bool raccourcis_zoom = false;
    bool script = true;
};

struct Configuration {
    std::string identifiant;
    ConfigurationFenetre fenetre;       // the one window, "main"
    std::set<std::string> permissions;  // built-in operations granted to it
};

// Reads the configuration text; the error says what is wrong with it.
Resultat<Configuration> lire_configuration(std::string_view texte);

// The configuration compiled into the executable.
Resultat<Configuration> charger_configuration();

}  // namespace zelvo
