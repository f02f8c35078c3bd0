// Printing the page on window.print(): the system's print dialog, the page's print styles, the page
// numbers at the foot of a PDF file; a job that fails says why.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPageRanges>
#include <QPrinter>
#include <QString>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <optional>

#include "pieces_rapport.h"

namespace zelvo {

class Impression : public QObject {
    Q_OBJECT

  public:
    // Lets the user choose the printer and its settings; false when the dialog is cancelled.
    using Dialogue = std::function<bool(QPrinter& imprimante, QWidget* parent)>;

    static bool dialogue_systeme(QPrinter& imprimante, QWidget* parent);

    Impression(QWebEngineView& vue, Dialogue dialogue);

    bool en_cours() const { return imprimante_ != nullptr; }

    // The title and files that the next job carries if it is saved as a PDF file (nothing: none).
    // That job takes them whatever its end; a print to a printer or a cancelled dialog drops them.
    void joindre_au_prochain(std::optional<DonneesRapport> donnees) {
        a_joindre_ = std::move(donnees);
    }

  signals:
    // One job has ended: printed (true), or failed or cancelled (false).
    void terminee(bool imprimee);
    // It failed: the French text that says which and why (before terminee).
    void echouee(const QString& texte);

  private:
    void imprimer(const QString& titre);
    // The engine's PDF of the whole page (empty when it failed), numbered and written whole.
    void ecrire_pdf(const QByteArray& pdf, const QString& chemin, double marge_bas,
                    const QPageRanges& gardees, const DonneesRapport* donnees);
    void finir(bool imprimee);
    void echouer(const QString& texte);

    QWebEngineView& vue_;
    Dialogue dialogue_;
    std::unique_ptr<QPrinter> imprimante_;  // while a job runs: the view prints into it
    std::optional<DonneesRapport> a_joindre_;
};

}  // namespace zelvo
