#include "trace.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace zelvo {

namespace {
std::mutex verrou_trace;
SortieTrace sortie_courante;

void vers_stdout(std::string_view ligne) {
    std::string tout(ligne);
    tout += '\n';
    // One write per line so that lines of commands running together stay whole.
    std::fwrite(tout.data(), 1, tout.size(), stdout);
    std::fflush(stdout);
}
}  // namespace

void tracer(std::string_view ligne) {
    std::lock_guard garde(verrou_trace);
    if (sortie_courante) {
        sortie_courante(ligne);
    } else {
        vers_stdout(ligne);
    }
}

SortieTrace definir_sortie_trace(SortieTrace sortie) {
    std::lock_guard garde(verrou_trace);
    return std::exchange(sortie_courante, std::move(sortie));
}

}  // namespace zelvo
