// Text primitives of the listing: 8-bit strings of at most kMaxTextLength
// characters, columns counted from 1, blanks-only trimming and A-Z-only case
// changes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/text_limit.h"

namespace kevra {

// The n characters from column `start`: fewer when the text ends sooner, none
// beyond its end. Error 5 for a start below 1 or a negative count.
std::string Cut(std::string_view text, int start, int count);
// Everything from column `start` to the end; error 5 for a start below 1.
std::string CutToEnd(std::string_view text, int start);
// Removes blanks (code 32 only) at both ends.
std::string Trim(std::string_view text);
// Removes trailing blanks only.
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);
// a + b; error 5 when the result would be longer than kMaxTextLength.
std::string Join(std::string_view a, std::string_view b);
// Appends the rest of `line` from column `start`, trimmed, and one blank to
// `text` in place, so a growing text is not copied for each piece; a blank
// goes first when `text` holds something and does not end with one, so no two
// words are glued together. Error 5, with `text` unchanged, for a start below
// 1 or a result longer than kMaxTextLength.
void AppendPiece(std::string& text, std::string_view line, int start);

}  // namespace kevra
