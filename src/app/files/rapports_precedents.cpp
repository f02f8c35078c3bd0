#include "rapports_precedents.h"

#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>
#include <memory>

#include "module_pdf.h"
#include "telechargements.h"

namespace zelvo {

namespace {

QString texte(std::string_view t) {
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

std::unexpected<std::string> illisible(std::string_view raison) {
    return echec(texte_illisible(raison));
}

}  // namespace

std::vector<QString> choisir_rapports_systeme(QWidget* parent) {
    QFileDialog dialogue(parent, texte(TITRE_RAPPORTS),
                         QFileInfo(chemin_propose(QStringLiteral("rapport.pdf"))).absolutePath(),
                         texte(FILTRE_RAPPORTS));
    // Qt's own dialog: the same on every desktop, and its title is the one given here.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptOpen);
    dialogue.setFileMode(QFileDialog::ExistingFiles);
    if (dialogue.exec() != QDialog::Accepted) return {};
    const QStringList choisis = dialogue.selectedFiles();
    return {choisis.begin(), choisis.end()};
}

Resultat<std::string> lire_rapport_precedent(const QString& chemin) {
    if (!QFileInfo(chemin).isFile()) return illisible("ce n'est pas un fichier");
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) return illisible("ouverture impossible");
    // Nothing past the limit is read.
    if (fichier.size() > static_cast<qint64>(TAILLE_MAX_PDF))
        return echec(texte_trop_volumineux(TAILLE_MAX_PDF));
    const QByteArray octets = fichier.read(static_cast<qint64>(TAILLE_MAX_PDF) + 1);
    if (fichier.error() != QFileDevice::NoError) return illisible("lecture impossible");
    if (octets.size() > static_cast<qsizetype>(TAILLE_MAX_PDF))
        return echec(texte_trop_volumineux(TAILLE_MAX_PDF));
    const std::string_view contenu(octets.constData(), static_cast<std::size_t>(octets.size()));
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
