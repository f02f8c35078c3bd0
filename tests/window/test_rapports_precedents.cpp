// Earlier reports picked several at once: each reaches the page as its report's text or the French
// reason it was not read, and a file that cannot be read never stops the others.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "banc.h"
#include "pagination.h"
#include "rapports_precedents.h"
#include "systeme_fichiers.h"

namespace zelvo::essai {
namespace {

// The tests compare what is read with this exact text, so a reader that parsed the JSON and wrote
// it out again with other spacing or key order would fail.
const std::string RAPPORT =
    R"({"format":"zelvo-zoza-rapport","version":2,"borne":{"nom":"Garage Léa"},"sessions":[]})";
// Prefix of the refusals for a file whose content or path can't be used; the refusal of a file
// that is itself too large stands without it.
const std::string ILLISIBLE = "Fichier illisible : ";

// A PDF of one page as the print makes it, carrying `pieces` as the report's files.
QByteArray pdf_avec(std::vector<PieceJointe> pieces) {
    QByteArray octets;
    {
        // Locals are destroyed in reverse order: the painter ends first, then the writer finishes
        // the PDF, then the buffer goes. The inner block makes this happen before `octets` is
        // numbered; without it the PDF would still be incomplete.
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter ecrivain(&tampon);
        QPainter peintre(&ecrivain);
        peintre.drawText(100, 100, QStringLiteral("Rapport de charge"));
    }
    const DonneesRapport donnees{"Rapport de charge", "essai", std::move(pieces)};
    auto numerote = numeroter_pages(octets, 30, {}, &donnees);
    // A fatal assertion can't be used in a function that returns a value, so a failure is recorded
    // here and the caller goes on with an empty array.
    EXPECT_TRUE(numerote.has_value()) << (numerote ? "" : numerote.error());
    return numerote ? *numerote : QByteArray();
}

// A file of `taille` bytes that takes no room on the disk.
void creuser(const QString& chemin, qint64 taille) {
    // The fatal assertions leave only this helper: the calling test continues even if the file was
    // not made.
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(taille));
}

TEST(RapportsPrecedents, UnFichierDonneSonRapportOuLaRaisonDuRefus) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QByteArray notre_pdf =
        pdf_avec({{"sessions.csv", "N°;Début\r\n"}, {"rapport.json", RAPPORT}});
    // A report's data of 1.5 MiB (some 2,000 sessions): past the old bound of 1 MiB.
    const std::string grand = "{\"a\":\"" + std::string(3 * MIO / 2, 'x') + "\"}";
    // The 7 is the JSON around the padding: 5 characters before it and 2 after. Spaces between
    // tokens are legal, so this text, and the same text with one more space at its end, stay valid
    // JSON and differ only in which side of the limit they fall.
    const std::string au_plus = "{\"a\":" + std::string(TAILLE_MAX_RAPPORT - 7, ' ') + "1}";
    ASSERT_EQ(au_plus.size(), TAILLE_MAX_RAPPORT);
    const auto mio = [](std::size_t taille) { return std::to_string(taille / MIO) + " Mio"; };
    const std::string pdf_trop_grand =
        "Fichier trop volumineux (plus de " + mio(TAILLE_MAX_PDF) + ")";

    // `lu` says whether `attendu` is compared with the text read or with the refusal. The
    // picture's bytes carry an explicit length of 16 because they contain zeros: taken as a C
    // string they would stop after the first 8.
    const struct {
        const char* cas;
        QByteArray octets;
        bool lu;
        std::string attendu;  // the report's text, or the refusal
    } cas[] = {
        {"our PDF", notre_pdf, true, RAPPORT},
        {"its rapport.json", QByteArray::fromStdString(RAPPORT), true, RAPPORT},
        {"a rapport.json with a byte-order mark",
         "\xEF\xBB\xBF" + QByteArray::fromStdString(RAPPORT), true, RAPPORT},
        {"a JSON file over 1 MiB", QByteArray::fromStdString(grand), true, grand},
        {"a JSON file of exactly its limit", QByteArray::fromStdString(au_plus), true, au_plus},
        {"a JSON file one byte over its limit", QByteArray::fromStdString(au_plus + " "), false,
         "Fichier trop volumineux (plus de " + mio(TAILLE_MAX_RAPPORT) + ")"},
        {"a PDF whose report is over 1 MiB", pdf_avec({{"rapport.json", grand}}), true, grand},
        {"a PDF without a report", pdf_avec({{"sessions.csv", "N°\r\n"}}), false,
         "Ce PDF ne contient pas de rapport de cette application"},
        {"a PDF cut short", notre_pdf.left(notre_pdf.size() / 2), false,
         ILLISIBLE + "PDF endommagé ou protégé"},
        {"a PDF whose report is over its limit", pdf_avec({{"rapport.json", au_plus + " "}}), false,
         ILLISIBLE + "le rapport joint à ce PDF dépasse " + mio(TAILLE_MAX_RAPPORT)},
        {"a JSON list", QByteArray("[1, 2]"), false,
         ILLISIBLE + "ce n'est ni un rapport PDF ni les données JSON d'un rapport"},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false,
         ILLISIBLE + "ce n'est ni un rapport PDF ni les données JSON d'un rapport"},
        {"an empty file", QByteArray(), false,
         ILLISIBLE + "ce n'est ni un rapport PDF ni les données JSON d'un rapport"},
    };
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // The names run from "fichier-1" with no extension, so a PDF and a JSON file can be told
        // apart only by their content.
        const QString chemin = dossier.filePath(QStringLiteral("fichier-%1").arg(++n));
        ecrire_fichier(chemin, c.octets);
        const auto lu = lire_rapport_precedent(chemin);
        // Only the first 200 characters are printed, as some of the texts exceed 1 MiB. A mismatch
        // here ends the test, and the later cases do not run.
        ASSERT_EQ(lu.has_value(), c.lu) << (lu ? lu->substr(0, 200) : lu.error());
        EXPECT_EQ(lu ? *lu : lu.error(), c.attendu);
    }

    // Far over the limit, nothing of it is read.
    const QString enorme = dossier.filePath(QStringLiteral("énorme.pdf"));
    // The file holds only zeros and has no PDF header, so getting the size refusal shows that the
    // size is judged before the content.
    creuser(enorme, 4 * static_cast<qint64>(TAILLE_MAX_PDF));
    EXPECT_EQ(lire_rapport_precedent(enorme).error(), pdf_trop_grand);
    // A directory and a path where nothing exists share one reason.
    for (const QString& chemin : {dossier.path(), dossier.filePath(QStringLiteral("absent"))})
        EXPECT_EQ(lire_rapport_precedent(chemin).error(), ILLISIBLE + "ce n'est pas un fichier");
}

// Through the page: the files in the order chosen, each with its text or its refusal; cancelled;
// one dialog at a time.
TEST(RapportsPrecedents, LAjoutDeRapportsRepondALaPage) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString ouvrir = QStringLiteral("plugin:rapports|ouvrir");
    const QString pdf = dossier.filePath(QStringLiteral("Rapport - Garage - janvier 2025.pdf"));
    ecrire_fichier(pdf, pdf_avec({{"rapport.json", RAPPORT}}));
    const QString json = dossier.filePath(QStringLiteral("rapport.json"));
    ecrire_fichier(json, QByteArray::fromStdString(RAPPORT));
    const QString abime = dossier.filePath(QStringLiteral("abîmé.pdf"));
    // It has the header and end marker of a PDF with nothing between, so it is refused as a
    // damaged PDF, not as a file of another kind.
    ecrire_fichier(abime, QByteArray("%PDF-1.7\n%%EOF\n"));
    const QString enorme = dossier.filePath(QStringLiteral("énorme.pdf"));
    // One byte past the limit is the smallest size that must be refused.
    creuser(enorme, static_cast<qint64>(TAILLE_MAX_PDF) + 1);

    // Cancelled.
    EXPECT_EQ(banc.appeler(ouvrir), (Reponse{true, "null"}));

    QWidget* parent = nullptr;
    int ouvertures = 0;
    // Created after the cancelled call, so that call's answer is not recorded and the first entry
    // can be the refusal made while the dialog is open.
    QSignalSpy pendant(&banc.application().pont(), &Pont::answered);
    // The bench is shared between tests and this lambda captures locals by reference, so it must
    // be replaced before the test ends.
    banc.choisir_rapports = [&](QWidget* p) {
        parent = p;
        // A call that comes while the dialog is open is refused: no second dialog.
        if (++ouvertures == 1) banc.application().pont().invoke(-1, ouvrir, QStringLiteral("{}"));
        // Unreadable files come before readable ones, so a reading that stopped at the first
        // failure would be noticed.
        return std::vector<QString>{abime, pdf, enorme, json};
    };
    const Reponse r = banc.appeler(ouvrir);
    banc.choisir_rapports = [](QWidget*) { return std::vector<QString>(); };
    EXPECT_EQ(parent, &banc.fenetre());
    EXPECT_EQ(ouvertures, 1);
    ASSERT_GE(pendant.count(), 1);
    // The signal carries the call's number, its success and its text. The nested call is answered
    // before the dialog returns its files, hence the first position.
    EXPECT_EQ(pendant.at(0), (QVariantList{-1, false,
                                           QStringLiteral("La fenêtre d'ajout de rapports est déjà "
                                                          "affichée")}));
    ASSERT_TRUE(r.ok) << r.texte;
    const auto lu = [](const char* nom, const std::string& texte) {
        return Json({{"nom", nom}, {"texte", texte}});
    };
    const auto refuse = [](const char* nom, const char* erreur) {
        return Json({{"nom", nom}, {"erreur", erreur}});
    };
    // Parsing the reply makes spacing and key order irrelevant, while the order of the files still
    // counts. Each object must match whole: a file with both a text and an error would fail.
    EXPECT_EQ(Json::parse(r.texte),
              Json::array({refuse("abîmé.pdf", "Fichier illisible : PDF endommagé ou protégé"),
                           lu("Rapport - Garage - janvier 2025.pdf", RAPPORT),
                           refuse("énorme.pdf", texte_trop_volumineux(TAILLE_MAX_PDF).c_str()),
                           lu("rapport.json", RAPPORT)}));
}

}  // namespace
}  // namespace zelvo::essai
