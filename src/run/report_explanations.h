// The words behind a report line: what the error number means, what was being
// done and on which file, and the likely cause or cure.
#pragma once

#include <string>
#include <string_view>

#include "host/run_error.h"
#include "run/options.h"
#include "trap/activity.h"

namespace kevra {

// The error's name in the catalogue, in lower case ("path not found").
std::string_view ErrorMeaning(int error_number);

// The two files as the words name them: as spelled on disk once found there,
// as typed before; empty before the command line is read.
struct FileNames {
  std::string input;
  std::string listing;
};

// One line, without the "kevra: " prefix, for example
// "error 76 (path not found): creating the listing NoDir\out.lst: its directory
// does not exist". `options` is null before the command line is read.
std::string ExplainReport(int error_number, FailureCause cause, const Activity& activity, const Options* options,
                          const FileNames& names);

}  // namespace kevra
