// A file the page saves goes through the save dialog to the chosen path byte for byte, or nowhere
// (cancelled, failed and said so, or not the page's own download).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>

#include "banc.h"
#include "ouverture.h"
#include "systeme_fichiers.h"

namespace zelvo::essai {
namespace {

// What the page writes: a byte-order mark, accents, separators and quotes, two lines.
const QString CONTENU = QStringLiteral(
    "\uFEFFn°;début;énergie (kWh);coût (€)\r\n1;\"5 mars 2025; 22:10\";12,5;\"=1+2\"\"\"\r\n");
const QString NOM = QStringLiteral("sessions-Garage Léa-mars 2025.csv");

// Clicks a link to `adresse` (a JavaScript expression) with the download attribute `nom`.
QString cliquer(const QString& adresse, const QString& nom) {
    return QStringLiteral(
               "(() => { const a = document.createElement('a'); a.href = %1; a.download = %2;"
               " document.body.append(a); a.click(); a.remove(); })()")
        .arg(adresse, js_texte(nom));
}

QString cliquer_blob(const QString& contenu, const QString& nom) {
    return cliquer(QStringLiteral("URL.createObjectURL(new Blob([%1], {type: 'text/csv'}))")
                       .arg(js_texte(contenu)),
                   nom);
}

QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illisible)");
}

QStringList contenu_du_dossier(const QTemporaryDir& dossier) {
    return QDir(dossier.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

struct Dialogue {
    std::vector<QString> proposes;  // what the dialog was shown, once per opening
};

TEST(Enregistrement, LeFichierDeLaPageVaOuLeDialogueLeDit) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const struct {
        const char* cas;
        const char* fichier;
        const char* deja_la;  // the file's content before, when it exists (the user said replace)
    } cas[] = {
        {"a new file", "export.csv", nullptr},
        {"a file replaced", "ancien.csv",
         "un ancien contenu bien plus long que le nouveau...\n"
         "un ancien contenu bien plus long que le nouveau...\n"
         "un ancien contenu bien plus long que le nouveau...\n"},
        {"a name with accents", "relevé été.csv", nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const QString chemin = dossier.filePath(QString::fromUtf8(c.fichier));
        if (c.deja_la) {
            QFile ancien(chemin);
            ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
            ancien.write(c.deja_la);
        }
        Dialogue dialogue;
        banc.enregistrement = [&](const QString& propose, QWidget* parent) {
            dialogue.proposes.push_back(propose);
            EXPECT_EQ(parent, &banc.fenetre());
            return std::optional<QString>(chemin);
        };
        QSignalSpy fin(&banc.fenetre().telechargements(), &Telechargements::termine);
        banc.js(cliquer_blob(CONTENU, NOM));
        ASSERT_TRUE(attendre([&] { return fin.count() == 1; }));
        banc.enregistrement = [](const QString&, QWidget*) { return std::optional<QString>(); };

        ASSERT_EQ(dialogue.proposes.size(), 1U);
        // The page's name, in the user's download (or documents, or home) folder.
        EXPECT_EQ(QFileInfo(dialogue.proposes[0]).fileName(), NOM);
        EXPECT_EQ(dialogue.proposes[0], chemin_propose(NOM));
        EXPECT_EQ(fin.at(0).at(0).toString(), chemin);
        EXPECT_TRUE(fin.at(0).at(1).toBool());
        EXPECT_EQ(lire(chemin), CONTENU.toUtf8());
    }
    // Only the files asked for: no copy under another name, no partial file left.
    QStringList attendus = {QStringLiteral("ancien.csv"), QStringLiteral("export.csv"),
                            QStringLiteral("relevé été.csv")};
    EXPECT_EQ(contenu_du_dossier(dossier), attendus);
}

TEST(Enregistrement, UnDialogueAnnuleNEcritRien) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    int ouvertures = 0;
    banc.enregistrement = [&](const QString&, QWidget*) {
        ++ouvertures;
        return std::optional<QString>();
    };
    QSignalSpy fin(&banc.fenetre().telechargements(), &Telechargements::termine);
    banc.js(cliquer_blob(CONTENU, NOM));
    ASSERT_TRUE(attendre([&] { return ouvertures == 1; }));
    // Then one that is saved: once it is written, the cancelled one has long been dropped.
    const QString chemin = dossier.filePath(QStringLiteral("suivant.csv"));
    banc.enregistrement = [&](const QString&, QWidget*) {
        ++ouvertures;
        return std::optional<QString>(chemin);
    };
    banc.js(cliquer_blob(QStringLiteral("suivant"), QStringLiteral("suivant.csv")));
    ASSERT_TRUE(attendre([&] { return fin.count() == 1; }));
    banc.enregistrement = [](const QString&, QWidget*) { return std::optional<QString>(); };

    EXPECT_EQ(ouvertures, 2);
    EXPECT_EQ(fin.at(0).at(0).toString(), chemin);
    EXPECT_EQ(contenu_du_dossier(dossier), QStringList{QStringLiteral("suivant.csv")});
    EXPECT_FALSE(QFile::exists(chemin_propose(NOM)));
}

// The disk is full, the folder takes no file, or the chosen folder is not one: the page's toast
// gives the file and the reason, and the folder is left as it was (no partial file).
TEST(Enregistrement, UnEnregistrementRateLeDitEtNeLaisseRien) {
    Banc& banc = Banc::instance();
    PetitSysteme plein(PetitSysteme::Genre::plein);
    PetitSysteme lecture_seule(PetitSysteme::Genre::lecture_seule);
    for (const PetitSysteme* s : {&plein, &lecture_seule}) {
        if (!s->monte()) GTEST_SKIP() << "no small file system here: " << s->erreur().toStdString();
        ASSERT_TRUE(s->erreur().isEmpty()) << s->erreur().toStdString();
    }
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    {
        QFile fichier(dossier.filePath(QStringLiteral("un-fichier")));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    }
    // Larger than any room left, whatever the engine writes first.
    const QString gros = CONTENU.repeated(2000);
    const struct {
        const char* cas;
        QString chemin;
        std::function<QStringList()> contenu;  // what the folder holds, before and after
        const char* toast;
    } cas[] = {
        {"a full disk", plein.chemin(QStringLiteral("plein.csv")), [&] { return plein.contenu(); },
         "Le fichier « plein.csv » n'a pas été enregistré : le disque est plein."},
        {"a read-only folder", lecture_seule.chemin(QStringLiteral("refuse.csv")),
         [&] { return lecture_seule.contenu(); },
         "Le fichier « refuse.csv » n'a pas été enregistré : le dossier choisi refuse "
         "l'écriture."},
        {"a folder that is a file", dossier.filePath(QStringLiteral("un-fichier/dedans.csv")),
         [&] { return contenu_du_dossier(dossier); },
         "Le fichier « dedans.csv » n'a pas été enregistré : le dossier choisi n'existe pas."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const QStringList avant = c.contenu();
        banc.enregistrement = [&](const QString&, QWidget*) {
            return std::optional<QString>(c.chemin);
        };
        QSignalSpy fin(&banc.fenetre().telechargements(), &Telechargements::termine);
        banc.js(cliquer_blob(gros, QStringLiteral("sessions.csv")));
        ASSERT_TRUE(attendre([&] { return fin.count() == 1; }));
        banc.enregistrement = [](const QString&, QWidget*) { return std::optional<QString>(); };

        EXPECT_FALSE(fin.at(0).at(1).toBool());
        EXPECT_TRUE(attendre([&] { return banc.toast() == toast_erreur(c.toast); }, 5s))
            << banc.toast().toStdString();
        EXPECT_EQ(c.contenu(), avant);
    }
}

// Only the application's page saves files: a download of another origin is refused before any
// dialog opens.
TEST(Enregistrement, UnTelechargementDAilleursEstRefuse) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    std::vector<QString> proposes;
    const QString chemin = dossier.filePath(QStringLiteral("accepte.csv"));
    banc.enregistrement = [&](const QString& propose, QWidget*) {
        proposes.push_back(propose);
        return std::optional<QString>(chemin);
    };
    QSignalSpy fin(&banc.fenetre().telechargements(), &Telechargements::termine);
    // Connected after the window: a request seen here has been answered already.
    QSignalSpy demandes(banc.fenetre().page().profile(), &QWebEngineProfile::downloadRequested);
    banc.js(cliquer(QStringLiteral("'data:text/csv;charset=utf-8,refus%C3%A9'"),
                    QStringLiteral("donnees.csv")));
    banc.js(cliquer_blob(QStringLiteral("accepté"), QStringLiteral("accepte.csv")));
    ASSERT_TRUE(attendre([&] { return fin.count() == 1 && demandes.count() == 2; }));
    banc.enregistrement = [](const QString&, QWidget*) { return std::optional<QString>(); };

    const auto* refusee = demandes.at(0).at(0).value<QWebEngineDownloadRequest*>();
    EXPECT_EQ(refusee->url().scheme(), QStringLiteral("data"));
    EXPECT_EQ(refusee->state(), QWebEngineDownloadRequest::DownloadCancelled);
    ASSERT_EQ(proposes.size(), 1U);
    EXPECT_EQ(QFileInfo(proposes[0]).fileName(), QStringLiteral("accepte.csv"));
    EXPECT_EQ(lire(chemin), QStringLiteral("accepté").toUtf8());
    EXPECT_EQ(contenu_du_dossier(dossier), QStringList{QStringLiteral("accepte.csv")});
}

}  // namespace
}  // namespace zelvo::essai
