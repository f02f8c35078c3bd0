// The window "main" as the system shows it, its icon, its page assets and its zoom.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QWheelEvent>

#include "banc.h"
#include "schema_app.h"

namespace zelvo::essai {
namespace {

// What the X server says about the window: xwininfo reads it from the server itself.
QString xwininfo(const QString& titre) {
    QProcess p;
    // The title is the lookup key, so a window with another title is not found. If the program is
    // absent or still running after ten seconds, the text comes back empty or partial and the
    // caller's checks fail on it.
    p.start(QStringLiteral("xwininfo"), {QStringLiteral("-name"), titre});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Fenetre, ApparaitAvecSonTitreEtSaTaille) {
    Banc& banc = Banc::instance();
    // The server reports a window as viewable only once it is mapped, so the test waits for that
    // before reading its state once.
    ASSERT_TRUE(
        attendre([&] { return banc.fenetre().isVisible() && banc.fenetre().isActiveWindow(); }));
    const QString info = xwininfo(QStringLiteral("Zelvo Zoza rapport"));
    EXPECT_TRUE(info.contains(QStringLiteral("Map State: IsViewable"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Width: 800"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Height: 600"))) << info.toStdString();
    EXPECT_EQ(banc.fenetre().objectName(), QStringLiteral("main"));
    EXPECT_TRUE(banc.fenetre().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(banc.fenetre().windowFlags() & Qt::WindowMinimizeButtonHint);
    // QWIDGETSIZE_MAX both ways is Qt's default and means no upper limit; a fixed-size window
    // would have a smaller maximum.
    EXPECT_EQ(banc.fenetre().maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        << "not resizable";
}

TEST(Fenetre, SonIconeEstUneMarqueRougeSurFondBlancOpaque) {
    const QImage icone = QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(
        QImage::Format_RGBA8888);
    // The loops below read 32 by 32 pixels, so any other size must stop the test here.
    ASSERT_EQ(icone.size(), QSize(32, 32));
    // Four bytes per pixel: 32 * 32 * 4 = 4096.
    EXPECT_EQ(icone.sizeInBytes(), 4096);
    int rouges = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor c = icone.pixelColor(x, y);
            EXPECT_EQ(c.alpha(), 255) << x << "," << y;
            // The margins accept slightly blended reds but leave out the pale edge of the mark:
            // (200, 40, 40) counts, (255, 128, 128) and white do not.
            if (c.red() > 180 && c.green() < 60 && c.blue() < 60) ++rouges;
        }
    }
    EXPECT_EQ(icone.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_GT(rouges, 50);
}

// Read by the page itself, through the application's scheme.
TEST(Fenetre, UnCheminSansFichierRenvoieLaPage) {
    Banc& banc = Banc::instance();
    // The request is synchronous (third argument false), so the script can return status, type and
    // body as one string.
    const QString lire = QStringLiteral(
        "(() => { const x = new XMLHttpRequest(); x.open('GET', %1, false); x.send();"
        " return x.status + ' ' + x.getResponseHeader('content-type') + '\\n' + x.responseText; "
        "})()");
    QFile index(QStringLiteral(":/page/index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(index.readAll());
    ASSERT_TRUE(document.contains(QStringLiteral("<div id=\"app\">")));

    // Even a path that looks like a script gets the page with status 200, not a 404.
    EXPECT_EQ(banc.js(lire.arg(js_texte(QStringLiteral("/assets/index-absent00.js")))).toString(),
              QStringLiteral("200 text/html\n") + document);
    EXPECT_EQ(banc.js(lire.arg(js_texte(QStringLiteral("/nulle/part")))).toString(),
              QStringLiteral("200 text/html\n") + document);
    // An existing file keeps its own type. Only the start is compared, since the body is binary.
    EXPECT_TRUE(banc.js(lire.arg(js_texte(QStringLiteral("/logo-Marque-DALVEK.png"))))
                    .toString()
                    .startsWith(QStringLiteral("200 image/png\n")));
}

TEST(Fenetre, LaCaptureMontreLaPage) {
    Banc& banc = Banc::instance();
    // The page's heading is there and laid out; then what the window shows is kept.
    ASSERT_TRUE(attendre([&] {
        // Without an h1 the expression is undefined > 0, which is false, so the wait goes on.
        return banc.js(QStringLiteral("document.querySelector('h1')?.offsetHeight > 0")).toBool();
    }));
    QDir().mkpath(QStringLiteral(DOSSIER_SORTIE));
    const QString chemin = QStringLiteral(DOSSIER_SORTIE "/fenetre.png");
    // What the window shows, once the compositor has put the laid-out page on screen.
    const auto couleurs = [](const QImage& image) {
        QSet<QRgb> vues;
        // One pixel in four each way is enough: 200 * 150 = 30000 samples for an 800 by 600
        // window.
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4) vues.insert(image.pixel(x, y));
        }
        return vues.size();
    };
    QImage capture;
    // The result of the wait is not checked here: the last grab stays in capture and is saved even
    // when blank, so the picture can be looked at before the colour check below fails.
    attendre([&] { return couleurs(capture = banc.fenetre().grab().toImage()) > 8; });
    ASSERT_TRUE(capture.save(chemin)) << chemin.toStdString();
    EXPECT_EQ(capture.size(), QSize(800, 600));
    EXPECT_GT(couleurs(capture), 8) << "the window shows a blank page";
}

// Each zoom attempt is followed by an event whose effect the page shows: once it shows, the
// attempt before it has been dealt with too (the engine handles input events in order).
TEST(Fenetre, LesRaccourcisDeZoomNeFontRien) {
    Banc& banc = Banc::instance();
    QWidget* cible = banc.fenetre().vue().focusProxy();
    ASSERT_NE(cible, nullptr);
    banc.js(QStringLiteral(
        "(() => { const d = document.createElement('div'); d.id = 'essai-zoom'; d.style.height = "
        "'5000px';"
        " const i = document.createElement('input'); i.id = 'essai-saisie'; d.prepend(i);"
        " document.body.prepend(d); i.focus(); window.__molettes = [];"
        " window.addEventListener('wheel', e => window.__molettes.push(e.ctrlKey), {passive: "
        "false}); })()"));
    cible->setFocus();

    for (Qt::Key touche : {Qt::Key_0, Qt::Key_Plus, Qt::Key_Equal, Qt::Key_Minus}) {
        QTest::keyClick(cible, touche, Qt::ControlModifier);
    }
    QTest::keyClick(cible, Qt::Key_A);
    EXPECT_TRUE(attendre([&] {
        return banc.js(QStringLiteral("document.getElementById('essai-saisie').value"))
                   .toString() == "a";
    }));

    const QPointF centre(400, 300);  // over the page
    const auto molette = [&](Qt::KeyboardModifiers touches) {
        QWheelEvent e(centre, cible->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      touches, Qt::NoScrollPhase, false);
        QApplication::sendEvent(cible, &e);
    };
    // The engine may drop a wheel that comes while it has no target for it yet (the page has just
    // grown): the pair is sent again until the page has seen a plain wheel. A wheel with Ctrl
    // must never reach it.
    bool vue = false;
    for (int essai = 0; essai < 15 && !vue; ++essai) {
        molette(Qt::ControlModifier);
        molette(Qt::NoModifier);
        vue = attendre(
            [&] { return banc.js(QStringLiteral("window.__molettes.length > 0")).toBool(); }, 2s);
    }
    EXPECT_TRUE(vue) << "no wheel reached the page";
    EXPECT_FALSE(banc.js(QStringLiteral("window.__molettes.some((ctrl) => ctrl)")).toBool())
        << "a wheel with Ctrl reached the page";

    EXPECT_EQ(banc.fenetre().page().zoomFactor(), 1.0);
    EXPECT_EQ(banc.js(QStringLiteral("window.devicePixelRatio")).toDouble(), 1.0);
    banc.js(QStringLiteral("document.getElementById('essai-zoom').remove()"));
}

}  // namespace
}  // namespace zelvo::essai
