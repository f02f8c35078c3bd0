// The diagnostic trace: whole lines, by default to standard output, flushed per line.
// Tests and benchmarks redirect it; writing a line never fails a command.
#pragma once

#include <functional>
#include <string_view>

namespace zelvo {

using SortieTrace = std::function<void(std::string_view ligne)>;

void tracer(std::string_view ligne);

// Replaces where lines go; an empty function restores standard output. Returns the previous one.
SortieTrace definir_sortie_trace(SortieTrace sortie);

}  // namespace zelvo
