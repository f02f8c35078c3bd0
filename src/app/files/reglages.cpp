/*
 * Lets the user pick one settings file or report PDF, and reads a file's bytes into settings
 * through lire_reglages.
 */
#include "reglages.h"

#include "module_pdf.h"
#include "ouverture.h"

namespace zelvo {

std::optional<QString> choisir_reglages_systeme(QWidget* parent) {
    const QStringList choisis = choisir_a_ouvrir(parent, TITRE_OUVERTURE, FILTRE_OUVERTURE,
                                                 QStringLiteral("reglages.json"), false);
    // Cancelling leaves the list empty, which becomes nullopt.
    if (choisis.isEmpty()) return std::nullopt;
    return choisis.constFirst();
}

Resultat<ReglagesLus> lire_fichier_reglages(const QString& chemin) {
    // A PDF may be larger than a settings file.
    const auto octets = lire_fichier(chemin, TAILLE_MAX_REGLAGES, TAILLE_MAX_PDF);
    // Reading errors pass on unchanged, as the text for the user.
    if (!octets) return echec(octets.error());
    return lire_reglages(
        std::string_view(octets->constData(), static_cast<std::size_t>(octets->size())),
        lire_rapport_pdf_par_module);
}

}  // namespace zelvo
