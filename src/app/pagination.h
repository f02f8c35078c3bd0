// Page numbers at the foot of the printed report ("1 / 3"). The engine prints no page-margin
// boxes, so they are added to the PDF it has made: each page keeps its content (its text stays
// text), and the number is vector text placed over it.
#pragma once

#include <QByteArray>
#include <QPageRanges>
#include <QString>

#include "resultat.h"

namespace zelvo {

// "i / N".
QString numero_de_page(int page, int pages);

// `pdf` holds every page of the document. Each page gets its number centred in its bottom margin
// (`marge_bas`, in points); then only the pages of `gardees` are kept (all when it is empty),
// numbered as in the whole document.
Resultat<QByteArray> numeroter_pages(const QByteArray& pdf, double marge_bas,
                                     const QPageRanges& gardees);

}  // namespace zelvo
