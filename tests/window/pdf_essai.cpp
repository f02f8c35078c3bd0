#include "pdf_essai.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "pagination.h"

namespace zelvo::essai {

QByteArray pdf_de_rapport(std::vector<PieceJointe> pieces) {
    QByteArray octets;
    {
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter ecrivain(&tampon);
        QPainter peintre(&ecrivain);
        peintre.drawText(100, 100, QStringLiteral("Rapport de charge"));
    }
    const DonneesRapport donnees{"Rapport de charge", "essai", std::move(pieces)};
    auto numerote = numeroter_pages(octets, 30, {}, donnees.pieces.empty() ? nullptr : &donnees);
    EXPECT_TRUE(numerote.has_value()) << (numerote ? "" : numerote.error());
    return numerote ? *numerote : QByteArray();
}

}  // namespace zelvo::essai
