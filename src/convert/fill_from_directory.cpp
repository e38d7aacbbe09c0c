// Size and date completion from the "/F" directory.
#include "convert/fill_from_directory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "convert/text.h"
#include "host/dos_time.h"

namespace kevra {
namespace {

// Fewer than 3 characters once trailing blanks go; leading blanks count.
bool IsShort(std::string_view field) {
  const std::size_t last = field.find_last_not_of(' ');
  return last == std::string_view::npos || last < 2;
}

// The last two digits of n, with a leading zero.
std::string TwoDigits(int n) {
  const std::string digits = "0" + std::to_string(n);
  return digits.substr(digits.size() - 2);
}

}  // namespace

bool TakesFromDirectory(std::string_view size, std::string_view date, std::string_view directory_path) {
  return !directory_path.empty() && (IsShort(size) || IsShort(date));
}

SizeAndDate FillFromDirectory(DirectorySearch& search, std::string_view name_field, SizeAndDate given,
                              std::string_view directory_path) {
  if (!TakesFromDirectory(given.size, given.date, directory_path)) return given;
  std::optional<SizeAndDate> found = LookUpInDirectory(search, name_field, directory_path);
  return found ? *std::move(found) : given;
}

std::optional<DirectoryMatch> MatchInDirectory(DirectorySearch& search, std::string_view name_field,
                                               std::string_view directory_path) {
  // The name comes from the file list: with a separator in it the search
  // would reach beyond the directory, so it is treated as not found.
  const std::string name = TrimRight(name_field);
  if (name.find_first_of("\\/") != std::string::npos) return std::nullopt;
  const std::string search_text = Join(directory_path, name);
  // Normal, read-only and archive files are always found, and hidden ones
  // are admitted; system files and directories are not.
  constexpr std::uint8_t kAdmitted = attr::kHidden;
  const std::optional<DirectoryMatch> match = search.FirstMatch(search_text, kAdmitted);
  // A device that failed during the search leaves the fields as given, even
  // when a match was found besides.
  if (!match || search.last_result() != 0) return std::nullopt;
  return match;
}

std::optional<SizeAndDate> LookUpInDirectory(DirectorySearch& search, std::string_view name_field,
                                             std::string_view directory_path) {
  const std::optional<DirectoryMatch> match = MatchInDirectory(search, name_field, directory_path);
  if (!match) return std::nullopt;
  // The blank stands where the sign of a size would, which is never negative.
  const DosDate date = DecodeDosDate(match->modified.date);
  return SizeAndDate{" " + std::to_string(match->size),
                     TwoDigits(date.month) + "-" + TwoDigits(date.day) + "-" + TwoDigits(date.year)};
}

}  // namespace kevra
