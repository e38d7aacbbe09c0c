// Completes an entry's short size or date from the file's directory entry.
#pragma once

#include <string>
#include <string_view>

#include "dirsearch/directory_search.h"

namespace kevra {

// When the size or the date field is short (under 3 characters once trailing
// blanks are removed) and `directory_path` is not empty, looks the name up in
// that directory with `search` and, on a match, replaces both fields. Never
// reports anything.
void FillFromDirectory(DirectorySearch& search, std::string_view name_field, std::string& size_field,
                       std::string& date_field, std::string_view directory_path);

}  // namespace kevra
