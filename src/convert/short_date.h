// Dates written longer than the date column: a four-digit year, or a month
// by its English name, shortened so that the column shows the whole date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kevra {

// The shortened form of a trimmed date text, when it has one of the forms
// below; none for any other text.
// - day and month (one or two digits each, in either order) and a four-digit
//   year, joined by the same one of "-", "/" or ".": the century goes
//   (12/16/2010 gives 12/16/10, 5-2-1994 gives 5-2-94);
// - year, month and day as 2010-12-16: MM-DD-YY (12-16-10);
// - a day of one or two digits, a month's three-letter English name in any
//   case and a year of two or four digits, joined by the same one of "-",
//   "/", "." or a blank: MM-DD-YY (19-Jul-91 gives 07-19-91).
std::optional<std::string> ShortenedDate(std::string_view date);

}  // namespace kevra
