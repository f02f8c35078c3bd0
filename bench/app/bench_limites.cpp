// The files at their bounds, read as the window reads them (its readers, the PDF module loaded from
// beside this program): the largest file each opening accepts, and files made to cost (a 1 GiB
// object stream, 2 MiB of numbers in a catalog, /Columns 2000000000…) that the budget stops. For
// each: the median time of the read (off the window's thread), the memory it takes above what the
// process held before, what it leaves once read, and what the window's thread then does with the
// answer (its text turned into the bridge's message, as QWebChannel does). Then a run of such
// reads, with and without the heap given back after each. Figures only; nothing asserted.
//   QT_QPA_PLATFORM=offscreen build/release/bench/app/bench_limites [--sans-rendre]
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "calendrier_tempo.h"
#include "lecture_bornee.h"
#include "ouverture.h"
#include "pdf_essai.h"
#include "rapports_precedents.h"
#include "rapports_recus.h"
#include "reglages.h"

namespace {

using namespace zelvo;
using zelvo::essai::bombe;
using zelvo::essai::comprimer;
using zelvo::essai::MiseAJour;

long kio(const char* champ, const char* fichier = "/proc/self/status") {
    std::ifstream statut(fichier);
    std::string ligne;
    while (std::getline(statut, ligne))
        if (ligne.rfind(champ, 0) == 0) return std::stol(ligne.substr(std::strlen(champ)));
    return -1;
}
long rss() {
    return kio("VmRSS:");
}
long pss() {
    return kio("Pss:", "/proc/self/smaps_rollup");
}

void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(octets);
}

// A report's data as the page writes it, of about `octets` bytes: its settings, then sessions.
std::string donnees_rapport(std::size_t octets) {
    std::string texte = R"({"format":"zelvo-zoza-rapport","version":2,"borne":{"nom":"Garage",)"
                        R"("adresse":"C4:5B:BE:12:34:56"},"sessions":[)";
    for (int k = 0; texte.size() + 800 < octets; ++k) {
        if (k > 0) texte += ",";
        const std::string jour = std::to_string(2025 + k / 365) + "-" + std::to_string(10 + k % 3) +
                                 "-" + std::to_string(10 + k % 19);
        texte += "\n    {\n      \"index\": " + std::to_string(k % 255) +
                 ",\n      \"rang\": " + std::to_string(k) +
                 ",\n      \"source\": null,\n      \"debut\": { \"texte\": \"" + jour + " 20:0" +
                 std::to_string(k % 10) + ":00\", \"date\": \"" + jour +
                 "T20:00:00\" },\n      \"fin\": { \"texte\": \"" + jour +
                 " 23:15:00\", \"date\": null },\n      \"mois\": \"2025-11\",\n"
                 "      \"energie\": \"" +
                 std::to_string(3 + k % 40) + "." + std::to_string(k % 10) +
                 "\",\n      \"energieParClasse\": { \"hp\": \"14.80\", \"hc\": \"7.40\" },\n"
                 "      \"cout\": \"5.53\"\n    }";
    }
    texte += "]";
    texte.resize(octets - 1, ' ');
    return texte + "}";
}

// A settings file of exactly `octets` bytes: 100 Tempo tariffs of 4,000 days, then the driver.
std::string reglages(std::size_t octets) {
    std::string texte =
        R"({"format":"zelvo-zoza-reglages","version":1,"reglages":{"vehicule":"","destinataire":"",)"
        R"("kilometrageDebut":null,"kilometrageFin":null,"repartition":{"mode":"repartie","puissance":"7.4"},"tarifs":[)";
    for (int t = 0; t < 100; ++t) {
        texte += std::string(t ? "," : "") + R"({"depuis":"2025-01-)" +
                 std::to_string(10 + t % 19) + R"(","option":"tempo","prix":{},"blancs":[)";
        for (int j = 0; j < 4000; ++j)
            texte += std::string(j ? "," : "") + "\n        \"20" + std::to_string(30 + j % 60) +
                     "-0" + std::to_string(1 + j % 9) + "-1" + std::to_string(j % 10) + "\"";
        texte += R"(],"rouges":[]})";
    }
    texte += R"(],"conducteur":")";
    texte.resize(octets - 3, 'x');
    return texte + "\"}}";
}

struct Cas {
    std::string nom;
    QString chemin;
    std::function<std::string(const QString&)> lire;  // the answer's text, or the refusal
};

// What the window's thread does with an answer: its text as Qt's, then as the bridge's message
// (QWebChannel writes its arguments as JSON). The first figure is the whole, the second the share
// of the message alone.
std::pair<double, double> ms_fenetre(const std::string& reponse) {
    QElapsedTimer chrono;
    chrono.start();
    const QString texte = QString::fromStdString(reponse);
    const double conversion = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
    const QByteArray message =
        QJsonDocument(QJsonArray{1, true, texte}).toJson(QJsonDocument::Compact);
    (void)message;
    const double tout = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
    return {tout, tout - conversion};
}

void mesurer(const Cas& c, bool rendre) {
    std::vector<double> durees;
    long pic = 0;
    std::string reponse;
    const long avant = rss();
    for (int i = 0; i < 5; ++i) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak from here
        const long depart = rss();
        QElapsedTimer chrono;
        chrono.start();
        reponse = c.lire(c.chemin);
        durees.push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e6);
        pic = std::max(pic, kio("VmHWM:") - depart);
        if (rendre) rendre_memoire();
    }
    std::sort(durees.begin(), durees.end());
    const auto [fenetre, message] =
        reponse.size() > 200 ? ms_fenetre(reponse) : std::pair<double, double>{};
    const std::string debut = reponse.substr(0, 70);
    reponse.clear();
    reponse.shrink_to_fit();
    if (rendre) rendre_memoire();
    const long apres = rss() - avant;
    std::printf(
        "%-62s %8.1f ms  pic +%4ld Mio  après %+5ld Mio  fenêtre %6.1f ms (message %6.1f)  %s\n",
        c.nom.c_str(), durees[2], pic / 1024, apres / 1024, fenetre, message,
        debut.substr(0, 40).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);  // QPdfWriter's fonts
    const bool rendre = !QCoreApplication::arguments().contains(QStringLiteral("--sans-rendre"));
    QTemporaryDir dossier;
    const auto chemin = [&](const char* nom) { return dossier.filePath(QString::fromUtf8(nom)); };

    // The largest files accepted.
    const std::string rapport = donnees_rapport(TAILLE_MAX_RAPPORT);
    std::string csv;
    while (csv.size() + 80 < TAILLE_MAX_SESSIONS)
        csv += "12/11/2025 20:04;13/11/2025 06:30;22,2;14,80;7,40;5,53;borne;;non;non\r\n";
    const QByteArray pdf =
        essai::pdf_de_rapport({{"sessions.csv", csv}, {"rapport.json", rapport}});
    ecrire(chemin("rapport.pdf"), pdf);
    ecrire(chemin("rapport.json"), QByteArray::fromStdString(rapport));
    ecrire(chemin("reglages.json"), QByteArray::fromStdString(reglages(TAILLE_MAX_REGLAGES)));
    QByteArray tempo;
    while (tempo.size() + 20 < static_cast<qsizetype>(TAILLE_MAX_CALENDRIER))
        tempo += "2025-01-14;BLANC\r\n";
    ecrire(chemin("tempo.csv"), tempo);
    // A PDF near its bound: the report's files and a picture of noise, which does not compress.
    {
        auto* hasard = QRandomGenerator::global();
        QByteArray bruit(static_cast<qsizetype>(TAILLE_MAX_PDF) - pdf.size() - 200000, '\0');
        for (auto& o : bruit) o = static_cast<char>(hasard->generate());
        MiseAJour maj(pdf);
        maj.flux(maj.nouveau(), "<< /Type /XObject /Subtype /Image >>", bruit.toStdString());
        ecrire(chemin("rapport-20-mio.pdf"), maj.ecrire_avec_table());
    }

    // Files made to cost.
    const BornesLecture bornes;
    const QByteArray petit = essai::pdf_de_rapport({{"rapport.json", R"({"format":2})"}});
    {
        MiseAJour maj(petit);
        const std::vector<std::pair<int, std::string>> objets = {{maj.racine(), maj.catalogue()}};
        std::size_t premier = 0;
        maj.flux_objets(
            maj.nouveau(), objets,
            bombe(MiseAJour::texte_flux_objets(objets, premier), std::size_t{1} << 30, ' '));
        ecrire(chemin("bombe-1-gio.pdf"), maj.ecrire_avec_flux());
    }
    {
        MiseAJour maj(petit);
        std::string catalogue = maj.catalogue();
        std::string nombres = "[";
        while (nombres.size() < 2 * MIO) nombres += "0 ";
        catalogue.insert(catalogue.rfind(">>"), "/Bourrage " + nombres + "] ");
        maj.objet(maj.racine(), catalogue);
        ecrire(chemin("nombres-2-mio.pdf"), maj.ecrire_avec_table());
    }
    {
        MiseAJour maj(petit);
        maj.flux(maj.flux_de_piece("rapport.json"),
                 "<< /Type /EmbeddedFile /Filter /FlateDecode /DecodeParms << /Predictor 12 "
                 "/Columns 2000000000 >> >>",
                 comprimer(R"({"format":2})"));
        ecrire(chemin("colonnes.pdf"), maj.ecrire_avec_table());
    }
    {
        QByteArray chaine = petit;
        for (std::size_t i = 0; i <= bornes.flux; ++i)
            chaine = MiseAJour(chaine).ecrire_avec_flux();
        ecrire(chemin("mises-a-jour.pdf"), chaine);
    }

    const auto reglages_lus = [](const QString& c) {
        const auto r = lire_fichier_reglages(c);
        if (!r) return r.error();
        return nlohmann::json({{"nom", "x"}, {"texte", r->texte}}).dump();
    };
    const auto precedent = [](const QString& c) {
        const auto r = lire_rapport_precedent(c);
        return r ? nlohmann::json::array({{{"nom", "x"}, {"texte", *r}}}).dump() : r.error();
    };
    const auto calendrier = [](const QString& c) {
        const auto r = lire_fichier_calendrier(c);
        if (!r) return r.error();
        return QByteArray::fromStdString(r->octets).toBase64().toStdString();
    };
    const auto recu = [](const QString& c) {
        const Recu r = lire_recu_fichier(c);
        return r.contenu
                   ? std::string("lu, ") +
                         std::to_string(r.contenu->pages ? r.contenu->pages->size() : 0) + " pages"
                   : r.contenu.error();
    };
    const std::vector<Cas> cas = {
        {"réglages de 12 Mio (100 tarifs Tempo de 4 000 jours)", chemin("reglages.json"),
         reglages_lus},
        {"réglages : rapport PDF, rapport.json de 20 Mio", chemin("rapport.pdf"), reglages_lus},
        {"rapport précédent : PDF de 20 Mio, rapport.json de 20 Mio", chemin("rapport-20-mio.pdf"),
         precedent},
        {"rapport précédent : rapport.json seul de 20 Mio", chemin("rapport.json"), precedent},
        {"calendrier Tempo de 1 Mio", chemin("tempo.csv"), calendrier},
        {"rapport reçu : PDF de 20 Mio, ses deux fichiers à leur borne",
         chemin("rapport-20-mio.pdf"), recu},
        {"flux d'objets gonflant à 1 Gio", chemin("bombe-1-gio.pdf"), precedent},
        {"catalogue de 2 Mio de nombres", chemin("nombres-2-mio.pdf"), precedent},
        {"rapport.json derrière /Columns 2000000000", chemin("colonnes.pdf"), precedent},
        {"65 mises à jour de flux de références croisées", chemin("mises-a-jour.pdf"), precedent},
        {"rapport reçu : flux d'objets gonflant à 1 Gio", chemin("bombe-1-gio.pdf"), recu},
    };
    rendre_memoire();
    const long repos = rss();
    std::printf("Au repos : RSS %ld Mio, PSS %ld Mio ; mémoire rendue après chaque lecture : %s\n",
                repos / 1024, pss() / 1024, rendre ? "oui" : "non");
    for (const Cas& c : cas) mesurer(c, rendre);

    // A run of reads, as a user opening file after file: what stays once they are done.
    for (int tour = 0; tour < 3; ++tour)
        for (const Cas& c : cas) {
            (void)c.lire(c.chemin);
            if (rendre) rendre_memoire();
        }
    std::printf("Après %zu lectures de plus : RSS %ld Mio (%+ld Mio), PSS %ld Mio\n",
                3 * cas.size(), rss() / 1024, (rss() - repos) / 1024, pss() / 1024);
    return 0;
}
