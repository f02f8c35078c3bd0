#include "impression.h"

#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QTimer>
#include <QWebEnginePage>
#include <QtDebug>
#include <utility>

#include "ecriture.h"
#include "module_pdf.h"
#include "pagination.h"
#include "textes_fenetre.h"

namespace zelvo {

bool Impression::dialogue_systeme(QPrinter& imprimante, QWidget* parent) {
    QPrintDialog dialogue(&imprimante, parent);
    return dialogue.exec() == QDialog::Accepted;
}

Impression::Impression(QWebEngineView& vue, Dialogue dialogue)
    : QObject(&vue), vue_(vue), dialogue_(std::move(dialogue)) {
    connect(vue_.page(), &QWebEnginePage::printRequested, this, [this] {
        // The title is read now: the page puts its own back soon after the request. The dialog
        // opens once the page's request has returned, never inside it.
        const QString titre = vue_.page()->title();
        QTimer::singleShot(0, this, [this, titre] { imprimer(titre); });
    });
    connect(&vue_, &QWebEngineView::printFinished, this, [this](bool ok) {
        if (ok)
            finir(true);
        else
            echouer(texte_qt(TEXTE_IMPRESSION_RATEE));
    });
}

void Impression::imprimer(const QString& titre) {
    if (imprimante_) return;  // one job at a time: the view prints into one printer
    auto donnees = std::exchange(a_joindre_, std::nullopt);
    imprimante_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The job's name, and on "print to file" the proposed file name.
    imprimante_->setDocName(titre);
    if (!dialogue_(*imprimante_, vue_.window())) {
        finir(false);
        return;
    }
    if (imprimante_->outputFormat() == QPrinter::PdfFormat &&
        !imprimante_->outputFileName().isEmpty()) {
        // A file: the engine makes the PDF, its text kept as text (through a printer the pages
        // would arrive as pictures). It prints every page, so that each is numbered out of the
        // whole document; the chosen pages are kept afterwards.
        const QPageLayout mise_en_page = avec_place_pour_le_numero(imprimante_->pageLayout());
        vue_.page()->printToPdf(
            [ceci = QPointer(this), chemin = imprimante_->outputFileName(),
             marge_bas = mise_en_page.margins(QPageLayout::Point).bottom(),
             gardees = imprimante_->pageRanges(), donnees](const QByteArray& pdf) {
                if (ceci)
                    ceci->ecrire_pdf(pdf, chemin, marge_bas, gardees,
                                     donnees ? &*donnees : nullptr);
            },
            mise_en_page);
        return;
    }
    vue_.print(imprimante_.get());
}

void Impression::ecrire_pdf(const QByteArray& pdf, const QString& chemin, double marge_bas,
                            const QPageRanges& gardees, const DonneesRapport* donnees) {
    const QString nom = QFileInfo(chemin).fileName();
    if (pdf.isEmpty()) {
        echouer(texte_fichier_non_enregistre(nom, RAISON_PDF));
        return;
    }
    auto numerote = numeroter_pages_par_module(pdf, marge_bas, gardees, donnees);
    if (!numerote) {
        // The range or the module is the user's to know; what qpdf said goes to the error output.
        const std::string& erreur = numerote.error();
        const bool dite = erreur == RAISON_AUCUNE_PAGE || erreur == RAISON_MODULE_PDF;
        if (!dite) qWarning().noquote() << QString::fromStdString(erreur);
        echouer(texte_fichier_non_enregistre(nom, dite ? std::string_view(erreur) : RAISON_PDF));
        return;
    }
    if (const auto raison = ecrire_entier(chemin, *numerote)) {
        echouer(texte_fichier_non_enregistre(nom, *raison));
        return;
    }
    finir(true);
}

void Impression::finir(bool imprimee) {
    if (!imprimante_) return;
    // The view may still hold the printer while it says it is done: release it afterwards.
    std::shared_ptr<QPrinter> fini(imprimante_.release());
    QTimer::singleShot(0, this, [fini] {});
    emit terminee(imprimee);
}

void Impression::echouer(const QString& texte) {
    if (!imprimante_) return;
    emit echouee(texte);
    finir(false);
}

}  // namespace zelvo
