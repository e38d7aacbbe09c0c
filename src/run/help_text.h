// --help, -h and --version: answered on standard output, with LF line ends,
// when one of them is the one and only argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/env.h"

namespace kevra {

// The text an argument asks for: for --help and -h, a usage line of its own
// (the console's keeps the program's wording), one line per option, what the
// stop signals do and the pointer to the manual; the name and version for
// --version.
std::optional<std::string> InformationText(std::string_view argument);

// When the arguments are exactly one of those requests, writes its text and
// returns the exit code (0, or 1 when standard output cannot take it);
// otherwise returns nothing and writes nothing.
std::optional<int> AnswerInformationRequest(Env& env, int argc, const char* const* argv);

}  // namespace kevra
