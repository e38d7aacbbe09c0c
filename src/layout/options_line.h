// The options a run reads for a layout that was found, ready to paste.
#pragma once

#include <string>

#include "layout/find_layout.h"

namespace kevra {

// "/N1-12 /S14-8 /T23-8 /D32", then " /C#" when continuation lines are read
// from a column of their own and " /E" when entries without a description
// are listed by name.
std::string OptionsLine(const LayoutFinding& finding);

}  // namespace kevra
