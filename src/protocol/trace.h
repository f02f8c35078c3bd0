// The diagnostic trace: whole lines, by default to standard output. Standard output keeps the
// lines until vider_trace(), which writes them in one go, each whole and in their order: the
// bridge calls it once a call's answer is on its way, so an exchange pays no write per line (nor
// the wake-ups of whoever reads them). Tests and benchmarks redirect the lines; writing them
// never fails a command.
#pragma once

#include <functional>
#include <string_view>

namespace zelvo {

using SortieTrace = std::function<void(std::string_view ligne)>;

void tracer(std::string_view ligne);

// Writes to standard output the lines kept so far; nothing when a sink of its own is set.
void vider_trace();

// Replaces where lines go; an empty function restores standard output. Returns the previous one.
SortieTrace definir_sortie_trace(SortieTrace sortie);

}  // namespace zelvo
