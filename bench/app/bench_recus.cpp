// Received reports read as the window reads them (the PDF module loaded from beside this
// program): one report of a year, a batch of a year of twelve reports from each of ten drivers,
// and the largest file accepted, with the memory it takes above what the process held before.
//   build/release/bench/app/bench_recus [a report PDF to read in place of the one made here]
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "pagination.h"
#include "rapports_recus.h"

namespace {

using namespace zelvo;

// A report of `pages` pages of `lignes` session rows each, carrying its data; `image` drawn on its
// first page.
QByteArray rapport(int pages, int lignes, std::string json, std::string csv,
                   const QImage& image = {}) {
    QByteArray octets;
    {
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter ecrivain(&tampon);
        ecrivain.setResolution(72);
        QPainter peintre(&ecrivain);
        if (!image.isNull()) peintre.drawImage(QRectF(0, 0, 500, 700), image);
        for (int p = 0; p < pages; ++p) {
            if (p > 0) ecrivain.newPage();
            for (int l = 0; l < lignes; ++l)
                peintre.drawText(
                    20, 40 + l * 12,
                    QStringLiteral("%1 Mars   18:44 — 00:32 5h 48m      +32.9 kWh      8.24 €")
                        .arg(l % 28 + 1));
        }
    }
    const DonneesRapport donnees{
        "Rapport", "bench", {{"rapport.json", std::move(json)}, {"sessions.csv", std::move(csv)}}};
    return *numeroter_pages(octets, 30, {}, &donnees);
}

QByteArray& rapport_annee() {
    static QByteArray pdf = [] {
        const QStringList args = QCoreApplication::arguments();
        if (args.size() > 1) {
            QFile f(args[1]);
            if (f.open(QIODevice::ReadOnly)) return f.readAll();
        }
        return rapport(
            10, 55,
            R"({"format":"zelvo-zoza-rapport","sessions":[)" + std::string(300 * 60, ' ') + "]}",
            std::string(300 * 80, ';'));
    }();
    return pdf;
}

std::string base64(const QByteArray& pdf) {
    return pdf.toBase64().toStdString();
}

void lire_un_rapport(benchmark::State& etat) {
    const std::string envoye = base64(rapport_annee());
    for (auto _ : etat) benchmark::DoNotOptimize(lire_recu_octets("rapport.pdf", envoye));
    etat.counters["octets"] = static_cast<double>(rapport_annee().size());
}
BENCHMARK(lire_un_rapport)->Unit(benchmark::kMillisecond);

// 120 reports, as the window reads a batch (several at once).
void lire_une_annee_de_dix_conducteurs(benchmark::State& etat) {
    const std::string envoye = base64(rapport_annee());
    for (auto _ : etat)
        benchmark::DoNotOptimize(
            lire_recus(120, [&](std::size_t) { return lire_recu_octets("rapport.pdf", envoye); }));
}
BENCHMARK(lire_une_annee_de_dix_conducteurs)->Unit(benchmark::kMillisecond)->UseRealTime();

long kio(const char* champ) {
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne))
        if (ligne.rfind(champ, 0) == 0) return std::stol(ligne.substr(std::strlen(champ)));
    return -1;
}

// The largest file accepted: 20 Mio, its data and sessions at their bounds and hardly
// compressible, a thousand pages of rows.
void memoire_du_plus_grand() {
    auto* hasard = QRandomGenerator::global();
    std::string json = "{\"a\":\"";
    while (json.size() < TAILLE_MAX_REGLAGES - 2)
        json += static_cast<char>('a' + hasard->bounded(26));
    json += "\"}";
    std::string csv;
    while (csv.size() < TAILLE_MAX_SESSIONS) csv += static_cast<char>('a' + hasard->bounded(26));
    // A picture of noise, which compresses hardly at all, brings the file near its bound.
    QImage bruit(1960, 1960, QImage::Format_RGB888);
    for (int y = 0; y < bruit.height(); ++y)
        for (int x = 0; x < bruit.width(); ++x) bruit.setPixel(x, y, hasard->generate());
    const QByteArray pdf = rapport(999, 4, json, csv, bruit);
    const std::string envoye = base64(pdf);
    std::ofstream("/proc/self/clear_refs") << "5";  // peak RSS from here
    const long avant = kio("VmRSS:");
    const Recu recu = lire_recu_octets("grand.pdf", envoye);
    const long pic = kio("VmHWM:");
    std::printf(
        "plus grand fichier accepté : %lld octets, %s, %zu pages de texte ; mémoire au plus "
        "%ld Mio au-dessus de l'avant\n",
        static_cast<long long>(pdf.size()), recu.contenu ? "lu" : recu.contenu.error().c_str(),
        recu.contenu && recu.contenu->pages ? recu.contenu->pages->size() : 0,
        (pic - avant) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);  // QPdfWriter's fonts
    memoire_du_plus_grand();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
