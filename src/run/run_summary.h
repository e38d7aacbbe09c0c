// The one line that closes every run that reached the entry loop: entries
// converted, records written and where, descriptions cut at 19 lines, and
// the characters a UTF-8 list held that the listing cannot.
#pragma once

#include <string>
#include <string_view>

#include "convert/run_progress.h"

namespace kevra {

enum class RunEnding {
  kNormal,
  kTrapQuit,    // the fifth failure
  kStopSignal,  // SIGINT, SIGTERM or SIGHUP; the signal is the progress's
};

// For example "3 entries converted, 5 records written into OUT.LST from
// record 1, 1 description cut at 19 lines: BIG.ZIP" (no "kevra: " prefix). A
// list read as UTF-8 adds "; read as UTF-8" and the characters dropped:
// "; read as UTF-8, 2 characters that CP437 lacks dropped (the first at line 4)".
std::string SummaryLine(const RunProgress& progress, std::string_view listing_name, RunEnding ending);

}  // namespace kevra
