// The price typed in the real window as a French user types it, on a desktop whose language is not
// French (run with LANG=C): "0,3" is 0.3 €/kWh, not 3.
#include <gtest/gtest.h>

#include <QTest>

#include "banc.h"

namespace zelvo::essai {
namespace {

QString texte(Banc& banc, const char* selecteur) {
    return banc
        .js(QStringLiteral("document.querySelector(%1)?.textContent ?? ''")
                .arg(js_texte(QString::fromUtf8(selecteur))))
        .toString();
}

TEST(PrixSaisi, UneVirguleSeLitCommeUnPoint) {
    Banc& banc = Banc::instance();
    // Keys go to the active window only.
    ASSERT_TRUE(
        attendre([&] { return banc.fenetre().isVisible() && banc.fenetre().isActiveWindow(); }));
    ASSERT_TRUE(attendre([&] {
        return banc.js(QStringLiteral("document.querySelector('.btn-main') !== null")).toBool();
    }));
    // The scripted station: one session of 12.3 kWh.
    banc.js(QStringLiteral("document.querySelector('.btn-main').click()"));
    ASSERT_TRUE(attendre([&] {
        return banc.js(QStringLiteral("document.querySelector('.borne-card') !== null")).toBool();
    }));
    banc.js(QStringLiteral("document.querySelector('.borne-card').click()"));
    ASSERT_TRUE(attendre([&] {
        return banc.js(QStringLiteral("document.querySelector('.history-item') !== null")).toBool();
    }));

    // Typed key by key into the field, as the keyboard gives it to the engine.
    QWidget* cible = banc.fenetre().vue().focusProxy();
    ASSERT_NE(cible, nullptr);
    banc.js(QStringLiteral("document.getElementById('prix').focus()"));
    cible->setFocus();
    QTest::keyClicks(cible, QStringLiteral("0,3"));
    EXPECT_TRUE(attendre([&] { return texte(banc, ".h-cout") == QStringLiteral("3.69 €"); }))
        << texte(banc, ".h-cout").toStdString();
    EXPECT_EQ(banc.js(QStringLiteral("document.getElementById('prix').value")).toString(),
              QStringLiteral("0,3"));
    EXPECT_EQ(texte(banc, ".cost-section .total-label"),
              QStringLiteral("COÛT TOTAL ESTIMÉ (0.3€/kWh)"));
    EXPECT_EQ(texte(banc, ".cost-section .total-value"), QStringLiteral("3.69 €"));

    // Back to the picker, as the other window tests expect it.
    banc.js(QStringLiteral("document.querySelector('.btn-logout').click()"));
    EXPECT_TRUE(attendre([&] {
        return banc.js(QStringLiteral("document.querySelector('.view-scan') !== null")).toBool();
    }));
}

}  // namespace
}  // namespace zelvo::essai
