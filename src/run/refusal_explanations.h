// The words behind the two refusals of a file: an input list that is not
// found, and an output file that already exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/missing_file.h"

namespace kevra {

// Lines (without the "kevra: " prefix) behind "BAD input file name, not
// found": the name as looked up, where, why, and the quoting hint when a
// backslash put back would name a file.
std::vector<std::string> ExplainInputNotFound(std::string_view name, const MissingFile& missing);

// What the existing output file is.
enum class ExistingOutput {
  kListing,      // a listing, which /O would append to
  kNotAListing,  // a file that is not a listing of 78-byte records
  kUnreadable,   // a file that could not be read to tell
};

// The line behind "The indicated output file already exist, pick another!"
// for the output `name`, which may hold a wild card that found the file;
// `append_asked` when /O was given, so that the opening itself found the
// file not to be a listing.
std::string ExplainOutputExists(std::string_view name, ExistingOutput existing, bool append_asked);

}  // namespace kevra
