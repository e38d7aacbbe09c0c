// What each line of a list looks like, told without any columns: entry lines,
// their continuation lines, and the other lines between them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kevra {

enum class LineKind : std::uint8_t {
  kEntry,         // no blank in column 1, and a first word that looks like a file name
  kContinuation,  // two blanks or more in front, inside an entry
  // Inside an entry, and meant to continue it, but a run reads it as an entry
  // of its own: a "|" or "+" in column 1, or only one blank in front.
  kMarkInColumnOne,
  kOneBlank,
  kHeading,  // column headings: "Filename   Size   Date   Description"
  kBlank,    // empty, or blanks only
  kOther,    // a title, a rule, box drawing, indented text outside any entry
};

// The kind of every line, in order.
std::vector<LineKind> ClassifyLines(const std::vector<std::string>& lines);

// Whether a word looks like a file name: what the file-name test of /E
// accepts, at up to 13 characters, the width of the listing's name column.
bool LooksLikeFileName(std::string_view word);

// Whether a line starts with two blanks, which makes it a continuation line
// to a run.
inline bool StartsWithTwoBlanks(std::string_view line) { return line.size() >= 2 && line[0] == ' ' && line[1] == ' '; }

// The column where a continuation line's text starts, a mark in front of it
// ("|", "+", "!", ":" or a box-drawing bar, then a blank) passed over; 0 when
// the line holds no text.
int ContinuationTextColumn(std::string_view line);

}  // namespace kevra
