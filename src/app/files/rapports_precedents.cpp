/*
 * Picks several earlier reports at once and reads files one after another on the calling thread,
 * each giving a report's text or an error.
 */
#include "rapports_precedents.h"

#include "module_pdf.h"
#include "ouverture.h"

namespace zelvo {

std::vector<QString> choisir_rapports_systeme(QWidget* parent) {
    const QStringList choisis = choisir_a_ouvrir(parent, TITRE_RAPPORTS, FILTRE_RAPPORTS,
                                                 QStringLiteral("rapport.pdf"), true);
    return {choisis.begin(), choisis.end()};
}

Resultat<std::string> lire_rapport_precedent(const QString& chemin) {
    // The first bytes decide the limit: a file starting with %PDF- gets the second one, any other
    // the first.
    const auto octets = lire_fichier(chemin, TAILLE_MAX_RAPPORT, TAILLE_MAX_PDF);
    if (!octets) return echec(octets.error());
    return lire_rapport(
        std::string_view(octets->constData(), static_cast<std::size_t>(octets->size())),
        lire_rapport_pdf_par_module);
}

std::vector<Resultat<std::string>> lire_rapports_precedents(
    const std::vector<QString>& chemins, const LectureRapport& lire,
    const std::function<void(std::size_t lus)>& apres_chaque) {
    std::vector<Resultat<std::string>> lus;
    lus.reserve(chemins.size());
    for (const QString& chemin : chemins) {
        // A failure is stored like a success, so entry i of the result belongs to path i.
        lus.push_back(lire(chemin));
        // The default callback is empty, and calling an empty std::function throws. Counts run
        // from 1 to the number of paths.
        if (apres_chaque) apres_chaque(lus.size());
    }
    return lus;
}

std::string texte_trop_de_rapports() {
    return std::string(TEXTE_TROP_DE_RAPPORTS) + texte_entier(RAPPORTS_PAR_AJOUT) + ".";
}

}  // namespace zelvo
