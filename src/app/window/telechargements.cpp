#include "telechargements.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "ecriture.h"
#include "ouverture.h"
#include "page_application.h"
#include "textes_fenetre.h"

namespace zelvo {

namespace {

// The engine's copy, in a folder of its own inside the run's folder.
const QString NOM_COPIE = QStringLiteral("copie");

}  // namespace

bool telechargement_admis(const QUrl& adresse, const QUrl& origine) {
    // blob:app://localhost/<id>: the Blob's origin is the address after "blob:".
    if (adresse.scheme() == QLatin1String("blob"))
        return meme_origine(QUrl(adresse.path()), origine);
    return meme_origine(adresse, origine);
}

FormatEnregistrement format_enregistrement(const QString& nom) {
    if (QFileInfo(nom).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
        return {TITRE_ENREGISTREMENT_REGLAGES, FILTRE_ENREGISTREMENT_REGLAGES, "json"};
    return {TITRE_ENREGISTREMENT, FILTRE_ENREGISTREMENT, "csv"};
}

std::optional<QString> Telechargements::dialogue_systeme(const QString& propose, QWidget* parent) {
    const FormatEnregistrement format = format_enregistrement(propose);
    QFileDialog dialogue(parent, texte_qt(format.titre), QFileInfo(propose).absolutePath(),
                         texte_qt(format.filtre));
    // Qt's own dialog: the same on every desktop, and its title is the one given here.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    dialogue.setDefaultSuffix(texte_qt(format.suffixe));
    dialogue.selectFile(QFileInfo(propose).fileName());
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogue.selectedFiles().constFirst();
}

Telechargements::Telechargements(QWebEngineProfile& profil, QWebEnginePage& page, QUrl origine,
                                 QWidget& fenetre, Dialogue dialogue, QString dossier_prive)
    : QObject(&page),
      page_(page),
      origine_(std::move(origine)),
      fenetre_(fenetre),
      dialogue_(std::move(dialogue)),
      dossier_prive_(std::move(dossier_prive)) {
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
    // The dialog has asked before replacing a file. The engine writes elsewhere first: what it
    // leaves when it fails stays in the run's folder, and the chosen file is replaced only by a
    // whole one.
    const QString chemin = QFileInfo(*choisi).absoluteFilePath();
    auto prive = std::make_shared<QTemporaryDir>(
        QDir(dossier_prive_).filePath(QStringLiteral("enregistrement-XXXXXX")));
    if (!prive->isValid()) {
        requete->cancel();
        emit echoue(
            texte_fichier_non_enregistre(QFileInfo(chemin).fileName(), RAISON_ERREUR_ECRITURE));
        emit termine(chemin, false);
        return;
    }
    requete->setDownloadDirectory(prive->path());
    requete->setDownloadFileName(NOM_COPIE);
    connect(requete, &QWebEngineDownloadRequest::isFinishedChanged, this,
            [this, requete, chemin, prive]() mutable {
                if (!requete->isFinished() || !prive) return;
                fini(*requete, QDir(prive->path()).filePath(NOM_COPIE), chemin);
                prive.reset();  // the request outlives its download: its folder does not
            });
    requete->accept();
}

void Telechargements::fini(const QWebEngineDownloadRequest& requete, const QString& copie,
                           const QString& chemin) {
    std::optional<std::string_view> raison;
    if (requete.state() == QWebEngineDownloadRequest::DownloadCompleted) {
        QFile fichier(copie);
        raison = fichier.open(QIODevice::ReadOnly) ? ecrire_entier(chemin, fichier.readAll())
                                                   : RAISON_DONNEES_ILLISIBLES;
    } else if (requete.state() == QWebEngineDownloadRequest::DownloadInterrupted) {
        raison = raison_interruption(requete.interruptReason());
    } else {
        raison = RAISON_INTERROMPU;
    }
    if (raison) emit echoue(texte_fichier_non_enregistre(QFileInfo(chemin).fileName(), *raison));
    emit termine(chemin, !raison);
}

std::string_view raison_interruption(QWebEngineDownloadRequest::DownloadInterruptReason raison) {
    using R = QWebEngineDownloadRequest;
    switch (raison) {
        case R::FileNoSpace:
            return RAISON_DISQUE_PLEIN;
        case R::FileAccessDenied:
            return RAISON_ECRITURE_REFUSEE;
        case R::FileNameTooLong:
            return RAISON_NOM_TROP_LONG;
        case R::FileTooLarge:
            return RAISON_TROP_GRAND;
        case R::FileVirusInfected:
        case R::FileBlocked:
        case R::FileSecurityCheckFailed:
            return RAISON_BLOQUE;
        case R::NetworkFailed:
        case R::NetworkTimeout:
        case R::NetworkDisconnected:
        case R::NetworkServerDown:
        case R::NetworkInvalidRequest:
        case R::ServerFailed:
        case R::ServerBadContent:
        case R::ServerUnauthorized:
        case R::ServerCertProblem:
        case R::ServerForbidden:
        case R::ServerUnreachable:
        case R::FileTooShort:
        case R::FileHashMismatch:
            return RAISON_DONNEES_ILLISIBLES;
        case R::UserCanceled:
            return RAISON_INTERROMPU;
        default:
            return RAISON_ERREUR_ECRITURE;
    }
}

}  // namespace zelvo
