// Page numbers at the foot of the printed report ("1 / 3"), drawn as text over the PDF the engine
// made (it prints no page-margin boxes); each page keeps its content, its text stays text.
#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QPageRanges>
#include <QString>
#include <string_view>

#include "pieces_rapport.h"
#include "resultat.h"

namespace zelvo {

// Why a PDF was not made of the pages asked for.
inline constexpr std::string_view RAISON_AUCUNE_PAGE = "aucune page à imprimer dans cette plage";

// The band under the content that holds the number, in points (about 10 mm).
inline constexpr double MARGE_BAS_MINIMALE = 28.0;

// The layout to print with: the chosen one, its bottom margin widened to MARGE_BAS_MINIMALE when
// it is narrower, so that the number never sits on the content.
inline QPageLayout avec_place_pour_le_numero(QPageLayout mise_en_page) {
    mise_en_page.setUnits(QPageLayout::Point);
    QMarginsF marges = mise_en_page.margins();
    if (marges.bottom() < MARGE_BAS_MINIMALE) {
        marges.setBottom(MARGE_BAS_MINIMALE);
        mise_en_page.setMargins(marges);
    }
    return mise_en_page;
}

// "i / N".
QString numero_de_page(int page, int pages);

// `pdf` holds every page of the document. Each page gets its number centred in its bottom margin
// (`marge_bas`, in points, at least MARGE_BAS_MINIMALE); then only the pages of `gardees` are kept
// (all when it is empty), numbered as in the whole document. When `gardees` holds none of its
// pages, the error is RAISON_AUCUNE_PAGE. With `donnees`, the document also carries the report's
// title and files (joindre_donnees).
Resultat<QByteArray> numeroter_pages(const QByteArray& pdf, double marge_bas,
                                     const QPageRanges& gardees,
                                     const DonneesRapport* donnees = nullptr);

}  // namespace zelvo
