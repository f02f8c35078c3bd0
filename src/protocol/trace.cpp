#include "trace.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace zelvo {

namespace {

std::mutex verrou_trace;
SortieTrace sortie_courante;
std::string en_attente;  // whole lines, each with its line feed

// Past this, the lines go out at once: a long history keeps no more than this in memory.
constexpr std::size_t TAILLE_MAX_EN_ATTENTE = std::size_t{64} * 1024;

void ecrire_en_attente() {
    if (en_attente.empty()) return;
    std::fwrite(en_attente.data(), 1, en_attente.size(), stdout);
    std::fflush(stdout);
    en_attente.clear();
}

}  // namespace

void tracer(std::string_view ligne) {
    std::lock_guard garde(verrou_trace);
    if (sortie_courante) {
        sortie_courante(ligne);
        return;
    }
    en_attente.append(ligne);
    en_attente += '\n';
    if (en_attente.size() >= TAILLE_MAX_EN_ATTENTE) ecrire_en_attente();
}

void vider_trace() {
    std::lock_guard garde(verrou_trace);
    ecrire_en_attente();
}

SortieTrace definir_sortie_trace(SortieTrace sortie) {
    std::lock_guard garde(verrou_trace);
    ecrire_en_attente();  // what was kept for standard output goes there first
    return std::exchange(sortie_courante, std::move(sortie));
}

}  // namespace zelvo
