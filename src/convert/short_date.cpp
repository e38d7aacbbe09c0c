// Recognising the long date forms and writing them short.
#include "convert/short_date.h"

#include <array>

#include "convert/letters.h"

namespace kevra {
namespace {

// Three parts joined by two equal separators; each part is a run of digits,
// the middle one may be a run of letters.
struct DateParts {
  std::string_view first;
  std::string_view middle;
  std::string_view last;
  char separator = 0;
};

std::size_t RunEnd(std::string_view text, std::size_t at, bool (*kind)(unsigned char)) {
  while (at < text.size() && kind(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

std::optional<DateParts> Split(std::string_view date) {
  DateParts parts;
  const std::size_t first_end = RunEnd(date, 0, IsDigit);
  if (first_end == 0 || first_end + 1 >= date.size()) return std::nullopt;
  parts.first = date.substr(0, first_end);
  parts.separator = date[first_end];
  const std::size_t middle_start = first_end + 1;
  const bool letters = IsLetter(static_cast<unsigned char>(date[middle_start]));
  const std::size_t middle_end = RunEnd(date, middle_start, letters ? IsLetter : IsDigit);
  if (middle_end == middle_start || middle_end + 1 >= date.size() || date[middle_end] != parts.separator) {
    return std::nullopt;
  }
  parts.middle = date.substr(middle_start, middle_end - middle_start);
  const std::size_t last_start = middle_end + 1;
  if (RunEnd(date, last_start, IsDigit) != date.size()) return std::nullopt;
  parts.last = date.substr(last_start);
  return parts;
}

bool IsOneOrTwo(std::string_view digits) { return digits.size() == 1 || digits.size() == 2; }

std::string TwoDigits(std::string_view digits) {
  return digits.size() == 1 ? "0" + std::string(digits) : std::string(digits);
}

// The month's number, 1 to 12, for its three-letter English name in any case; 0 otherwise.
int MonthNumber(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  if (name.size() != 3) return 0;
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (std::size_t m = 0; m < kMonths.size(); ++m) {
    if (kMonths[m] == upper) return static_cast<int>(m) + 1;
  }
  return 0;
}

// Every form that is shortened holds a letter or four digits in a row; the
// usual date of a list, already short, holds neither and is passed at once.
bool MayBeLong(std::string_view date) {
  int digits = 0;
  for (const char c : date) {
    const auto code = static_cast<unsigned char>(c);
    if (IsLetter(code)) return true;
    digits = IsDigit(code) ? digits + 1 : 0;
    if (digits == 4) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> ShortenedDate(std::string_view date) {
  if (!MayBeLong(date)) return std::nullopt;
  const std::optional<DateParts> parts = Split(date);
  if (!parts) return std::nullopt;
  const std::string separator(1, parts->separator);
  const std::string_view year = parts->last;
  if (IsDigit(static_cast<unsigned char>(parts->middle[0]))) {
    if (IsOneOrTwo(parts->first) && IsOneOrTwo(parts->middle) && year.size() == 4 &&
        (separator == "-" || separator == "/" || separator == ".")) {
      return std::string(parts->first) + separator + std::string(parts->middle) + separator +
             std::string(year.substr(2));
    }
    if (parts->first.size() == 4 && parts->middle.size() == 2 && year.size() == 2 && separator == "-") {
      return std::string(parts->middle) + "-" + std::string(year) + "-" + std::string(parts->first.substr(2));
    }
    return std::nullopt;
  }
  const int month = MonthNumber(parts->middle);
  if (month == 0 || !IsOneOrTwo(parts->first) || (year.size() != 2 && year.size() != 4)) return std::nullopt;
  if (separator != "-" && separator != "/" && separator != "." && separator != " ") return std::nullopt;
  return TwoDigits(std::to_string(month)) + "-" + TwoDigits(parts->first) + "-" +
         std::string(year.substr(year.size() - 2));
}

}  // namespace kevra
