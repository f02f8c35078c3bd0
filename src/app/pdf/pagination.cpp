/*
 * Numbers a PDF by drawing the numbers in a second PDF and laying its pages over the first.
 * numeroter_pages measures the pages, has dessiner_numeros make one matching page for each, and
 * imports these as forms into the report. Unwanted pages are removed only afterwards, which keeps
 * the numbering of the whole document. The report's data is attached last, before the result is
 * written to memory.
 */
#include "pagination.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

#include "rapport_pdf.h"

namespace zelvo {

namespace {

constexpr double TAILLE_TEXTE = 8.0;           // points
const QColor COULEUR_TEXTE(0x6b, 0x72, 0x80);  // the report's grey for secondary text
constexpr double ESPACE_EN_PLUS = 1.5;         // points

// to_chars ignores the locale, so no digit grouping appears; 16 characters hold any 32-bit int,
// whose longest form has 11.
QString nombre(int n) {
    std::array<char, 16> tampon{};
    const auto fin = std::to_chars(tampon.data(), tampon.data() + tampon.size(), n).ptr;
    return QString::fromLatin1(tampon.data(), fin - tampon.data());
}

// ExactMatch keeps a size close to a standard one from being rounded to it. Portrait leaves width
// and height as given, even for a wide page, and the empty margins put the drawing origin at the
// page's corner.
QPageLayout mise_en_page(const QSizeF& taille) {
    return QPageLayout(QPageSize(taille, QPageSize::Point, {}, QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

// One page per page of the report, of the same size, holding only its number.
Resultat<QByteArray> dessiner_numeros(const std::vector<QSizeF>& tailles, double marge_bas) {
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before octets is returned, so the PDF is complete by
        // then.
        QPdfWriter ecrivain(&tampon);
        ecrivain.setResolution(72);  // one unit is one point, as in the report's PDF
        // Needs at least one size, which numeroter_pages ensures. The first page takes its layout
        // from here, before the painter begins.
        ecrivain.setPageLayout(mise_en_page(tailles.front()));
        QPainter peintre;
        if (!peintre.begin(&ecrivain)) return echec("numéros de page : dessin impossible");
        QFont police(QStringLiteral("sans-serif"));
        police.setStyleHint(QFont::SansSerif);
        police.setPointSizeF(TAILLE_TEXTE);
        // A little more room around "/": text extraction then keeps the spaces of "1 / 3".
        police.setWordSpacing(ESPACE_EN_PLUS);
        const int pages = static_cast<int>(tailles.size());
        for (int i = 0; i < pages; ++i) {
            const QSizeF& taille = tailles[static_cast<std::size_t>(i)];
            if (i > 0) {
                // A new layout takes effect from the next page, so it is set before newPage.
                ecrivain.setPageLayout(mise_en_page(taille));
                ecrivain.newPage();
            }
            peintre.setFont(police);
            peintre.setPen(COULEUR_TEXTE);
            // Qt measures from the top: on a page 842 points high with a margin of 28, the band
            // runs from 814 to 842.
            peintre.drawText(QRectF(0, taille.height() - marge_bas, taille.width(), marge_bas),
                             Qt::AlignCenter, numero_de_page(i + 1, pages));
        }
        peintre.end();
    }
    return octets;
}

std::vector<QPDFPageObjectHelper> pages_de(QPDF& document) {
    return QPDFPageDocumentHelper(document).getAllPages();
}

// qpdf reads the bytes where they lie, without copying them: pdf must outlive document.
void lire(QPDF& document, const char* nom, const QByteArray& pdf) {
    document.setSuppressWarnings(true);
    document.processMemoryFile(nom, pdf.constData(), static_cast<std::size_t>(pdf.size()));
}

}  // namespace

QString numero_de_page(int page, int pages) {
    return nombre(page) + QStringLiteral(" / ") + nombre(pages);
}

Resultat<QByteArray> numeroter_pages(const QByteArray& pdf, double marge_bas,
                                     const QPageRanges& gardees,
                                     const DonneesRapport* donnees) try {
    QPDF document;
    lire(document, "rapport", pdf);
    auto pages = pages_de(document);
    if (pages.empty()) return echec("le document n'a aucune page");

    std::vector<QSizeF> tailles;
    for (auto& page : pages) {
        // A box need not start at zero: from [0 10 595 852] the page is 595 by 842.
        const auto boite = page.getMediaBox().getArrayAsRectangle();
        tailles.emplace_back(boite.urx - boite.llx, boite.ury - boite.lly);
    }
    auto numeros = dessiner_numeros(tailles, marge_bas);
    if (!numeros) return echec(numeros.error());
    QPDF calque;
    lire(calque, "numeros", *numeros);
    auto pages_calque = pages_de(calque);
    // The loop below indexes both lists with the same i, so they must be equally long.
    if (pages_calque.size() != pages.size()) return echec("numéros de page : pages manquantes");

    // Each page of numbers becomes a form drawn over the matching page, after its own content
    // (kept whole between q and Q, so that nothing it leaves set moves the number).
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto& page = pages[i];
        // Copied streams may still take their data from calque, which therefore stays in scope
        // until the writer has finished.
        QPDFObjectHandle forme =
            document.copyForeignObject(pages_calque[i].getFormXObjectForPage());
        // With true, resources shared between pages are copied for this page first, so the form
        // added below does not appear in the others.
        QPDFObjectHandle ressources = page.getAttribute("/Resources", true);
        int suffixe = 1;
        // Tries /Fx1, then higher numbers, until the name is free in this page's resources; an
        // existing form is never replaced.
        const std::string nom = ressources.getUniqueResourceName("/Fx", suffixe);
        const std::string placement =
            page.placeFormXObject(forme, nom, page.getTrimBox().getArrayAsRectangle());
        if (placement.empty()) return echec("numéros de page : placement impossible");
        // Creates an /XObject dictionary when the page has none; the next line needs one to add
        // the form to.
        ressources.mergeResources(QPDFObjectHandle::parse("<< /XObject << >> >>"));
        ressources.getKey("/XObject").replaceKey(nom, forme);
        // true puts the stream before the page's content, false after it. The newline ahead of Q
        // keeps it apart from the last token of that content.
        page.addPageContents(document.newStream("q\n"), true);
        page.addPageContents(document.newStream("\nQ\n" + placement), false);
    }

    if (!gardees.isEmpty()) {
        QPDFPageDocumentHelper aide(document);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Ranges count from 1, the index from 0. pages was filled before any removal, so i
            // still means the original position: keeping page 2 of 3 leaves a page marked "2 / 3".
            if (!gardees.contains(static_cast<int>(i) + 1)) aide.removePage(pages[i]);
        }
        if (aide.getAllPages().empty()) return echec(std::string(RAISON_AUCUNE_PAGE));
    }

    if (donnees) joindre_donnees(document, *donnees);
    QPDFWriter ecrivain(document);
    // Associated files and Unicode file names came with PDF 1.7.
    if (donnees) ecrivain.setMinimumPDFVersion("1.7");
    ecrivain.setOutputMemory();
    ecrivain.write();
    const auto sortie = ecrivain.getBufferSharedPointer();
    // Copies the bytes while sortie still holds the writer's buffer.
    return QByteArray(reinterpret_cast<const char*>(sortie->getBuffer()),
                      static_cast<qsizetype>(sortie->getSize()));
} catch (const std::exception& e) {
    // The try covers the whole function body, so what qpdf throws on a damaged PDF becomes an
    // error result instead of leaving the module.
    return echec(std::string("numéros de page : ") + e.what());
}

}  // namespace zelvo
