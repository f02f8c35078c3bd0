// Received reports: a report PDF the application printed, read back as the one who receives it
// adds it (the dialog, or its bytes dropped on the window): its fingerprint, its data, its
// sessions and the text of its pages as printed; every other file refused with its reason while
// the others of the batch are read; the window answering while files are read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "banc.h"
#include "pagination.h"
#include "rapports_recus.h"

namespace zelvo::essai {
namespace {

const std::string ILLISIBLE = "Fichier illisible : ";
const std::string RAPPORT = R"({"format":"zelvo-zoza-rapport","version":2,"sessions":[]})";
const std::string CSV = "\xEF\xBB\xBFN°;Début\r\n1;05/03/2025 14:30\r\n";

QString sortie(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(60000)) ADD_FAILURE() << programme.toStdString() << " hung";
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illisible)");
}

void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(octets), octets.size());
}

QString visible(Banc& banc, const char* script) {
    return banc.js(QString::fromUtf8(script)).toString();
}

// The dashboard of the scripted station (one session of 12.30 kWh), printed to `pdf` by its
// "print" button as a user does: the page hands over its files, then the dialog prints to file.
void imprimer_le_rapport(Banc& banc, const QString& pdf) {
    ASSERT_TRUE(attendre([&] {
        return banc.js(QStringLiteral("document.querySelector('.btn-main') !== null")).toBool();
    }));
    banc.js(QStringLiteral("document.querySelector('.btn-main').click()"));
    ASSERT_TRUE(attendre([&] {
        return banc.js(QStringLiteral("document.querySelector('.borne-card') !== null")).toBool();
    }));
    banc.js(QStringLiteral("document.querySelector('.borne-card').click()"));
    ASSERT_TRUE(attendre([&] {
        return banc.js(QStringLiteral("document.querySelector('.history-item') !== null")).toBool();
    }));
    // A price, as typed in its field: the rows and totals then have their cost.
    banc.js(
        QStringLiteral("(() => { const p = document.getElementById('prix'); p.value = '0,25';"
                       " p.dispatchEvent(new Event('input', {bubbles: true})); })()"));
    ASSERT_TRUE(attendre([&] {
        return banc.js(QStringLiteral("document.querySelector('.h-cout') !== null")).toBool();
    }));
    banc.dialogue = [&](QPrinter& imprimante, QWidget*) {
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(pdf);
        imprimante.setPageSize(QPageSize(QPageSize::A4));
        return true;
    };
    QSignalSpy fin(&banc.fenetre().impression(), &Impression::terminee);
    banc.js(QStringLiteral("document.querySelector('.btn-export').click()"));
    EXPECT_TRUE(attendre([&] { return fin.count() == 1; }, 60s));
    banc.dialogue = [](QPrinter&, QWidget*) { return false; };
    ASSERT_EQ(fin.count(), 1);
    EXPECT_TRUE(fin.at(0).at(0).toBool());
}

void revenir_au_choix(Banc& banc) {
    banc.js(QStringLiteral("document.querySelector('.btn-logout')?.click()"));
    EXPECT_TRUE(attendre([&] {
        return banc.js(QStringLiteral("document.querySelector('.view-scan') !== null")).toBool();
    }));
}

// "plugin:recus|lire" of these files, as the page sends what was dropped.
QString envoi(const std::vector<std::pair<QString, QByteArray>>& fichiers) {
    QStringList liste;
    for (const auto& [nom, octets] : fichiers)
        liste << QStringLiteral("{nom: %1, octets: '%2'}")
                     .arg(js_texte(nom), QString::fromLatin1(octets.toBase64()));
    return QStringLiteral("{fichiers: [%1]}").arg(liste.join(QLatin1Char(',')));
}

Json appeler_json(Banc& banc, const QString& nom, const QString& args = {}) {
    const Reponse r = banc.appeler(nom, args);
    EXPECT_TRUE(r.ok) << r.texte;
    return r.ok ? Json::parse(r.texte) : Json();
}

// Waits on a reading thread until `condition` holds (a guard against a hung test, not a measure).
void attendre_sans_boucle(const std::function<bool()>& condition) {
    for (int i = 0; i < 30000 && !condition(); ++i) QThread::msleep(1);
}

std::string empreinte(const QString& chemin) {
    return sortie(QStringLiteral("sha256sum"), {chemin})
        .section(QLatin1Char(' '), 0, 0)
        .toStdString();
}

TEST(RapportsRecus, UnRapportImprimeSeRelitAvecSesDonneesEtLeTexteDeSesPages) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString pdf = dossier.filePath(QStringLiteral("Rapport - DALVEK - mars 2025.pdf"));
    imprimer_le_rapport(banc, pdf);
    // What the dashboard shows of its one session and of the totals, as the paper prints them.
    const QString cout = visible(banc, "document.querySelector('.h-cout').textContent.trim()");
    const QString total =
        visible(banc, "document.querySelector('.cost-section .total-value').textContent.trim()");
    revenir_au_choix(banc);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(cout.isEmpty());
    ASSERT_FALSE(total.isEmpty());

    // Its files, as another tool takes them out.
    const QString extraits = dossier.filePath(QStringLiteral("extraits"));
    ASSERT_TRUE(QDir().mkpath(extraits));
    ASSERT_TRUE(sortie(QStringLiteral("pdfdetach"),
                       {QStringLiteral("-saveall"), QStringLiteral("-o"), extraits, pdf})
                    .isEmpty());
    const QByteArray octets = lire(pdf);
    const std::size_t avant = banc.fils_central().size();

    // Dropped on the window, then picked in the dialog: the same reading.
    const Json depose = appeler_json(banc, QStringLiteral("plugin:recus|lire"),
                                     envoi({{QFileInfo(pdf).fileName(), octets}}));
    banc.choisir_recus = [&](QWidget*) { return std::vector<QString>{pdf}; };
    const Json choisi = appeler_json(banc, QStringLiteral("plugin:recus|ouvrir"));
    banc.choisir_recus = [](QWidget*) { return std::vector<QString>(); };
    EXPECT_EQ(choisi, depose);
    // Nothing of it asked the station.
    EXPECT_EQ(banc.fils_central().size(), avant);

    ASSERT_TRUE(depose.is_array() && depose.size() == 1) << depose.dump();
    const Json& recu = depose[0];
    EXPECT_EQ(recu["nom"], "Rapport - DALVEK - mars 2025.pdf");
    EXPECT_EQ(recu["taille"], octets.size());
    EXPECT_EQ(recu["empreinte"], empreinte(pdf));
    EXPECT_EQ(recu["rapport"], lire(extraits + QStringLiteral("/rapport.json")).toStdString());
    EXPECT_EQ(recu["sessionsCsv"], lire(extraits + QStringLiteral("/sessions.csv")).toStdString());
    EXPECT_EQ(recu["erreur"], nullptr);

    // Each page's text, as printed: the session's row on one line (its day, times, energy and
    // cost), the totals, each page's number.
    ASSERT_TRUE(recu["pages"].is_array()) << recu.dump();
    const QString infos = sortie(QStringLiteral("pdfinfo"), {pdf});
    const auto nombre = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(infos);
    ASSERT_TRUE(nombre.hasMatch()) << infos.toStdString();
    const int pages = nombre.captured(1).toInt();
    ASSERT_EQ(recu["pages"].size(), static_cast<std::size_t>(pages));
    QString tout;
    for (int i = 0; i < pages; ++i) {
        const QString page = QString::fromStdString(recu["pages"][static_cast<std::size_t>(i)]);
        EXPECT_TRUE(page.contains(QStringLiteral("%1 / %2").arg(i + 1).arg(pages)))
            << page.toStdString();
        EXPECT_FALSE(page.contains(QLatin1Char('\f')));
        tout += page + QLatin1Char('\n');
    }
    const QRegularExpression ligne(
        QStringLiteral("^\\s*5 Mars\\s+14:30 — 16:45\\s+2h 15m\\s+\\+12\\.3 kWh\\s+%1\\s*$")
            .arg(QRegularExpression::escape(cout)),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(ligne.match(tout).hasMatch()) << tout.toStdString();
    // The totals under their headings, side by side as on paper.
    const QRegularExpression totaux(
        QStringLiteral(
            "CONSOMMATION TOTALE\\s+COÛT TOTAL ESTIMÉ[^\\n]*\\n\\s*12\\.30 kWh\\s+%1\\s*$")
            .arg(QRegularExpression::escape(total)),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(totaux.match(tout).hasMatch()) << tout.toStdString();
}

// A PDF of one page, as the engine makes one, numbered and carrying `pieces` as the print does
// (none: a PDF printed by another program).
QByteArray pdf_avec(std::optional<std::vector<PieceJointe>> pieces) {
    QByteArray octets;
    {
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter ecrivain(&tampon);
        QPainter peintre(&ecrivain);
        peintre.drawText(100, 100, QStringLiteral("Rapport de charge"));
    }
    const DonneesRapport donnees{"Rapport de charge", "essai",
                                 pieces ? *pieces : std::vector<PieceJointe>()};
    auto numerote = numeroter_pages(octets, 30, {}, pieces ? &donnees : nullptr);
    EXPECT_TRUE(numerote.has_value()) << (numerote ? "" : numerote.error());
    return numerote ? *numerote : QByteArray();
}

QByteArray chiffre(const QByteArray& pdf, const QString& dossier) {
    const QString clair = dossier + QStringLiteral("/clair.pdf");
    const QString protege = dossier + QStringLiteral("/protege.pdf");
    ecrire(clair, pdf);
    QProcess::execute(
        QStringLiteral("qpdf"),
        {QStringLiteral("--encrypt"), QStringLiteral("secret"), QStringLiteral("proprietaire"),
         QStringLiteral("256"), QStringLiteral("--"), clair, protege});
    return lire(protege);
}

std::string sha256(const QByteArray& octets) {
    return QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex().toStdString();
}

// One batch as dropped on the window: each file gives its content or its reason, and the files
// that can be read are read whatever the others.
TEST(RapportsRecus, ChaqueFichierDUnLotDonneSonContenuOuSaRaison) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QByteArray notre_pdf =
        pdf_avec(std::vector<PieceJointe>{{"sessions.csv", CSV}, {"rapport.json", RAPPORT}});
    const std::string endommage = ILLISIBLE + "PDF endommagé ou protégé";
    const std::string pas_un_pdf = ILLISIBLE + "ce n'est pas un fichier PDF";
    const Json nul = nullptr;

    const struct {
        const char* nom;
        QByteArray octets;
        Json rapport, sessions;
        bool pages;  // the text of its one page
        Json erreur;
    } cas[] = {
        {"notre rapport.pdf", notre_pdf, RAPPORT, CSV, true, nul},
        {"imprimé ailleurs.pdf", pdf_avec(std::nullopt), nul, nul, true, nul},
        {"sessions seules.pdf", pdf_avec(std::vector<PieceJointe>{{"sessions.csv", CSV}}), nul, CSV,
         true, nul},
        {"rapport avec BOM.pdf",
         pdf_avec(std::vector<PieceJointe>{{"rapport.json", "\xEF\xBB\xBF" + RAPPORT}}), RAPPORT,
         nul, true, nul},
        {"coupé.pdf", notre_pdf.left(notre_pdf.size() / 2), nul, nul, false, endommage},
        {"protégé.pdf", chiffre(notre_pdf, dossier.path()), nul, nul, false, endommage},
        {"image.pdf", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), nul, nul, false, pas_un_pdf},
        {"vide.pdf", QByteArray(), nul, nul, false, pas_un_pdf},
        {"rapport pas JSON.pdf", pdf_avec(std::vector<PieceJointe>{{"rapport.json", "{\"a\": 1"}}),
         nul, nul, false, ILLISIBLE + "le rapport joint à ce PDF n'est pas un texte JSON valide"},
        // Compressed, they are small: the bounds hold for what they inflate to.
        {"rapport trop long.pdf",
         pdf_avec(std::vector<PieceJointe>{
             {"rapport.json", "{\"a\":\"" + std::string(TAILLE_MAX_RAPPORT, 'x') + "\"}"}}),
         nul, nul, false,
         ILLISIBLE + "le rapport joint à ce PDF dépasse " + texte_mio(TAILLE_MAX_RAPPORT)},
        {"sessions trop longues.pdf",
         pdf_avec(
             std::vector<PieceJointe>{{"rapport.json", RAPPORT},
                                      {"sessions.csv", std::string(TAILLE_MAX_SESSIONS + 1, ';')}}),
         nul, nul, false,
         ILLISIBLE + "les sessions jointes à ce PDF dépassent " + texte_mio(TAILLE_MAX_SESSIONS)},
    };
    std::vector<std::pair<QString, QByteArray>> fichiers;
    for (const auto& c : cas) fichiers.emplace_back(QString::fromUtf8(c.nom), c.octets);
    QString args = envoi(fichiers);
    // A file too large to be sent, given by its size; bytes the page spoiled.
    args.replace(QStringLiteral("]}"), QStringLiteral(", {nom: 'énorme.pdf', taille: 20971521},"
                                                      " {nom: 'abîmé.pdf', octets: '%%%'}]}"));
    const Json recus = appeler_json(banc, QStringLiteral("plugin:recus|lire"), args);
    ASSERT_TRUE(recus.is_array());
    ASSERT_EQ(recus.size(), std::size(cas) + 2);

    for (std::size_t i = 0; i < std::size(cas); ++i) {
        const auto& c = cas[i];
        SCOPED_TRACE(c.nom);
        Json recu = recus[i];
        EXPECT_EQ(recu["nom"], c.nom);
        EXPECT_EQ(recu["taille"], c.octets.size());
        EXPECT_EQ(recu["empreinte"], sha256(c.octets));
        EXPECT_EQ(recu["rapport"], c.rapport);
        EXPECT_EQ(recu["sessionsCsv"], c.sessions);
        EXPECT_EQ(recu["erreur"], c.erreur);
        if (c.pages) {
            ASSERT_TRUE(recu["pages"].is_array()) << recu.dump();
            ASSERT_EQ(recu["pages"].size(), 1U);
            const std::string page = recu["pages"][0];
            EXPECT_TRUE(page.contains("Rapport de charge")) << page;
            EXPECT_TRUE(page.contains("1 / 1")) << page;
        } else {
            EXPECT_EQ(recu["pages"], nul);
        }
    }
    EXPECT_EQ(recus[std::size(cas)],
              Json({{"nom", "énorme.pdf"},
                    {"taille", 20971521},
                    {"empreinte", nul},
                    {"rapport", nul},
                    {"sessionsCsv", nul},
                    {"pages", nul},
                    {"erreur", "Fichier trop volumineux (plus de 20 Mio)"}}));
    EXPECT_EQ(recus[std::size(cas) + 1]["erreur"], ILLISIBLE + "contenu mal transmis par la page");
}

// At the bound of a report PDF, a file is read; one byte over, the page may not send it.
TEST(RapportsRecus, UnFichierEnvoyeEstLuJusquASaBorne) {
    Banc& banc = Banc::instance();
    for (const auto& [taille, lu] :
         {std::pair{TAILLE_MAX_PDF, true}, std::pair{TAILLE_MAX_PDF + 1, false}}) {
        SCOPED_TRACE(taille);
        const QByteArray octets(static_cast<qsizetype>(taille), 'x');
        // Straight to the bridge, as the page's call arrives: too large for a script's literal.
        QSignalSpy reponse(&banc.application().pont(), &Pont::answered);
        banc.application().pont().invoke(
            -2, QStringLiteral("plugin:recus|lire"),
            QStringLiteral(R"({"fichiers":[{"nom":"grand.pdf","octets":"%1"}]})")
                .arg(QString::fromLatin1(octets.toBase64())));
        ASSERT_TRUE(attendre([&] { return reponse.count() == 1; }));
        const std::string texte = reponse.at(0).at(2).toString().toStdString();
        ASSERT_EQ(reponse.at(0).at(1).toBool(), lu) << texte;
        if (lu) {
            const Json recu = Json::parse(texte)[0];
            EXPECT_EQ(recu["taille"], taille);
            EXPECT_EQ(recu["empreinte"], sha256(octets));
            EXPECT_EQ(recu["erreur"], ILLISIBLE + "ce n'est pas un fichier PDF");
        } else {
            EXPECT_EQ(texte, "Rapports reçus refusés : plus de 20 Mio à la fois");
        }
    }
}

// What one call may bring; past it the call is refused whole, in French.
TEST(RapportsRecus, UnEnvoiTropGrandEstRefuse) {
    Banc& banc = Banc::instance();
    const std::string refus = "Rapports reçus refusés : ";
    const struct {
        const char* args;  // JavaScript expression
        std::string texte;
    } cas[] = {
        {"", refus + "liste de fichiers attendue"},
        {"new Uint8Array([1, 2])", refus + "liste de fichiers attendue"},
        {"{fichiers: {}}", refus + "liste de fichiers attendue"},
        {"{fichiers: Array(17).fill({nom: 'a.pdf', octets: ''})}",
         refus + "plus de 16 fichiers à la fois"},
        {"{fichiers: [{octets: ''}]}", refus + "fichier sans nom"},
        {"{fichiers: ['a.pdf']}", refus + "fichier sans nom"},
        {"{fichiers: [{nom: 'a.pdf'}]}", refus + "octets de « a.pdf » manquants"},
        {"{fichiers: [{nom: 'a.pdf', octets: 12}]}", refus + "octets de « a.pdf » manquants"},
        // A size alone is only for a file over the bound.
        {"{fichiers: [{nom: 'a.pdf', taille: 20971520}]}", refus + "octets de « a.pdf » manquants"},
        {"{fichiers: [{nom: 'a.pdf', taille: -1}]}", refus + "octets de « a.pdf » manquants"},
        // 20 Mio and 1 byte, written with padding and without.
        {"{fichiers: [{nom: 'a.pdf', octets: 'QUJD'.repeat(1747626) + 'QUI='},"
         " {nom: 'b.pdf', octets: 'QUJD'.repeat(5242880) + 'QQ=='}]}",
         refus + "plus de 20 Mio à la fois"},
        {"{fichiers: [{nom: 'a.pdf', octets: 'QUJD'.repeat(1747626) + 'QUI'},"
         " {nom: 'b.pdf', octets: 'QUJD'.repeat(5242880) + 'QQ'}]}",
         refus + "plus de 20 Mio à la fois"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(banc.appeler(QStringLiteral("plugin:recus|lire"), QString::fromUtf8(c.args)),
                  (Reponse{false, c.texte}));
    }
    // At the bounds: sixteen files; 20 Mio in all.
    const Json seize =
        appeler_json(banc, QStringLiteral("plugin:recus|lire"),
                     QStringLiteral("{fichiers: Array(16).fill({nom: 'a.pdf', octets: ''})}"));
    ASSERT_EQ(seize.size(), 16U);
    EXPECT_EQ(seize[15]["erreur"], ILLISIBLE + "ce n'est pas un fichier PDF");
    const Json vingt = appeler_json(
        banc, QStringLiteral("plugin:recus|lire"),
        QStringLiteral("{fichiers: [{nom: 'a.pdf', octets: 'QUJD'.repeat(1747626) + 'QUI='},"
                       " {nom: 'b.pdf', octets: 'QUJD'.repeat(5242880)}]}"));
    ASSERT_EQ(vingt.size(), 2U);
    EXPECT_EQ(vingt[0]["taille"].get<std::size_t>() + vingt[1]["taille"].get<std::size_t>(),
              TAILLE_MAX_PDF);
}

// Through the dialog: cancelled; the files in the order chosen, each with its content or its
// reason; one dialog at a time.
TEST(RapportsRecus, LeDialogueDonneLesFichiersChoisis) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString ouvrir = QStringLiteral("plugin:recus|ouvrir");
    const QString pdf = dossier.filePath(QStringLiteral("Rapport - Garage - janvier 2026.pdf"));
    ecrire(pdf, pdf_avec(std::vector<PieceJointe>{{"rapport.json", RAPPORT}}));
    const QString enorme = dossier.filePath(QStringLiteral("énorme.pdf"));
    {
        // Far over the bound, and taking no room on the disk: nothing of it is read.
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(4 * static_cast<qint64>(TAILLE_MAX_PDF)));
    }
    const QString absent = dossier.filePath(QStringLiteral("absent.pdf"));

    EXPECT_EQ(banc.appeler(ouvrir), (Reponse{true, "null"}));

    QWidget* parent = nullptr;
    int ouvertures = 0;
    QSignalSpy pendant(&banc.application().pont(), &Pont::answered);
    banc.choisir_recus = [&](QWidget* p) {
        parent = p;
        // A call that comes while the dialog is open is refused: no second dialog.
        if (++ouvertures == 1) banc.application().pont().invoke(-1, ouvrir, QStringLiteral("{}"));
        return std::vector<QString>{enorme, pdf, absent, dossier.path()};
    };
    const Json recus = appeler_json(banc, ouvrir);
    banc.choisir_recus = [](QWidget*) { return std::vector<QString>(); };
    EXPECT_EQ(parent, &banc.fenetre());
    EXPECT_EQ(ouvertures, 1);
    ASSERT_GE(pendant.count(), 1);
    EXPECT_EQ(
        pendant.at(0),
        (QVariantList{-1, false,
                      QStringLiteral("La fenêtre d'ajout de rapports reçus est déjà affichée")}));
    ASSERT_EQ(recus.size(), 4U) << recus.dump();
    const auto resume = [](const Json& recu) {
        return Json::array({recu["nom"], recu["taille"], recu["empreinte"].is_string(),
                            recu["rapport"], recu["erreur"]});
    };
    const Json nul = nullptr;
    EXPECT_EQ(resume(recus[0]), Json::array({"énorme.pdf", 4 * TAILLE_MAX_PDF, false, nul,
                                             "Fichier trop volumineux (plus de 20 Mio)"}));
    EXPECT_EQ(resume(recus[1]), Json::array({"Rapport - Garage - janvier 2026.pdf",
                                             lire(pdf).size(), true, RAPPORT, nul}));
    EXPECT_EQ(resume(recus[2]),
              Json::array({"absent.pdf", 0, false, nul, ILLISIBLE + "ce n'est pas un fichier"}));
    EXPECT_EQ(resume(recus[3])[4], ILLISIBLE + "ce n'est pas un fichier");
}

// The files are read on threads of their own, several at once, while the window goes on
// answering; each result in its place.
// The window keeps answering while received reports are read (LectureHorsFenetre): the reads
// themselves run on threads of their own, several at once, and come back in order.
TEST(RapportsRecus, LesFichiersSontLusSurPlusieursFilsEtRendusDansLOrdre) {
    QThread* const appelant = QThread::currentThread();
    std::atomic<int> hors_appelant = 0;
    std::atomic<int> commencees = 0;
    std::atomic<bool> ensemble = true;
    const std::vector<Recu> lus = lire_recus(6, [&](std::size_t i) {
        if (QThread::currentThread() != appelant) ++hors_appelant;
        // The first two reads wait for each other: they run at once (a guard ends the wait).
        ++commencees;
        if (i < 2) {
            attendre_sans_boucle([&] { return commencees.load() >= 2; });
            if (commencees.load() < 2) ensemble = false;
        }
        Recu recu;
        recu.nom = std::to_string(i);
        return recu;
    });
    EXPECT_TRUE(ensemble);
    EXPECT_EQ(hors_appelant, 6);
    ASSERT_EQ(lus.size(), 6U);
    for (std::size_t i = 0; i < lus.size(); ++i) EXPECT_EQ(lus[i].nom, std::to_string(i));
}

}  // namespace
}  // namespace zelvo::essai
