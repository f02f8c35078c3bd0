/*
 * Finds, loads and checks the PDF module once, then forwards calls to the functions in its table.
 * emplacements lists the candidate paths, charger takes the first one that loads and matches this
 * build, and module_pdf keeps the result. The three wrappers go through module_pdf, so a loading
 * failure comes back as an ordinary error.
 */
#include "module_pdf.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include "identite.h"

namespace zelvo {

namespace {

// Where the module may be, in this order; absolute paths only.
QStringList emplacements() {
    const QString ici = QCoreApplication::applicationDirPath();
    return {QDir(ici).filePath(QStringLiteral(ZELVO_FICHIER_MODULE_PDF)),
            QDir::cleanPath(ici + QStringLiteral("/" ZELVO_DOSSIER_MODULES_DEPUIS_BIN "/") +
                            QStringLiteral(ZELVO_FICHIER_MODULE_PDF))};
}

Resultat<const ModulePdf*> charger() {
    using Entree = const ModulePdf* (*)();
    QStringList raisons;
    for (const QString& chemin : emplacements()) {
        // A missing file adds no reason, so an empty list after the loop means that no candidate
        // existed.
        if (!QFileInfo::exists(chemin)) continue;
        // Kept when taken: the functions it hands out stay valid until the process ends.
        auto* bibliotheque = new QLibrary(chemin);
        auto entree = reinterpret_cast<Entree>(bibliotheque->resolve(ENTREE_MODULE_PDF));
        const ModulePdf* module = entree ? entree() : nullptr;
        // Both size and version must match. string_view compares the characters: the two strings
        // lie in different binaries, so their addresses differ.
        if (module && module->taille == sizeof(ModulePdf) &&
            std::string_view(module->version) == identite::VERSION)
            return module;
        raisons << (module ? chemin + QStringLiteral(" : module d'une autre version (") +
                                 QString::fromUtf8(module->version) + QLatin1Char(')')
                           : bibliotheque->errorString());
        delete bibliotheque;
    }
    if (raisons.isEmpty()) raisons << QStringLiteral("absent de ") + emplacements().join(", ");
    qWarning().noquote() << QStringLiteral("Module PDF :") << raisons.join(QStringLiteral(" ; "));
    return echec(std::string(RAISON_MODULE_PDF));
}

}  // namespace

Resultat<const ModulePdf*> module_pdf() {
    // Initialised once even when threads call together. A failure is kept too: later calls return
    // the same error without trying again.
    static const Resultat<const ModulePdf*> module = charger();
    return module;
}

Resultat<QByteArray> numeroter_pages_par_module(const QByteArray& pdf, double marge_bas,
                                                const QPageRanges& gardees,
                                                const DonneesRapport* donnees) {
    auto module = module_pdf();
    if (!module) return echec(module.error());
    return (*module)->numeroter_pages(pdf, marge_bas, gardees, donnees);
}

Resultat<std::string> lire_rapport_pdf_par_module(std::string_view pdf) {
    auto module = module_pdf();
    // Readers wrap the reason as an unreadable file, whereas numeroter_pages_par_module passes it
    // on as it is.
    if (!module) return echec(texte_illisible(module.error()));
    return (*module)->lire_rapport_pdf(pdf);
}

Resultat<ContenuRecu> lire_recu_pdf_par_module(std::string_view pdf) {
    auto module = module_pdf();
    if (!module) return echec(texte_illisible(module.error()));
    return (*module)->lire_recu_pdf(pdf);
}

}  // namespace zelvo
