#include "ouverture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "pieces_rapport.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvo {

namespace {

QString texte(std::string_view t) {
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

std::unexpected<std::string> illisible(std::string_view raison) {
    return echec(texte_illisible(raison));
}

}  // namespace

QString chemin_propose(const QString& nom) {
    for (const auto dossier :
         {QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation}) {
        const QString chemin = QStandardPaths::writableLocation(dossier);
        if (!chemin.isEmpty() && QFileInfo(chemin).isDir()) return QDir(chemin).filePath(nom);
    }
    return QDir::home().filePath(nom);
}

QStringList choisir_a_ouvrir(QWidget* parent, std::string_view titre, std::string_view filtre,
                             const QString& nom_propose, bool plusieurs) {
    QFileDialog dialogue(parent, texte(titre),
                         QFileInfo(chemin_propose(nom_propose)).absolutePath(), texte(filtre));
    // Qt's own dialog: the same on every desktop, and its title is the one given here.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptOpen);
    dialogue.setFileMode(plusieurs ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (dialogue.exec() != QDialog::Accepted) return {};
    return dialogue.selectedFiles();
}

Resultat<QByteArray> lire_fichier(const QString& chemin, std::size_t limite,
                                  std::size_t limite_pdf) {
    if (!QFileInfo(chemin).isFile()) return illisible("ce n'est pas un fichier");
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) return illisible("ouverture impossible");
    if (fichier.peek(5) == "%PDF-") limite = limite_pdf;
    // Nothing past the limit is read; the one byte past it tells a file that grew since its size
    // was taken.
    if (fichier.size() > static_cast<qint64>(limite)) return echec(texte_trop_volumineux(limite));
    QByteArray octets = fichier.read(static_cast<qint64>(limite) + 1);
    if (fichier.error() != QFileDevice::NoError) return illisible("lecture impossible");
    if (octets.size() > static_cast<qsizetype>(limite)) return echec(texte_trop_volumineux(limite));
    return octets;
}

void rendre_memoire() {
#if defined(__GLIBC__)
    // Every arena's free pages, the reading threads' included.
    malloc_trim(0);
#endif
}

}  // namespace zelvo
