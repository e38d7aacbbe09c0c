// The account that --layout gives of a list below its options line: what the
// lines look like, where each field stands and how sure that is, what a run
// with the options would lose, and the records of the preview.
#pragma once

#include <string>
#include <vector>

#include "convert/run_progress.h"
#include "layout/find_layout.h"

namespace kevra {

// One line each, without line ends. `counted` is a whole conversion of the
// list with the printed options, `listing_full` whether it stopped at a full
// listing before the list's end.
std::vector<std::string> LayoutAccount(const LayoutFinding& finding, const RunProgress& counted, bool listing_full);

// The line that introduces the preview, and the preview's lines: each
// record's 76 characters.
std::string PreviewHeading(std::size_t records);
std::vector<std::string> PreviewLines(const std::vector<std::string>& records);

}  // namespace kevra
