// Telling entry lines, continuation lines and other lines apart.
#include "layout/line_kinds.h"

#include <algorithm>
#include <array>

#include "convert/bare_entry.h"
#include "convert/letters.h"
#include "host/dos_path.h"
#include "layout/field_words.h"

namespace kevra {
namespace {

constexpr std::size_t kNameColumnWidth = 13;
constexpr unsigned char kBoxBar = 179;        // CP437's single vertical bar
constexpr unsigned char kBoxDoubleBar = 186;  // and its double one

bool IsMark(char c) {
  const auto code = static_cast<unsigned char>(c);
  return c == '|' || c == '+' || c == '!' || c == ':' || code == kBoxBar || code == kBoxDoubleBar;
}

std::string_view FirstWord(std::string_view line) { return line.substr(0, std::min(line.find(' '), line.size())); }

// A name with an extension of one to three characters: "GAME.ZIP", "README.1ST".
bool HasExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0 && name.size() - dot - 1 >= 1 && name.size() - dot - 1 <= 3;
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// Words of column headings, in small letters.
bool IsHeadingWord(std::string_view word) {
  static constexpr std::array<std::string_view, 20> kHeadingWords = {
      "file",  "files",       "filename", "filenames", "name", "names", "size", "bytes", "date",   "time",
      "descr", "description", "desc",     "dl",        "dls",  "count", "area", "ext",   "length", "downloads"};
  return std::find(kHeadingWords.begin(), kHeadingWords.end(), word) != kHeadingWords.end();
}

// Column headings hold no digit, and their words are mostly heading words,
// the first one among them: "Filename   Size   Date   Description".
bool IsHeading(std::string_view line) {
  if (std::any_of(line.begin(), line.end(), [](char c) { return IsDigit(c); })) return false;
  int words = 0;
  int heading_words = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    std::string letters;
    for (std::size_t k = at; k < end; ++k) {
      const char c = line[k];
      if (IsLetter(c)) letters.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    if (end > at) {
      const bool heading = IsHeadingWord(letters);
      if (words++ == 0 && !heading) return false;
      if (heading) ++heading_words;
    }
    at = end + 1;
  }
  return heading_words >= 2 && heading_words * 2 >= words;
}

// An entry line starts with a name that looks like a file's and stands as
// one: with an extension, followed by two blanks (a name column), or
// followed by a size or a date.
bool IsEntryLine(std::string_view line) {
  if (line.empty() || line[0] == ' ') return false;
  const std::string_view name = FirstWord(line);
  if (!LooksLikeFileName(name)) return false;
  if (HasExtension(name)) return true;
  const std::string_view rest = line.substr(name.size());
  if (rest.size() >= 2 && rest[0] == ' ' && rest[1] == ' ') return true;
  if (rest.size() < 2 || rest[0] != ' ') return false;
  const std::string_view next = FirstWord(rest.substr(1));
  return IsSizeWord(next) || IsDateWord(next);
}

}  // namespace

bool LooksLikeFileName(std::string_view word) {
  if (word.size() < kNameColumnWidth) return IsFileName(word);
  if (word.size() > kNameColumnWidth) return false;
  const std::string_view last = word.substr(kNameColumnWidth - 1);
  return IsFileName(word.substr(0, kNameColumnWidth - 1)) && last.find_first_of(" :/\\") == std::string_view::npos &&
         IsValidFileName(last, NameUse::kOpen);
}

int ContinuationTextColumn(std::string_view line) {
  std::size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  if (IsMark(line[at]) && (at + 1 == line.size() || line[at + 1] == ' ')) {
    at = line.find_first_not_of(' ', at + 1);
    if (at == std::string_view::npos) return 0;
  }
  return static_cast<int>(at) + 1;
}

std::vector<LineKind> ClassifyLines(const std::vector<std::string>& lines) {
  std::vector<LineKind> kinds;
  kinds.reserve(lines.size());
  bool inside_entry = false;
  for (const std::string& line : lines) {
    LineKind kind = LineKind::kOther;
    if (IsBlankLine(line)) {
      kind = LineKind::kBlank;
    } else if (StartsWithTwoBlanks(line)) {
      kind = inside_entry ? LineKind::kContinuation : LineKind::kOther;
    } else if (line[0] == ' ') {
      kind = inside_entry ? LineKind::kOneBlank : LineKind::kOther;
    } else if (inside_entry && (line[0] == '|' || line[0] == '+')) {
      kind = LineKind::kMarkInColumnOne;
    } else if (IsEntryLine(line)) {
      kind = IsHeading(line) ? LineKind::kHeading : LineKind::kEntry;
    }
    inside_entry = kind == LineKind::kEntry ||
                   (inside_entry && (kind == LineKind::kContinuation || kind == LineKind::kMarkInColumnOne ||
                                     kind == LineKind::kOneBlank));
    kinds.push_back(kind);
  }
  return kinds;
}

}  // namespace kevra
