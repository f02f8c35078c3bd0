/*
 * Fills one French sentence with a file name and a reason.
 */
#include "textes_fenetre.h"

namespace zelvo {

// Both go in one `arg` call, so "%2" inside `nom` stays literal.
QString texte_fichier_non_enregistre(const QString& nom, std::string_view raison) {
    return QStringLiteral("Le fichier « %1 » n'a pas été enregistré : %2.")
        .arg(nom, texte_qt(raison));
}

}  // namespace zelvo
