// "Ouvrir un calendrier Tempo…": the file picked reaches the page as its name and bytes, whatever
// they are; too large or not a file is refused, a cancelled dialog gives null; one at a time.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "banc.h"
#include "calendrier_tempo.h"
#include "systeme_fichiers.h"

namespace zelvo::essai {
namespace {

using Json = nlohmann::json;

const QString OUVRIR = QStringLiteral("plugin:tempo|ouvrir");

// The start of a ZIP as RTE serves it, then bytes that are no text: all must come back as they are.
QByteArray octets_de_zip() {
    QByteArray octets("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
    for (int i = 0; i < 4096; ++i) octets.append(static_cast<char>(i * 37 % 256));
    return octets;
}

TEST(CalendrierTempo, LeFichierChoisiArriveALaPageOctetPourOctet) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString zip = dossier.filePath(QStringLiteral("eCO2mix_RTE_tempo_2024-2025.zip"));
    ecrire_fichier(zip, octets_de_zip());
    const QString limite = dossier.filePath(QStringLiteral("saison é.csv"));
    ecrire_fichier(limite, QByteArray(static_cast<qsizetype>(TAILLE_MAX_CALENDRIER), ';'));

    for (const auto& [chemin, attendu] :
         {std::pair{zip, octets_de_zip()},
          std::pair{limite, QByteArray(static_cast<qsizetype>(TAILLE_MAX_CALENDRIER), ';')}}) {
        SCOPED_TRACE(chemin.toStdString());
        QWidget* parent = nullptr;
        banc.choisir_calendrier = [&](QWidget* p) {
            parent = p;
            return std::optional<QString>(chemin);
        };
        const Reponse r = banc.appeler(OUVRIR);
        banc.choisir_calendrier = [](QWidget*) { return std::optional<QString>(); };
        EXPECT_EQ(parent, &banc.fenetre());
        ASSERT_TRUE(r.ok) << r.texte;
        const Json lu = Json::parse(r.texte);
        EXPECT_EQ(QString::fromStdString(lu["nom"].get<std::string>()),
                  QFileInfo(chemin).fileName());
        EXPECT_EQ(
            QByteArray::fromBase64(QByteArray::fromStdString(lu["octets"].get<std::string>())),
            attendu);
    }
}

TEST(CalendrierTempo, CeQuiNEstPasUnCalendrierLisibleEstRefuse) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString gros = dossier.filePath(QStringLiteral("gros.zip"));
    ecrire_fichier(gros, QByteArray(static_cast<qsizetype>(TAILLE_MAX_CALENDRIER) + 1, 'x'));

    const struct {
        const char* cas;
        std::optional<QString> choisi;
        Reponse attendu;
    } cas[] = {
        {"cancelled", std::nullopt, {true, "null"}},
        {"one byte past 1 Mio", gros, {false, "Fichier trop volumineux (plus de 1 Mio)"}},
        {"a folder", dossier.path(), {false, "Fichier illisible : ce n'est pas un fichier"}},
        {"a file that is gone",
         dossier.filePath(QStringLiteral("absent.zip")),
         {false, "Fichier illisible : ce n'est pas un fichier"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        int ouvertures = 0;
        QSignalSpy pendant(&banc.application().pont(), &Pont::answered);
        banc.choisir_calendrier = [&](QWidget*) {
            // A call that comes while the dialog is open is refused: no second dialog.
            if (++ouvertures == 1)
                banc.application().pont().invoke(-1, OUVRIR, QStringLiteral("{}"));
            return c.choisi;
        };
        EXPECT_EQ(banc.appeler(OUVRIR), c.attendu);
        banc.choisir_calendrier = [](QWidget*) { return std::optional<QString>(); };
        EXPECT_EQ(ouvertures, 1);
        ASSERT_GE(pendant.count(), 1);
        EXPECT_EQ(pendant.at(0), (QVariantList{-1, false,
                                               QStringLiteral("La fenêtre d'ouverture d'un "
                                                              "calendrier est déjà affichée")}));
    }
}

}  // namespace
}  // namespace zelvo::essai
