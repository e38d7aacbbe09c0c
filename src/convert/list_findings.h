// What the entry loop met in the list that the listing does not show, kept
// for the lines that come before the summary.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/character_set.h"
#include "convert/text.h"

namespace kevra {

// An entry of the list: its name field, trimmed, and the number of its first
// line (or record), counted from 1.
struct ListPlace {
  std::string name;
  int line = 0;
};

// Where the first letter or digit of `text` lies, `size` when it holds none.
// The part left of the column is blank on almost every line, so blanks are
// passed over sixteen at a time, the last sixteen read where they overlap
// the ones before; the first other byte is looked at one by one from there.
std::size_t FirstLetterOrDigitPastBlanks(const char* text, std::size_t at, std::size_t size);
inline std::size_t FirstLetterOrDigit(const char* text, std::size_t size) {
  const CharChunk blank = CharChunk{} + ' ';
  const auto all_blank = [&](std::size_t from) { return ChunkMask(LoadChunk(text + from) == blank) == 0xFFFFU; };
  if (size < kChunkSize) return FirstLetterOrDigitPastBlanks(text, 0, size);
  std::size_t at = 0;
  while (at + kChunkSize <= size && all_blank(at)) at += kChunkSize;
  if (at + kChunkSize > size && all_blank(size - kChunkSize)) return size;
  return FirstLetterOrDigitPastBlanks(text, at, size);
}

class ListFindings {
 public:
  // Line numbers count records when the list is read as records.
  void set_reads_records(bool reads_records) { reads_records_ = reads_records; }
  bool reads_records() const { return reads_records_; }

  // The character set the lines were read in.
  void set_character_set(CharacterSet set) { character_set_ = set; }
  CharacterSet character_set() const { return character_set_; }

  // Characters a UTF-8 line held that CP437 lacks, dropped from the current line.
  void CharactersDropped(std::size_t count);
  std::size_t dropped_characters() const { return dropped_characters_; }
  int first_dropped_line() const { return first_dropped_line_; }

  // The current line, read as CP437 beyond the head that told the character
  // set, is valid UTF-8 holding characters beyond ASCII.
  void Utf8LineInCp437List() { Utf8LineInCp437List(lines_); }
  // The same for the line numbered `line`, which the count of lines may not
  // have reached yet when lines are counted together.
  void Utf8LineInCp437List(int line);
  int utf8_lines_in_cp437_list() const { return utf8_lines_in_cp437_list_; }
  int first_utf8_line() const { return first_utf8_line_; }

  // A line or record before the first line of the run, counted only.
  void LinePassedOver() { ++lines_; }
  // The list ended before the run's first line `first_line`.
  void PastTheEnd(std::int32_t first_line) { past_the_end_ = first_line; }
  // The first line asked for, when the list ended before it; 0 otherwise.
  std::int32_t past_the_end() const { return past_the_end_; }

  // Every line or record read, with its length.
  // Inline, as it runs for every line.
  void LineRead(std::size_t length) {
    ++lines_;
    longest_line_ = std::max(longest_line_, length);
  }
  // `count` lines read, counted together, the longest of them `longest` long.
  void LinesRead(int count, std::size_t longest) {
    lines_ += count;
    longest_line_ = std::max(longest_line_, longest);
  }
  int lines() const { return lines_; }
  std::size_t longest_line() const { return longest_line_; }

  // A continuation line, the current one, read from `column`: counted when it
  // holds a letter or a digit left of that column.
  // Inline, as it runs for every continuation line.
  void ContinuationRead(std::string_view line, std::int16_t column) {
    if (column <= 1) return;
    const std::size_t left = std::min(line.size(), static_cast<std::size_t>(column - 1));
    const std::size_t text = FirstLetterOrDigit(line.data(), left);
    if (text != left) TextLeftOfColumn(text + 1, column);
  }
  int text_left_of_column() const { return text_left_of_column_; }
  int first_text_left_line() const { return first_text_left_line_; }
  std::int16_t continuation_column() const { return continuation_column_; }
  // The leftmost column that holds the first letter or digit of a counted line.
  std::size_t leftmost_text_column() const { return leftmost_text_column_; }

  // The description column, for the reason why no entry was converted.
  void set_description_column(std::int16_t column) { description_column_ = column; }
  std::int16_t description_column() const { return description_column_; }

  // An entry whose file was looked for in the "/F" directory and not found.
  void FileNotInDirectory(std::string_view name, int line);
  int files_not_in_directory() const { return files_not_in_directory_; }
  const ListPlace& first_not_in_directory() const { return first_not_in_directory_; }

  // An entry without a description that /E would have listed.
  void EntryNotListed(std::string_view name, int line);
  int entries_not_listed() const { return entries_not_listed_; }
  const ListPlace& first_not_listed() const { return first_not_listed_; }

 private:
  // Counts a continuation line whose first letter or digit stands at
  // `text_column`, left of `column`.
  void TextLeftOfColumn(std::size_t text_column, std::int16_t column);
  bool reads_records_ = false;
  CharacterSet character_set_ = CharacterSet::kCp437;
  std::size_t dropped_characters_ = 0;
  int first_dropped_line_ = 0;
  int utf8_lines_in_cp437_list_ = 0;
  int first_utf8_line_ = 0;
  int lines_ = 0;
  std::int32_t past_the_end_ = 0;
  std::size_t longest_line_ = 0;
  int text_left_of_column_ = 0;
  int first_text_left_line_ = 0;
  std::int16_t continuation_column_ = 0;
  std::size_t leftmost_text_column_ = 0;
  std::int16_t description_column_ = 0;
  int files_not_in_directory_ = 0;
  ListPlace first_not_in_directory_;
  int entries_not_listed_ = 0;
  ListPlace first_not_listed_;
};

}  // namespace kevra
