#include "telechargements.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "page_application.h"

namespace zelvo {

namespace {

QString texte(std::string_view t) {
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

}  // namespace

bool telechargement_admis(const QUrl& adresse, const QUrl& origine) {
    // blob:app://localhost/<id>: the Blob's origin is the address after "blob:".
    if (adresse.scheme() == QLatin1String("blob"))
        return meme_origine(QUrl(adresse.path()), origine);
    return meme_origine(adresse, origine);
}

QString chemin_propose(const QString& nom) {
    for (const auto dossier :
         {QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation}) {
        const QString chemin = QStandardPaths::writableLocation(dossier);
        if (!chemin.isEmpty() && QFileInfo(chemin).isDir()) return QDir(chemin).filePath(nom);
    }
    return QDir::home().filePath(nom);
}

FormatEnregistrement format_enregistrement(const QString& nom) {
    if (QFileInfo(nom).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
        return {TITRE_ENREGISTREMENT_REGLAGES, FILTRE_ENREGISTREMENT_REGLAGES, "json"};
    return {TITRE_ENREGISTREMENT, FILTRE_ENREGISTREMENT, "csv"};
}

std::optional<QString> Telechargements::dialogue_systeme(const QString& propose, QWidget* parent) {
    const FormatEnregistrement format = format_enregistrement(propose);
    QFileDialog dialogue(parent, texte(format.titre), QFileInfo(propose).absolutePath(),
                         texte(format.filtre));
    // Qt's own dialog: the same on every desktop, and its title is the one given here.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    dialogue.setDefaultSuffix(texte(format.suffixe));
    dialogue.selectFile(QFileInfo(propose).fileName());
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogue.selectedFiles().constFirst();
}

Telechargements::Telechargements(QWebEngineProfile& profil, QWebEnginePage& page, QUrl origine,
                                 QWidget& fenetre, Dialogue dialogue)
    : QObject(&page),
      page_(page),
      origine_(std::move(origine)),
      fenetre_(fenetre),
      dialogue_(std::move(dialogue)) {
    // Answered during the signal: a request neither accepted nor cancelled by then is dropped.
    connect(&profil, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* requete) { demande(requete); });
}

void Telechargements::demande(QWebEngineDownloadRequest* requete) {
    // The page's own files only; saving the page itself (the context menu) is not one of them.
    if (requete->page() != &page_ || requete->isSavePageDownload() ||
        !telechargement_admis(requete->url(), origine_)) {
        requete->cancel();
        return;
    }
    const auto choisi = dialogue_(chemin_propose(requete->suggestedFileName()), &fenetre_);
    if (!choisi || choisi->isEmpty()) {
        requete->cancel();
        return;
    }
    // The dialog has asked before replacing a file: the engine writes to that very name.
    const QFileInfo cible(*choisi);
    requete->setDownloadDirectory(cible.absolutePath());
    requete->setDownloadFileName(cible.fileName());
    const QString chemin = cible.absoluteFilePath();
    connect(requete, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, requete, chemin] {
        if (!requete->isFinished()) return;
        emit termine(chemin, requete->state() == QWebEngineDownloadRequest::DownloadCompleted);
    });
    requete->accept();
}

}  // namespace zelvo
