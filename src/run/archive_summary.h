// The line before the summary that tells what the archives gave: the
// descriptions taken, and the archives that had none or could not be read.
#pragma once

#include <optional>
#include <string>

#include "convert/archive_findings.h"

namespace kevra {

// For example "9120 descriptions taken from archives; 312 archives had none
// (the first: 4DOS4D.ZIP: no FILE_ID.DIZ or DESC.SDI), 2 could not be read
// (the first: BROKEN.ZIP: damaged)" (no "kevra: " prefix); none when the run
// read no archive descriptions (no /A, or no /F).
std::optional<std::string> ArchiveSummaryLine(const ArchiveFindings& findings);

}  // namespace kevra
