#include "ecriture.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

namespace zelvo {

std::optional<std::string_view> ecrire_entier(const QString& chemin, const QByteArray& octets) {
    // A file of its own beside the chosen one, renamed over it once written whole; dropped
    // otherwise.
    QSaveFile fichier(chemin);
    if (fichier.open(QIODevice::WriteOnly) && fichier.write(octets) == octets.size() &&
        fichier.commit())
        return std::nullopt;
    // The system's own words, for whoever reads the error output.
    qWarning().noquote() << chemin << fichier.errorString();
    return raison_echec(chemin, fichier);
}

std::string_view raison_echec(const QString& chemin, const QFileDevice& fichier) {
    const QFileInfo cible(chemin);
    if (cible.isDir()) return RAISON_NOM_DE_DOSSIER;
    if (!QFileInfo(cible.absolutePath()).isDir()) return RAISON_DOSSIER_ABSENT;
    switch (fichier.error()) {
        case QFileDevice::ResourceError:
            return RAISON_DISQUE_PLEIN;
        case QFileDevice::OpenError:
        case QFileDevice::PermissionsError:
            return RAISON_ECRITURE_REFUSEE;
        default:
            return RAISON_ERREUR_ECRITURE;
    }
}

}  // namespace zelvo
