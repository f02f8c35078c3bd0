// Links the page asks to open, navigation away from the page, and printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include "banc.h"

namespace zelvo::essai {
namespace {

QString page_actuelle(Banc& banc) {
    return banc.js(QStringLiteral("location.href")).toString();
}

// Clicks a link made for the occasion; a click is the user's gesture, like a real one.
void cliquer_lien(Banc& banc, const QString& adresse, bool nouvelle_fenetre) {
    banc.js(QStringLiteral(
                "(() => { const a = document.createElement('a'); a.href = %1; %2"
                " a.textContent = 'lien'; document.body.append(a); a.click(); a.remove(); })()")
                .arg(js_texte(adresse),
                     nouvelle_fenetre ? QStringLiteral("a.target = '_blank';") : QString()));
}

// A page script that ends with an answer only once what it started before has been handled.
void finir_par_un_aller_retour(Banc& banc) {
    EXPECT_TRUE(banc.appeler(QStringLiteral("plugin:window|title")).ok);
}

TEST(Liens, UneAdresseWebEnNouvelleFenetreVaAuSysteme) {
    Banc& banc = Banc::instance();
    const QString avant = page_actuelle(banc);
    banc.ouvertes.clear();
    cliquer_lien(banc, QStringLiteral("https://example.com/notice"), true);
    banc.js(QStringLiteral("window.open('mailto:contact@example.com')"));
    ASSERT_TRUE(attendre([&] { return banc.ouvertes.size() == 2; }));
    EXPECT_EQ(banc.ouvertes[0], QUrl(QStringLiteral("https://example.com/notice")));
    EXPECT_EQ(banc.ouvertes[1], QUrl(QStringLiteral("mailto:contact@example.com")));
    EXPECT_EQ(page_actuelle(banc), avant);
}

TEST(Liens, LesAutresAdressesSontRefuseesEtLaPageReste) {
    Banc& banc = Banc::instance();
    const QString avant = page_actuelle(banc);
    banc.ouvertes.clear();
    banc.js(QStringLiteral("window.__marque = 'toujours là'"));

    cliquer_lien(banc, QStringLiteral("file:///etc/hostname"), true);
    cliquer_lien(banc, QStringLiteral("javascript:window.__marque = 'remplacée'"), true);
    banc.js(QStringLiteral("window.open('file:///etc/hostname')"));
    // A javascript: address given to window.open runs, like any script of the page, in the
    // blank window the engine makes before it asks the application; nothing is opened.
    banc.js(QStringLiteral("window.open('javascript:void 0')"));
    // The window itself never leaves its page, whatever the address.
    cliquer_lien(banc, QStringLiteral("https://example.com/"), false);
    banc.js(QStringLiteral("location.href = 'file:///etc/hostname'"));
    // And the open operation refuses what the rule refuses.
    EXPECT_EQ(banc.appeler(QStringLiteral("plugin:opener|open_url"),
                           QStringLiteral("{url: 'file:///etc/hostname'}")),
              (Reponse{false, "Not allowed to open url file:///etc/hostname"}));
    finir_par_un_aller_retour(banc);

    EXPECT_TRUE(banc.ouvertes.empty()) << banc.ouvertes.front().toString().toStdString();
    EXPECT_EQ(page_actuelle(banc), avant);
    EXPECT_EQ(banc.js(QStringLiteral("window.__marque")).toString(), QStringLiteral("toujours là"));
}

TEST(Liens, LOperationOuvrirAccepteUneAdresseWeb) {
    Banc& banc = Banc::instance();
    banc.ouvertes.clear();
    EXPECT_EQ(banc.appeler(QStringLiteral("plugin:opener|open_url"),
                           QStringLiteral("{url: 'https://example.com/'}")),
              (Reponse{true, "null"}));
    ASSERT_EQ(banc.ouvertes.size(), 1U);
    EXPECT_EQ(banc.ouvertes[0], QUrl(QStringLiteral("https://example.com/")));
}

// The page's print: a title for the job, then window.print(), then its own title back.
const QString IMPRIMER = QStringLiteral(
    "(() => { const garde = document.title; document.title = 'Rapport - Garage - mars 2025';"
    " window.print(); document.title = garde; })()");

// Print styles: what only paper shows, and what only the screen shows.
const QString PREPARER_PAPIER = QStringLiteral(
    "(() => { const s = document.createElement('style'); s.id = 'essai-style';"
    " s.textContent = '@media print { #app { display: none } } @media screen { #essai-papier { "
    "display: none } }';"
    " document.head.append(s); const p = document.createElement('p'); p.id = 'essai-papier';"
    " p.textContent = 'PAPIER SEULEMENT'; document.body.append(p); })()");
const QString RETIRER_PAPIER = QStringLiteral(
    "document.getElementById('essai-style').remove(); "
    "document.getElementById('essai-papier').remove()");

TEST(Impression, LaPageSImprimeAvecSesStylesEtSonTitre) {
    Banc& banc = Banc::instance();
    QDir().mkpath(QStringLiteral(DOSSIER_SORTIE));
    const QString pdf = QStringLiteral(DOSSIER_SORTIE "/impression.pdf");
    QFile::remove(pdf);
    QString nom_travail;
    banc.dialogue = [&](QPrinter& imprimante, QWidget*) {
        nom_travail = imprimante.docName();
        imprimante.setOutputFormat(QPrinter::PdfFormat);  // what "print to file" chooses
        imprimante.setOutputFileName(pdf);
        return true;
    };
    QSignalSpy fin(&banc.fenetre().impression(), &Impression::terminee);
    banc.js(PREPARER_PAPIER);
    banc.js(IMPRIMER);
    ASSERT_TRUE(attendre([&] { return fin.count() == 1; }, 60s));
    banc.js(RETIRER_PAPIER);
    banc.dialogue = [](QPrinter&, QWidget*) { return false; };

    EXPECT_TRUE(fin.at(0).at(0).toBool());
    EXPECT_EQ(nom_travail, QStringLiteral("Rapport - Garage - mars 2025"));
    QProcess texte;
    texte.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texte.waitForFinished(30000));
    const QString contenu = QString::fromUtf8(texte.readAllStandardOutput());
    EXPECT_TRUE(contenu.contains(QStringLiteral("PAPIER SEULEMENT"))) << contenu.toStdString();
    EXPECT_FALSE(contenu.contains(QStringLiteral("Rechercher")))
        << "screen-only content was printed";
}

// A printer that cannot take the job: the page says the print did not go through.
TEST(Impression, UneImpressionQuiEchoueLeDit) {
    Banc& banc = Banc::instance();
    banc.dialogue = [&](QPrinter& imprimante, QWidget*) {
        // A file printer without a file: nothing can be printed on it.
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(QString());
        return true;
    };
    QSignalSpy fin(&banc.fenetre().impression(), &Impression::terminee);
    banc.js(IMPRIMER);
    ASSERT_TRUE(attendre([&] { return fin.count() == 1; }, 60s));
    banc.dialogue = [](QPrinter&, QWidget*) { return false; };

    EXPECT_FALSE(fin.at(0).at(0).toBool());
    EXPECT_TRUE(
        attendre([&] { return banc.toast() == toast_erreur("L'impression n'a pas abouti."); }, 5s))
        << banc.toast().toStdString();
}

// The real dialog of the system opens, for the job named by the page; cancelling prints nothing.
TEST(Impression, WindowPrintOuvreLeDialogueDuSysteme) {
    Banc& banc = Banc::instance();
    QString nom_travail;
    bool vers_fichier = false;
    banc.dialogue = Impression::dialogue_systeme;
    QTimer guet;
    QObject::connect(&guet, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            nom_travail = d->printer()->docName();
            vers_fichier = d->testOption(QAbstractPrintDialog::PrintToFile);
            d->reject();
        }
    });
    guet.start(20);
    QSignalSpy fin(&banc.fenetre().impression(), &Impression::terminee);
    banc.js(IMPRIMER);
    ASSERT_TRUE(attendre([&] { return fin.count() == 1; }));
    banc.dialogue = [](QPrinter&, QWidget*) { return false; };

    EXPECT_EQ(nom_travail, QStringLiteral("Rapport - Garage - mars 2025"));
    EXPECT_TRUE(vers_fichier);
    EXPECT_FALSE(fin.at(0).at(0).toBool());
}

}  // namespace
}  // namespace zelvo::essai
