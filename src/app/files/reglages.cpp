#include "reglages.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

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

std::optional<QString> choisir_reglages_systeme(QWidget* parent) {
    QFileDialog dialogue(parent, texte(TITRE_OUVERTURE),
                         QFileInfo(chemin_propose(QStringLiteral("reglages.json"))).absolutePath(),
                         texte(FILTRE_OUVERTURE));
    // Qt's own dialog: the same on every desktop, and its title is the one given here.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptOpen);
    dialogue.setFileMode(QFileDialog::ExistingFile);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogue.selectedFiles().constFirst();
}

Resultat<ReglagesLus> lire_fichier_reglages(const QString& chemin) {
    if (!QFileInfo(chemin).isFile()) return illisible("ce n'est pas un fichier");
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) return illisible("ouverture impossible");
    // A PDF may be larger than a settings file; nothing past the limit is read.
    const bool pdf = fichier.peek(5) == "%PDF-";
    const std::size_t limite = pdf ? TAILLE_MAX_PDF : TAILLE_MAX_REGLAGES;
    if (fichier.size() > static_cast<qint64>(limite)) return echec(texte_trop_volumineux(limite));
    const QByteArray octets = fichier.read(static_cast<qint64>(limite) + 1);
    if (fichier.error() != QFileDevice::NoError) return illisible("lecture impossible");
    return lire_reglages(
        std::string_view(octets.constData(), static_cast<std::size_t>(octets.size())),
        lire_rapport_pdf_par_module);
}

}  // namespace zelvo
