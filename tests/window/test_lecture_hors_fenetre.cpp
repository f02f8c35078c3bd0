// The files the user opens are read off the window's thread: while the largest file each opening
// accepts (a received report: the largest report) is being read, the page's calls are answered; the
// page is told the reading has begun (and, for earlier reports, after each file) before the answer;
// a batch of more files than its bound is refused with none of them read.
#include <gtest/gtest.h>

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>

#include "banc.h"
#include "pdf_essai.h"
#include "systeme_fichiers.h"

namespace zelvo::essai {
namespace {

// A JSON object of exactly `taille` bytes.
std::string objet_de(std::size_t taille) {
    return "{\"a\":" + std::string(taille - 7, ' ') + "1}";
}

// Called on the reading thread: has the window's thread answer a call of the page, and waits for
// that answer before the reading goes on. If the window's thread were reading, the call would
// never run; the wait then gives up (a guard against a hung test, not a measure).
class PendantLaLecture {
  public:
    explicit PendantLaLecture(Banc& banc) : banc_(banc) {}

    void appel_de_la_page() {
        QMetaObject::invokeMethod(
            &banc_.fenetre(),
            [this] {
                pendant_ = banc_.appeler(QStringLiteral("plugin:app|name"));
                feu_.release();
            },
            Qt::QueuedConnection);
        repondu_ = feu_.tryAcquire(1, 60000);
    }

    // The call's answer, once the reading is over.
    std::optional<Reponse> reponse() const { return repondu_ ? pendant_ : std::nullopt; }

  private:
    Banc& banc_;
    QSemaphore feu_;
    std::atomic<bool> repondu_ = false;
    std::optional<Reponse> pendant_;
};

TEST(LectureHorsFenetre, LaPageEstRepondueEnPleineLecture) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const Reponse nom = banc.appeler(QStringLiteral("plugin:app|name"));
    ASSERT_TRUE(nom.ok);

    const std::string reglages = objet_de(TAILLE_MAX_REGLAGES);
    const QString chemin_reglages = dossier.filePath(QStringLiteral("réglages.json"));
    ecrire_fichier(chemin_reglages, QByteArray::fromStdString(reglages));
    const std::string rapport = objet_de(TAILLE_MAX_RAPPORT);
    const QString chemin_rapport = dossier.filePath(QStringLiteral("rapport.pdf"));
    ecrire_fichier(chemin_rapport, pdf_de_rapport({{"rapport.json", rapport}}));
    const QByteArray calendrier(static_cast<qsizetype>(TAILLE_MAX_CALENDRIER), ';');
    const QString chemin_calendrier = dossier.filePath(QStringLiteral("tempo.csv"));
    ecrire_fichier(chemin_calendrier, calendrier);

    const struct {
        const char* operation;
        // Sets the dialog to answer the file and wraps the reader in `pendant`.
        std::function<void(PendantLaLecture& pendant)> preparer;
        std::vector<QVariantList> avancees;  // what the page is told, in order
        Json attendu;
    } cas[] = {
        {"plugin:reglages|ouvrir",
         [&](PendantLaLecture& pendant) {
             banc.choisir_reglages = [&](QWidget*) { return std::optional(chemin_reglages); };
             banc.lire.reglages = [&](const QString& c) {
                 pendant.appel_de_la_page();
                 return lire_fichier_reglages(c);
             };
         },
         {{QStringLiteral("plugin:reglages|ouvrir"), 0, 1}},
         Json({{"nom", "réglages.json"}, {"origine", "reglages"}, {"texte", reglages}})},
        {"plugin:rapports|ouvrir",
         [&](PendantLaLecture& pendant) {
             banc.choisir_rapports = [&](QWidget*) {
                 return std::vector<QString>{chemin_rapport, chemin_reglages};
             };
             banc.lire.rapport = [&, premier = true](const QString& c) mutable {
                 if (std::exchange(premier, false)) pendant.appel_de_la_page();
                 return lire_rapport_precedent(c);
             };
         },
         {{QStringLiteral("plugin:rapports|ouvrir"), 0, 2},
          {QStringLiteral("plugin:rapports|ouvrir"), 1, 2},
          {QStringLiteral("plugin:rapports|ouvrir"), 2, 2}},
         Json::array({Json({{"nom", "rapport.pdf"}, {"texte", rapport}}),
                      Json({{"nom", "réglages.json"}, {"texte", reglages}})})},
        {"plugin:tempo|ouvrir",
         [&](PendantLaLecture& pendant) {
             banc.choisir_calendrier = [&](QWidget*) { return std::optional(chemin_calendrier); };
             banc.lire.calendrier = [&](const QString& c) {
                 pendant.appel_de_la_page();
                 return lire_fichier_calendrier(c);
             };
         },
         {{QStringLiteral("plugin:tempo|ouvrir"), 0, 1}},
         Json({{"nom", "tempo.csv"}, {"octets", calendrier.toBase64().toStdString()}})},
        {"plugin:recus|ouvrir",
         [&](PendantLaLecture& pendant) {
             banc.choisir_recus = [&](QWidget*) { return std::vector<QString>{chemin_rapport}; };
             banc.lire.recu = [&](const QString& c) {
                 pendant.appel_de_la_page();
                 return lire_recu_fichier(c);
             };
         },
         {{QStringLiteral("plugin:recus|ouvrir"), 0, 1}},
         nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.operation);
        PendantLaLecture pendant(banc);
        c.preparer(pendant);
        QSignalSpy avancees(&banc.application().pont(), &Pont::progressed);
        const Reponse r = banc.appeler(QString::fromUtf8(c.operation));
        banc.choisir_reglages = [](QWidget*) { return std::optional<QString>(); };
        banc.choisir_rapports = [](QWidget*) { return std::vector<QString>(); };
        banc.choisir_calendrier = [](QWidget*) { return std::optional<QString>(); };
        banc.choisir_recus = [](QWidget*) { return std::vector<QString>(); };
        banc.lire = {};

        EXPECT_EQ(pendant.reponse(), nom) << "the page's call was not answered during the reading";
        ASSERT_TRUE(r.ok) << r.texte.substr(0, 200);
        const Json lu = Json::parse(r.texte);
        if (c.attendu.is_null())  // a received report: its report's data is what matters here
            EXPECT_EQ(lu.at(0).at("rapport"), rapport);
        else
            EXPECT_EQ(lu, c.attendu);
        ASSERT_EQ(static_cast<std::size_t>(avancees.count()), c.avancees.size());
        for (std::size_t i = 0; i < c.avancees.size(); ++i)
            EXPECT_EQ(avancees.at(static_cast<qsizetype>(i)), c.avancees[i]) << i;
    }
}

TEST(LectureHorsFenetre, UnLotDeRapportsAuDelaDeSaBorneNEstPasLu) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    for (const std::size_t nombre : {RAPPORTS_PAR_AJOUT, RAPPORTS_PAR_AJOUT + 1}) {
        SCOPED_TRACE(nombre);
        std::vector<QString> chemins;
        for (std::size_t i = 0; i < nombre; ++i)
            chemins.push_back(dossier.filePath(QStringLiteral("absent-%1.pdf").arg(i)));
        std::size_t lus = 0;
        banc.choisir_rapports = [&](QWidget*) { return chemins; };
        banc.lire.rapport = [&](const QString& c) {
            ++lus;
            return lire_rapport_precedent(c);
        };
        const Reponse r = banc.appeler(QStringLiteral("plugin:rapports|ouvrir"));
        banc.choisir_rapports = [](QWidget*) { return std::vector<QString>(); };
        banc.lire = {};
        if (nombre > RAPPORTS_PAR_AJOUT) {
            EXPECT_EQ(r, (Reponse{false,
                                  "Trop de fichiers choisis à la fois : choisissez-en au "
                                  "plus " +
                                      std::to_string(RAPPORTS_PAR_AJOUT) + "."}));
            EXPECT_EQ(lus, 0U);
        } else {
            ASSERT_TRUE(r.ok) << r.texte;
            const Json liste = Json::parse(r.texte);
            ASSERT_EQ(liste.size(), nombre);
            EXPECT_EQ(liste[0]["erreur"], "Fichier illisible : ce n'est pas un fichier");
            EXPECT_EQ(lus, nombre);
        }
    }
}

}  // namespace
}  // namespace zelvo::essai
