// Counting what the listing does not show, as the entry loop meets it.
#include "convert/list_findings.h"

#include <algorithm>
#include <cstring>

#include "convert/letters.h"

namespace kevra {
namespace {

// Where the first letter or digit of `text` lies, `size` when it holds none.
// The part left of the column is blank on almost every line, so blanks are
// passed over eight at a time.
std::size_t FirstLetterOrDigit(const char* text, std::size_t size) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
  std::size_t at = 0;
  const auto blank_eight = [text](std::size_t from) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, text + from, sizeof eight);
    return eight == kEightBlanks;
  };
  while (at + 8 <= size && blank_eight(at)) at += 8;
  // Past the last whole eight, the last eight bytes, read where they overlap
  // the ones before, end the scan.
  if (at + 8 > size && size >= 8 && blank_eight(size - 8)) return size;
  for (; at < size; ++at) {
    if (IsLetterOrDigit(static_cast<unsigned char>(text[at]))) return at;
  }
  return size;
}

}  // namespace

void ListFindings::LineRead(std::size_t length) {
  ++lines_;
  longest_line_ = std::max(longest_line_, length);
}

void ListFindings::ContinuationRead(std::string_view line, std::int16_t column) {
  if (column <= 1) return;
  const std::size_t left = std::min(line.size(), static_cast<std::size_t>(column - 1));
  const std::size_t text = FirstLetterOrDigit(line.data(), left);
  if (text == left) return;
  const std::size_t text_column = text + 1;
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
