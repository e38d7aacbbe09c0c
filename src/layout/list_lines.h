// The lines of a file list, read whole as a run reads them (line mode: CR,
// LF or CR LF, zero bytes dropped, the end at a Ctrl-Z; a UTF-8 list
// converted to CP437 line by line), for the column finder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/env.h"

namespace kevra {

struct ListText {
  std::vector<std::string> lines;
  bool utf8 = false;  // the list was read as UTF-8
  // 0, or the error number of the read that failed after `lines`: 62 for a
  // list that holds no line, 5 for a line longer than the text limit.
  int error = 0;
};

// Opens the list `name` (a DOS-form name, as a run opens it), tells its
// character set from its head as a run does, and reads its lines. Throws
// RunError when it cannot be opened.
ListText ReadListLines(Env& env, std::string_view name);

}  // namespace kevra
