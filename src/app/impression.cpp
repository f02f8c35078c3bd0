#include "impression.h"

#include <QPrintDialog>
#include <QTimer>
#include <QWebEnginePage>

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
    connect(&vue_, &QWebEngineView::printFinished, this, [this](bool ok) { finir(ok); });
    connect(vue_.page(), &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString&, bool ok) { finir(ok); });
}

void Impression::imprimer(const QString& titre) {
    if (imprimante_) return;  // one job at a time: the view prints into one printer
    imprimante_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The job's name, and on "print to file" the proposed file name.
    imprimante_->setDocName(titre);
    if (!dialogue_(*imprimante_, vue_.window())) {
        finir(false);
        return;
    }
    if (imprimante_->outputFormat() == QPrinter::PdfFormat &&
        !imprimante_->outputFileName().isEmpty()) {
        // A file: the engine writes the PDF itself, its text kept as text. Through a printer the
        // pages would arrive as pictures.
        vue_.page()->printToPdf(imprimante_->outputFileName(), imprimante_->pageLayout(),
                                imprimante_->pageRanges());
        return;
    }
    vue_.print(imprimante_.get());
}

void Impression::finir(bool imprimee) {
    if (!imprimante_) return;
    // The view may still hold the printer while it says it is done: release it afterwards.
    std::shared_ptr<QPrinter> fini(imprimante_.release());
    QTimer::singleShot(0, this, [fini] {});
    emit terminee(imprimee);
}

}  // namespace zelvo
