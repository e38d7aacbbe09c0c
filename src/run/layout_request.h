// kevra --layout LIST: finds the columns of a list and prints the options a
// run reads, an account of the list, and the first records such a run writes.
#pragma once

#include <optional>

#include "host/env.h"

namespace kevra {

inline constexpr int kExitNoLayout = 1;

// When an argument is --layout, answers it and returns the exit code: 0 with
// a layout found, 1 with none, 2 when the list cannot be read or --layout
// stands with other words than one list (standard output stays empty on 1
// and 2, and standard error says why). Otherwise returns nothing and does nothing.
std::optional<int> AnswerLayoutRequest(Env& env, int argc, const char* const* argv);

}  // namespace kevra
