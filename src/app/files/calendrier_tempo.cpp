#include "calendrier_tempo.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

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

std::optional<QString> choisir_calendrier_systeme(QWidget* parent) {
    // Where the browser put the file just downloaded from RTE.
    QFileDialog dialogue(parent, texte(TITRE_CALENDRIER),
                         QFileInfo(chemin_propose(QStringLiteral("tempo.zip"))).absolutePath(),
                         texte(FILTRE_CALENDRIER));
    // Qt's own dialog: the same on every desktop, and its title is the one given here.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptOpen);
    dialogue.setFileMode(QFileDialog::ExistingFile);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogue.selectedFiles().constFirst();
}

Resultat<CalendrierLu> lire_fichier_calendrier(const QString& chemin) {
    const QFileInfo info(chemin);
    if (!info.isFile()) return illisible("ce n'est pas un fichier");
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) return illisible("ouverture impossible");
    if (fichier.size() > static_cast<qint64>(TAILLE_MAX_CALENDRIER))
        return echec(texte_trop_volumineux(TAILLE_MAX_CALENDRIER));
    // One byte past the limit tells a file that grew since its size was taken.
    const QByteArray octets = fichier.read(static_cast<qint64>(TAILLE_MAX_CALENDRIER) + 1);
    if (fichier.error() != QFileDevice::NoError) return illisible("lecture impossible");
    if (octets.size() > static_cast<qsizetype>(TAILLE_MAX_CALENDRIER))
        return echec(texte_trop_volumineux(TAILLE_MAX_CALENDRIER));
    return CalendrierLu{info.fileName().toStdString(),
                        std::string(octets.constData(), static_cast<std::size_t>(octets.size()))};
}

}  // namespace zelvo
