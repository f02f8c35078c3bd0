// The diagnostic trace: whole lines, to standard output unless tests or benchmarks redirect them.
// Writing them never fails a command.
#pragma once

#include <functional>
#include <string_view>

namespace zelvo {

using SortieTrace = std::function<void(std::string_view ligne)>;

void tracer(std::string_view ligne);

// Writes to standard output, in one go, the lines kept since the last call (the bridge calls it
// once a call's answer is on its way: an exchange pays no write per line, nor the wake-ups of
// whoever reads them); nothing when a sink of its own is set.
void vider_trace();

// Replaces where lines go; an empty function restores standard output. Returns the previous one.
SortieTrace definir_sortie_trace(SortieTrace sortie);

}  // namespace zelvo
