// The codec's hot spots: the CRC, the check of a full answer with its trace, one history page.
#include <benchmark/benchmark.h>

#include <string_view>

#include "historique.h"
#include "pages.h"
#include "trace.h"
#include "trame.h"

namespace zelvo::bench {
namespace {

void crc16_modbus_255_octets(benchmark::State& etat) {
    Octets octets(255);
    for (std::size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<std::uint8_t>(i * 7);
    for (auto _ : etat) benchmark::DoNotOptimize(crc16_modbus(octets));
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations()) * 255);
}
BENCHMARK(crc16_modbus_255_octets);

// A full page: 13 entries, 255 bytes of frame; the trace goes to a sink that drops it.
void verifier_trame_page_pleine(benchmark::State& etat) {
    const Octets trame = pages_de_255().at(0);
    const auto precedente = definir_sortie_trace([](std::string_view) {});
    for (auto _ : etat) benchmark::DoNotOptimize(verifier_trame(trame));
    definir_sortie_trace(precedente);
    etat.counters["octets"] = static_cast<double>(trame.size());
}
BENCHMARK(verifier_trame_page_pleine);

void decoder_page_historique_13_entrees(benchmark::State& etat) {
    const Octets trame = pages_de_255().at(0);
    const auto donnees = donnees_trame(trame);
    for (auto _ : etat) {
        auto page = decoder_page_historique(donnees);
        benchmark::DoNotOptimize(page.entrees.data());
    }
}
BENCHMARK(decoder_page_historique_13_entrees);

}  // namespace
}  // namespace zelvo::bench
