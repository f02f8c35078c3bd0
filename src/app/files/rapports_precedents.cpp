#include "rapports_precedents.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

#include "module_pdf.h"
#include "ouverture.h"

namespace zelvo {

std::vector<QString> choisir_rapports_systeme(QWidget* parent) {
    const QStringList choisis = choisir_a_ouvrir(parent, TITRE_RAPPORTS, FILTRE_RAPPORTS,
                                                 QStringLiteral("rapport.pdf"), true);
    return {choisis.begin(), choisis.end()};
}

Resultat<std::string> lire_rapport_precedent(const QString& chemin) {
    const auto octets = lire_fichier(chemin, TAILLE_MAX_RAPPORT, TAILLE_MAX_PDF);
    if (!octets) return echec(octets.error());
    const std::string_view contenu(octets->constData(), static_cast<std::size_t>(octets->size()));
    if (contenu.starts_with("%PDF-")) return lire_rapport_pdf_par_module(contenu);
    return objet_json(contenu, texte_illisible(TEXTE_NI_RAPPORT));
}

std::vector<Resultat<std::string>> lire_rapports_precedents(const std::vector<QString>& chemins) {
    std::vector<Resultat<std::string>> lus(chemins.size(), echec(std::string()));
    if (chemins.empty()) return lus;
    // Many large PDFs take a while: the window keeps drawing and answering meanwhile, as it does
    // while its dialogs are open.
    std::unique_ptr<QThread> fil(QThread::create([&chemins, &lus] {
        for (std::size_t i = 0; i < chemins.size(); ++i)
            lus[i] = lire_rapport_precedent(chemins[i]);
    }));
    QEventLoop boucle;
    QObject::connect(fil.get(), &QThread::finished, &boucle, &QEventLoop::quit);
    fil->start();
    // The application quitting ends this loop too; the files are still read to the end.
    if (!fil->isFinished()) boucle.exec();
    fil->wait();
    return lus;
}

}  // namespace zelvo
