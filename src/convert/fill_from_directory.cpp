// Size and date completion from the "/F" directory.
#include "convert/fill_from_directory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "convert/text.h"

namespace kevra {
namespace {

// Fewer than 3 characters once trailing blanks go; leading blanks count.
bool IsShort(std::string_view field) {
  const std::size_t last = field.find_last_not_of(' ');
  return last == std::string_view::npos || last < 2;
}

// A blank or "-", then the digits of the absolute value.
std::string SignedDecimal(std::int32_t value) {
  const long long magnitude = std::llabs(static_cast<long long>(value));
  return (value < 0 ? "-" : " ") + std::to_string(magnitude);
}

// The last two characters of "0" followed by the digits of n.
std::string TwoDigits(std::int16_t n) {
  const std::string digits = "0" + std::to_string(std::abs(static_cast<int>(n)));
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

std::optional<SizeAndDate> LookUpInDirectory(DirectorySearch& search, std::string_view name_field,
                                             std::string_view directory_path) {
  // The name comes from the file list: with a separator in it the search
  // would reach beyond the directory, so it is treated as not found.
  const std::string name = TrimRight(name_field);
  if (name.find_first_of("\\/") != std::string::npos) return std::nullopt;
  const std::string search_text = Join(directory_path, name);
  // Read-only and hidden: normal, read-only, archive and hidden files are
  // found, system files and directories are not.
  const std::int16_t attribute_mask = 3;
  std::int16_t error_code = 0;
  search.FindFirst(search_text, attribute_mask, error_code);
  if (error_code != 0) return std::nullopt;

  std::int32_t size = 0;
  search.match().GetSize(size);
  std::int16_t month = 0;
  std::int16_t day = 0;
  std::int16_t year = 0;
  search.match().GetDate(month, day, year);
  return SizeAndDate{SignedDecimal(size), TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(year)};
}

}  // namespace kevra
