// A whole cmd_historique of 255 entries (20 pages) over the fake central with no latency: the
// station answers at once, so the figure is the application's own work per read.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <string_view>

#include "commandes.h"
#include "pages.h"
#include "slot.h"
#include "trace.h"

namespace zelvo::bench {
namespace {

void historique_255_entrees(benchmark::State& etat) {
    const auto pages = pages_de_255();
    auto central = std::make_shared<test::FausseCentrale>();
    AppState app;
    auto borne = central->ajouter(
        {.adresse = {1, 2, 3, 4, 5, 6}, .script = [&pages](const Octets& requete) {
             return std::vector<test::Envoi>{test::reponse(pages.at(requete.at(3)))};
         }});
    QCoro::waitFor(test::poser(app.connexion, borne));
    Contexte ctx{app, Liaison{central, Delais{}}};
    const auto precedente = definir_sortie_trace([](std::string_view) {});

    std::size_t entrees = 0;
    for (auto _ : etat) {
        auto historique = QCoro::waitFor(cmd_historique(ctx));
        entrees = historique ? historique->entrees.size() : 0;
        central->vider_journal();
    }
    definir_sortie_trace(precedente);
    etat.counters["entrees"] = static_cast<double>(entrees);
    etat.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(historique_255_entrees)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvo::bench

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);  // the exchange's waits are Qt timers
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
