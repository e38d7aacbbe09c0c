// Completes an entry's short size or date from the file's directory entry.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "convert/entry_fields.h"
#include "dirsearch/directory_search.h"

namespace kevra {

// The size and date fields of an entry's header.
struct SizeAndDate {
  std::string size;
  std::string date;

  bool operator==(const SizeAndDate&) const = default;
};

// Whether an entry with this size and date looks them up in the directory:
// one of them is short (under 3 characters once trailing blanks are removed)
// and `directory_path` is not empty.
bool TakesFromDirectory(std::string_view size, std::string_view date, std::string_view directory_path);

// The size and date of the entry named `name_field`: when the given size or
// date is short (under 3 characters once trailing blanks are removed) and
// `directory_path` is not empty, the name is looked up in that directory with
// `search`, and a match gives both; otherwise they stay as given. Never
// reports anything.
SizeAndDate FillFromDirectory(DirectorySearch& search, std::string_view name_field, SizeAndDate given,
                              std::string_view directory_path);

// The file named `name_field` in `directory_path`, found as FillFromDirectory
// finds it; none when no such file is there. The match's views are valid
// until the search's next call.
std::optional<DirectoryMatch> MatchInDirectory(DirectorySearch& search, std::string_view name_field,
                                               std::string_view directory_path);

// The size and date of the file named `name_field` in `directory_path`, as
// FillFromDirectory takes them; none when no such file is found there.
std::optional<SizeAndDate> LookUpInDirectory(DirectorySearch& search, std::string_view name_field,
                                             std::string_view directory_path);

// The size and date a match gives a header, held in storage of their own: the
// size as LookUpInDirectory writes it, the date as the column its "MM-DD-YY"
// fills (DateField leaves that form as it is).
struct FoundFields {
  std::array<char, 12> size_text{};  // a blank and up to 10 digits
  std::size_t size_length = 0;
  DateColumn date{};

  std::string_view size() const { return {size_text.data(), size_length}; }
};

// LookUpInDirectory's answer as the header takes it, with nothing allocated.
std::optional<FoundFields> LookUpFields(DirectorySearch& search, std::string_view name_field,
                                        std::string_view directory_path);

}  // namespace kevra
