// Counting what the listing does not show, as the entry loop meets it.
#include "convert/list_findings.h"

#include <algorithm>

#include "convert/letters.h"

namespace kevra {

void ListFindings::LineRead(std::size_t length) {
  ++lines_;
  longest_line_ = std::max(longest_line_, length);
}

void ListFindings::ContinuationRead(std::string_view line, std::int16_t column) {
  if (column <= 1) return;
  const std::string_view left = line.substr(0, std::min(line.size(), static_cast<std::size_t>(column - 1)));
  const auto text = std::find_if(left.begin(), left.end(), [](char c) { return IsLetterOrDigit(c); });
  if (text == left.end()) return;
  const auto text_column = static_cast<std::size_t>(text - left.begin()) + 1;
  if (text_left_of_column_++ == 0) {
    first_text_left_line_ = lines_;
    continuation_column_ = column;
    leftmost_text_column_ = text_column;
  }
  leftmost_text_column_ = std::min(leftmost_text_column_, text_column);
}

void ListFindings::CharactersDropped(std::size_t count) {
  if (dropped_characters_ == 0) first_dropped_line_ = lines_;
  dropped_characters_ += count;
}

void ListFindings::Utf8LineInCp437List() {
  if (utf8_lines_in_cp437_list_++ == 0) first_utf8_line_ = lines_;
}

void ListFindings::FileNotInDirectory(std::string_view name, int line) {
  if (files_not_in_directory_++ == 0) first_not_in_directory_ = {std::string(name), line};
}

void ListFindings::EntryNotListed(std::string_view name, int line) {
  if (entries_not_listed_++ == 0) first_not_listed_ = {std::string(name), line};
}

}  // namespace kevra
