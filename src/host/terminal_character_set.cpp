// The terminal's character set from the locale's environment variables.
#include "host/terminal_character_set.h"

#include <algorithm>
#include <string>

namespace kevra {

// Lets the first non-empty variable decide alone: with LC_ALL=C the result is false even when LANG
// names UTF-8.
bool TerminalTakesUtf8(Env& env) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::string value;
    if (!env.Variable(name, &value) || value.empty()) continue;
    // Lowering A-Z first lets the two searches below cover any letter case, as in "en_US.Utf8".
    std::transform(value.begin(), value.end(), value.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return value.find("utf-8") != std::string::npos || value.find("utf8") != std::string::npos;
  }
  return false;
}

}  // namespace kevra
