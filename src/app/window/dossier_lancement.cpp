#include "dossier_lancement.h"

#include <QDir>
#include <QFileInfo>

#include "identite.h"
#include "textes_fenetre.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace zelvo {

namespace {

// The name of a run's folder, before the six characters QTemporaryDir chooses.
QString prefixe() {
    return QString::fromUtf8(identite::NOM_PRODUIT) + QLatin1Char('-');
}

QString chemin_verrou(const QString& dossier) {
    return QDir(dossier).filePath(texte_qt(NOM_VERROU));
}

bool est_a_nous(const QFileInfo& dossier) {
#ifdef Q_OS_UNIX
    // The system's temporary folder is shared by every user; root may remove anyone's folder.
    return dossier.ownerId() == ::geteuid();
#else
    // Elsewhere the temporary folder is the user's own.
    Q_UNUSED(dossier);
    return true;
#endif
}

}  // namespace

void balayer_restes(const QString& temporaire) {
    const QFileInfoList candidats =
        QDir(temporaire)
            .entryInfoList({prefixe() + QStringLiteral("??????")}, QDir::Dirs | QDir::NoSymLinks |
                                                                       QDir::NoDotAndDotDot |
                                                                       QDir::Hidden | QDir::System);
    for (const QFileInfo& dossier : candidats) {
        if (dossier.isSymLink() || !dossier.isDir() || !est_a_nous(dossier)) continue;
        const QFileInfo fichier_verrou(chemin_verrou(dossier.filePath()));
        // No lock: not a run's folder, or one still being made.
        if (fichier_verrou.isSymLink() || !fichier_verrou.isFile()) continue;
        QLockFile verrou(fichier_verrou.filePath());
        // Only a dead holder makes a lock stale, never its age: a run may last for days.
        verrou.setStaleLockTime(0);
        if (!verrou.tryLock(0)) continue;  // a living run holds it
        verrou.unlock();
        QDir(dossier.filePath()).removeRecursively();
    }
}

Resultat<std::unique_ptr<DossierLancement>> DossierLancement::creer(const QString& temporaire) {
    const auto echec_creation = [&] {
        return echec(std::string(TEXTE_DOSSIER_TEMPORAIRE) +
                     QDir::toNativeSeparators(temporaire).toStdString());
    };
    balayer_restes(temporaire);
    std::unique_ptr<DossierLancement> dossier(
        new DossierLancement(QDir(temporaire).filePath(prefixe() + QStringLiteral("XXXXXX"))));
    if (!dossier->dossier_.isValid()) return echec_creation();
    dossier->chemin_ = dossier->dossier_.path();
    dossier->verrou_ = std::make_unique<QLockFile>(chemin_verrou(dossier->chemin_));
    dossier->verrou_->setStaleLockTime(0);
    if (!dossier->verrou_->tryLock(0)) return echec_creation();
    return dossier;
}

void DossierLancement::effacer() {
    if (!dossier_.isValid() || chemin_.isEmpty()) return;
    // The lock first: elsewhere than on Unix, a held lock file cannot be removed.
    if (verrou_) verrou_->unlock();
    dossier_.remove();
    chemin_.clear();
}

}  // namespace zelvo
