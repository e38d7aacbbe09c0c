// Likely typing mistakes on the command line: an option letter followed by a
// blank, a word that no option reads, and /A without /F. They change nothing
// in the run.
#pragma once

#include <string>
#include <vector>

#include "host/env.h"
#include "run/options.h"

namespace kevra {

// One line per mistake (without the "kevra: " prefix), in the order of the
// option text.
std::vector<std::string> TypingMistakes(const Options& options);

// What keeps the "/F" directory `path` from giving any file: a directory
// that does not exist or is a file, a drive that is not there, a path too
// long for a search to hold a name behind it. `typed` is the same path as the
// user typed it, for a directory that is not there.
std::vector<std::string> DirectoryMistakes(Env& env, std::string_view path, std::string_view typed);

}  // namespace kevra
