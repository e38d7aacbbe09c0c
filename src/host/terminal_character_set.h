// Whether the terminal shows UTF-8, as the locale's environment variables
// name it; the listing and everything written off a terminal never depend on it.
#pragma once

#include "host/env.h"

namespace kevra {

// True when the first of LC_ALL, LC_CTYPE and LANG that is set and not empty
// names "UTF-8" or "utf8", in any case. The variable's text is read, so a
// UTF-8 locale that is not installed still means a UTF-8 terminal.
bool TerminalTakesUtf8(Env& env);

}  // namespace kevra
