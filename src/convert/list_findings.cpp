// Counting what the listing does not show, as the entry loop meets it.
#include "convert/list_findings.h"

#include <algorithm>

#include "convert/letters.h"

namespace kevra {

// Each recorder raises a running count and, while that count is still zero, notes where the first
// case stood. Those that take the place from lines_ name the right line only once the current line
// has been counted.
std::size_t FirstLetterOrDigitPastBlanks(const char* text, std::size_t at, std::size_t size) {
  for (; at < size; ++at) {
    if (IsLetterOrDigit(static_cast<unsigned char>(text[at]))) return at;
  }
  return size;
}

void ListFindings::TextLeftOfColumn(std::size_t text_column, std::int16_t column) {
  if (text_left_of_column_++ == 0) {
    first_text_left_line_ = lines_;
    continuation_column_ = column;
    leftmost_text_column_ = text_column;
  }
  // Taken over all counted lines, so columns 9 and then 4 leave 4 here while the line noted stays
  // the first one's.
  leftmost_text_column_ = std::min(leftmost_text_column_, text_column);
}

void ListFindings::CharactersDropped(std::size_t count) {
  // Tested before adding: a count of 0 leaves the total at 0, so the next call sets the line
  // again.
  if (dropped_characters_ == 0) first_dropped_line_ = lines_;
  dropped_characters_ += count;
}

void ListFindings::Utf8LineInCp437List(int line) {
  if (utf8_lines_in_cp437_list_++ == 0) first_utf8_line_ = line;
}

void ListFindings::FileNotInDirectory(std::string_view name, int line) {
  if (files_not_in_directory_++ == 0) first_not_in_directory_ = {std::string(name), line};
}

void ListFindings::EntryNotListed(std::string_view name, int line) {
  if (entries_not_listed_++ == 0) first_not_listed_ = {std::string(name), line};
}

}  // namespace kevra
