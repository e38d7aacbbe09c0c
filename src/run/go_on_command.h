// The line a full listing ends with: where the list goes on, and the command
// that converts the rest of it into a new listing.
#pragma once

#include <string>
#include <string_view>

#include "convert/run_progress.h"
#include "host/env.h"
#include "run/options.h"

namespace kevra {

// `word` as the shell reads it back: in single quotes when it holds a
// backslash, a blank or another character the shell treats specially.
std::string ShellWord(std::string_view word);

// The name for the listing that takes the rest of the list: `full_name` with
// the last character of its base (before the dot, at most eight characters)
// replaced by a digit from 2 to 9, the first that names no file; a base
// shorter than eight characters takes the digit behind it, and a digit that
// ends it already is the one replaced.
std::string NextListingName(Env& env, std::string_view full_name);

// The typed option text without its /O and /R words, and /R`line` behind it.
std::string OptionsGoingOn(std::string_view typed_option_text, int line);

// "the listing all.lst is full at 32767 records; the list goes on at line
// 24113 (entry 4DOS4D.ZIP): kevra all.bbs all2.lst /N1-12 ... /R24113",
// without the "kevra: " prefix. `listing` is the listing as the words name it.
std::string ListingFullLine(Env& env, const Options& options, const RunProgress& progress, std::string_view listing);

}  // namespace kevra
