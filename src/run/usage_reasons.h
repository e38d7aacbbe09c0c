// Why the command line was refused with the usage line: each reason that
// holds, in words, for standard error.
#pragma once

#include <string>
#include <vector>

#include "run/options.h"

namespace kevra {

// One line per reason that holds (without the "kevra: " prefix), then the
// pointer to --help.
std::vector<std::string> UsageReasons(const Options& options);

}  // namespace kevra
