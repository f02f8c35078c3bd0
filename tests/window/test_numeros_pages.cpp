// The printed PDF carries "i / N" at the foot of every page, as text, over the page's own text,
// which stays whole; the pages chosen in the dialog keep their number in the whole document.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>

#include "banc.h"
#include "pagination.h"
#include "systeme_fichiers.h"

namespace zelvo::essai {
namespace {

// Three sheets on paper, one text each; nothing of the application's page is printed.
const QString TROIS_FEUILLES = QStringLiteral(
    "(() => { const s = document.createElement('style'); s.id = 'essai-feuilles';"
    " s.textContent = '@media print { #app { display: none } } @media screen { .essai-feuille { "
    "display: none } } .essai-feuille + .essai-feuille { break-before: page }';"
    " document.head.append(s);"
    " for (const t of ['Feuille A : énergie 12,5 kWh', 'Feuille B : coût 4,09 €',"
    "   'Feuille C : fin du relevé']) {"
    "  const p = document.createElement('p'); p.className = 'essai-feuille'; p.textContent = t;"
    "  document.body.append(p); } })()");
// A long list that runs over several sheets, down to the bottom of each.
const QString LONGUE_LISTE = QStringLiteral(
    "(() => { const s = document.createElement('style'); s.id = 'essai-feuilles';"
    " s.textContent = '@media print { #app { display: none } } @media screen { .essai-feuille { "
    "display: none } }';"
    " document.head.append(s);"
    " for (let i = 1; i <= 150; i++) {"
    "  const p = document.createElement('p'); p.className = 'essai-feuille';"
    "  p.textContent = 'Ligne ' + i; p.style.margin = '0'; document.body.append(p); } })()");
const QString RETIRER = QStringLiteral(
    "document.getElementById('essai-feuilles').remove();"
    " document.querySelectorAll('.essai-feuille').forEach((p) => p.remove())");
const QString IMPRIMER = QStringLiteral(
    "(() => { const garde = document.title; document.title = 'Rapport - Garage - Année 2025';"
    " window.print(); document.title = garde; })()");

const QStringList TEXTES = {QStringLiteral("Feuille A : énergie 12,5 kWh"),
                            QStringLiteral("Feuille B : coût 4,09 €"),
                            QStringLiteral("Feuille C : fin du relevé")};

constexpr double POINTS_PAR_MM = 72 / 25.4;

QString sortie(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(30000)) ADD_FAILURE() << programme.toStdString() << " hung";
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One page of the PDF: its text, and where its page number is (from pdftotext's word boxes).
struct Feuille {
    QString texte;
    double largeur = 0, hauteur = 0;
    QString numero;                     // the words "i", "/", "N" joined by spaces
    double x_barre = -1, y_barre = -1;  // centre of the "/" of the number
    double haut_numero = -1;            // top of the number
    double bas_contenu = 0;             // bottom of the lowest other word
};

Feuille lire_feuille(const QString& pdf, int page) {
    const QString n = QString::number(page);
    Feuille f;
    f.texte = sortie(QStringLiteral("pdftotext"),
                     {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
    const QString boites =
        sortie(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), n,
                                             QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
    const QRegularExpression page_re(
        QString::fromLatin1(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    if (const auto m = page_re.match(boites); m.hasMatch()) {
        f.largeur = m.captured(1).toDouble();
        f.hauteur = m.captured(2).toDouble();
    }
    const QRegularExpression mot_re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QStringList mots;
    std::vector<std::array<double, 4>> cadres;
    for (auto it = mot_re.globalMatch(boites); it.hasNext();) {
        const auto m = it.next();
        mots << m.captured(5);
        cadres.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    for (qsizetype i = 1; i + 1 < mots.size(); ++i) {
        if (mots[i] != QLatin1String("/")) continue;
        f.numero = mots[i - 1] + QLatin1Char(' ') + mots[i] + QLatin1Char(' ') + mots[i + 1];
        const auto& c = cadres[static_cast<std::size_t>(i)];
        f.x_barre = (c[0] + c[2]) / 2;
        f.y_barre = (c[1] + c[3]) / 2;
        f.haut_numero = c[1];
        for (qsizetype j = 0; j < mots.size(); ++j) {
            if (j < i - 1 || j > i + 1)
                f.bas_contenu = std::max(f.bas_contenu, cadres[static_cast<std::size_t>(j)][3]);
        }
    }
    return f;
}

int pages_du_pdf(const QString& pdf) {
    const auto m = QRegularExpression(QString::fromLatin1(R"(Pages:\s+(\d+))"))
                       .match(sortie(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

struct Travail {
    bool termine = false;
    bool imprime = false;
};

// Prints the three sheets to `pdf` through the print dialog, with `de`..`a` chosen (0: all).
Travail imprimer(Banc& banc, const QString& pdf, int de, int a, double marge_bas_mm = 20,
                 const QString& contenu = TROIS_FEUILLES) {
    banc.dialogue = [&](QPrinter& imprimante, QWidget*) {
        imprimante.setOutputFormat(QPrinter::PdfFormat);  // what "print to file" chooses
        imprimante.setOutputFileName(pdf);
        imprimante.setPageSize(QPageSize(QPageSize::A4));
        imprimante.setPageMargins(QMarginsF(15, 15, 15, marge_bas_mm), QPageLayout::Millimeter);
        if (de > 0) imprimante.setFromTo(de, a);
        return true;
    };
    QSignalSpy fin(&banc.fenetre().impression(), &Impression::terminee);
    banc.js(contenu);
    banc.js(IMPRIMER);
    Travail travail;
    travail.termine = attendre([&] { return fin.count() == 1; }, 60s);
    banc.js(RETIRER);
    banc.dialogue = [](QPrinter&, QWidget*) { return false; };
    if (travail.termine) travail.imprime = fin.at(0).at(0).toBool();
    return travail;
}

TEST(NumerosDePage, ChaqueFeuilleImprimeePorteSonNumeroEnPied) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const struct {
        const char* nom;
        int de, a;
        double marge_bas_mm;
        std::vector<int> feuilles;  // the document's pages found in the file, in order
    } cas[] = {
        {"tout.pdf", 0, 0, 20, {1, 2, 3}},
        {"deux-et-trois.pdf", 2, 3, 20, {2, 3}},
        {"la-derniere.pdf", 3, 3, 20, {3}},
        // Too thin for the number: the content leaves it a band of its own.
        {"marge-etroite.pdf", 0, 0, 3, {1, 2, 3}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString pdf = dossier.filePath(QString::fromUtf8(c.nom));
        const Travail travail = imprimer(banc, pdf, c.de, c.a, c.marge_bas_mm);
        ASSERT_TRUE(travail.termine);
        EXPECT_TRUE(travail.imprime);
        ASSERT_EQ(pages_du_pdf(pdf), static_cast<int>(c.feuilles.size()));
        for (std::size_t i = 0; i < c.feuilles.size(); ++i) {
            const int document = c.feuilles[i];
            const Feuille f = lire_feuille(pdf, static_cast<int>(i) + 1);
            SCOPED_TRACE(f.texte.toStdString());
            const QString numero = QStringLiteral("%1 / 3").arg(document);
            EXPECT_EQ(f.numero, numero);
            EXPECT_TRUE(f.texte.contains(numero));  // extracted as written
            // The page's own text is whole, and only its own.
            for (int t = 0; t < TEXTES.size(); ++t)
                EXPECT_EQ(f.texte.contains(TEXTES[t]), t + 1 == document)
                    << TEXTES[t].toStdString();
            // Centred across the page, in the middle of the band under the content.
            EXPECT_NEAR(f.x_barre, f.largeur / 2, 3.0);
            const double bande = std::max(c.marge_bas_mm * POINTS_PAR_MM, MARGE_BAS_MINIMALE);
            EXPECT_NEAR(f.y_barre, f.hauteur - bande / 2, 3.0);
        }
        // Vector text only: no page was turned into a picture.
        const QStringList images =
            sortie(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(images.size(), 2) << images.join(QLatin1Char('\n')).toStdString();  // header
    }
    // Looked at by a person: the first page of the whole document, as a picture.
    QDir().mkpath(QStringLiteral(DOSSIER_SORTIE));
    sortie(QStringLiteral("pdftoppm"),
           {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
            dossier.filePath(QStringLiteral("tout.pdf")),
            QStringLiteral(DOSSIER_SORTIE "/numeros-pages")});
}

// However thin the margin chosen, the content ends above the number.
TEST(NumerosDePage, LeContenuLaissePlaceAuNumero) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString pdf = dossier.filePath(QStringLiteral("liste.pdf"));
    const Travail travail = imprimer(banc, pdf, 0, 0, 0, LONGUE_LISTE);
    ASSERT_TRUE(travail.termine);
    EXPECT_TRUE(travail.imprime);
    const int pages = pages_du_pdf(pdf);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const Feuille f = lire_feuille(pdf, page);
        EXPECT_EQ(f.numero, QStringLiteral("%1 / %2").arg(page).arg(pages));
        EXPECT_GT(f.bas_contenu, f.hauteur / 2);  // the list runs down the sheet
        EXPECT_LT(f.bas_contenu, f.haut_numero);
    }
}

// A file that cannot be written, or a page range the document does not have, is a failed print:
// the page's toast names the file and the reason, and the folder is left as it was.
TEST(NumerosDePage, UneImpressionRateeLeDitEtNeLaisseRien) {
    Banc& banc = Banc::instance();
    PetitSysteme plein(PetitSysteme::Genre::plein);
    PetitSysteme lecture_seule(PetitSysteme::Genre::lecture_seule);
    for (const PetitSysteme* s : {&plein, &lecture_seule}) {
        if (!s->monte()) GTEST_SKIP() << "no small file system here: " << s->erreur().toStdString();
        ASSERT_TRUE(s->erreur().isEmpty()) << s->erreur().toStdString();
    }
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ASSERT_TRUE(QDir().mkpath(dossier.filePath(QStringLiteral("un-dossier.pdf"))));
    {
        QFile fichier(dossier.filePath(QStringLiteral("un-fichier")));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    }
    const auto dans_le_dossier = [&] {
        return QDir(dossier.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    };
    const struct {
        const char* cas;
        QString pdf;
        int de, a;
        std::function<QStringList()> contenu;  // what the folder holds, before and after
        const char* toast;
    } cas[] = {
        {"a folder that does not exist", dossier.filePath(QStringLiteral("absent/rapport.pdf")), 0,
         0, dans_le_dossier,
         "Le fichier « rapport.pdf » n'a pas été enregistré : le dossier choisi n'existe pas."},
        {"a folder of that name", dossier.filePath(QStringLiteral("un-dossier.pdf")), 0, 0,
         dans_le_dossier,
         "Le fichier « un-dossier.pdf » n'a pas été enregistré : un dossier porte déjà ce nom."},
        {"a folder that is a file", dossier.filePath(QStringLiteral("un-fichier/dedans.pdf")), 0, 0,
         dans_le_dossier,
         "Le fichier « dedans.pdf » n'a pas été enregistré : le dossier choisi n'existe pas."},
        {"a full disk", plein.chemin(QStringLiteral("plein.pdf")), 0, 0,
         [&] { return plein.contenu(); },
         "Le fichier « plein.pdf » n'a pas été enregistré : le disque est plein."},
        {"a read-only folder", lecture_seule.chemin(QStringLiteral("refuse.pdf")), 0, 0,
         [&] { return lecture_seule.contenu(); },
         "Le fichier « refuse.pdf » n'a pas été enregistré : le dossier choisi refuse "
         "l'écriture."},
        {"pages after the last one", dossier.filePath(QStringLiteral("pages.pdf")), 5, 7,
         dans_le_dossier,
         "Le fichier « pages.pdf » n'a pas été enregistré : aucune page à imprimer dans cette "
         "plage."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const QStringList avant = c.contenu();
        const Travail travail = imprimer(banc, c.pdf, c.de, c.a);
        ASSERT_TRUE(travail.termine);
        EXPECT_FALSE(travail.imprime);
        EXPECT_TRUE(attendre([&] { return banc.toast() == toast_erreur(c.toast); }, 5s))
            << banc.toast().toStdString();
        EXPECT_EQ(c.contenu(), avant);
    }
}

}  // namespace
}  // namespace zelvo::essai
