// The lines that come just before the summary: what the list held that the
// listing does not show, and what would show it.
#pragma once

#include <string>
#include <vector>

#include "convert/run_progress.h"
#include "run/run_summary.h"

namespace kevra {

// One line per finding (without the "kevra: " prefix), in a fixed order.
std::vector<std::string> ListNotes(const RunProgress& progress, RunEnding ending);

}  // namespace kevra
