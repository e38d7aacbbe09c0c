// Recognising the words of an entry's first line.
#include "layout/field_words.h"

#include <algorithm>
#include <array>

#include "convert/letters.h"

namespace kevra {
namespace {

// Splits an entry's first line into words with their columns and consumes them from left to right
// behind the name. For dates, sizes, times and counters a helper tells how many words the field
// takes, 0 meaning no match; units and flags are single words that depend on a field before them.
// The first word that no wanted kind claims starts the description. Sizes, dates and times of
// several words also need single blanks between their words. Word texts are views into the line,
// which must outlive them. Columns count from 1, string positions from 0.
struct Word {
  int start = 0;  // columns from 1, the last one included
  int end = 0;
  std::string_view text;
};

// The words of `line` that start in the first kFieldColumns columns, and the
// one after them, which can only start a description.
std::vector<Word> LeadingWords(std::string_view line) {
  std::vector<Word> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at == line.size()) break;
    const std::size_t from = at;
    while (at < line.size() && line[at] != ' ') ++at;
    // The position just past the word equals its last column counted from 1: in "AB  12" the
    // second word has from 4 and at 6, giving columns 5 to 6.
    words.push_back({static_cast<int>(from) + 1, static_cast<int>(at), line.substr(from, at - from)});
    // The word past the limit is kept before stopping, so that the caller can still report where
    // the description starts.
    if (words.back().start > kFieldColumns) break;
  }
  return words;
}

// The empty case is refused explicitly because all_of is true for an empty range; "1--94" would
// otherwise have a numeric middle part.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c); });
}

// Two words with exactly one blank between them.
bool OneBlankApart(const Word& left, const Word& right) { return right.start == left.end + 2; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded, so `lower` must already be in lower case.
bool SameInAnyCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) { return Lower(a) == b; });
}

bool IsMonthName(std::string_view text) {
  static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
  return std::any_of(kMonths.begin(), kMonths.end(), [&](std::string_view m) { return SameInAnyCase(text, m); });
}

// Checks neither for digits nor for overflow; callers first establish that the text is one or two
// digits.
int ValueOf(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool IsYear(std::string_view text) { return AllDigits(text) && (text.size() == 2 || text.size() == 4); }
// The length is tested before the value is computed, which keeps a long run of digits out of
// ValueOf. Zero passes here; IsDateWord rules it out where it matters for telling day from month.
bool IsDayOrMonth(std::string_view text) { return AllDigits(text) && text.size() <= 2 && ValueOf(text) <= 31; }

// Three parts of `text` joined by the same separator, one of `separators`.
bool SplitThree(std::string_view text, std::string_view separators, std::array<std::string_view, 3>& parts) {
  // The first separator found fixes the one for the whole word: "1-5/94" fails for want of a
  // second "-", and "1-2-3-4" fails for having a third. Parts may come out empty, so callers must
  // check their contents.
  const std::size_t first = text.find_first_of(separators);
  if (first == std::string_view::npos) return false;
  const char separator = text[first];
  const std::size_t second = text.find(separator, first + 1);
  if (second == std::string_view::npos || text.find(separator, second + 1) != std::string_view::npos) return false;
  parts = {text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
  return true;
}

// A unit behind the size: "11258 Bytes", "120 KB".
bool IsUnitWord(std::string_view word) {
  static constexpr std::array<std::string_view, 6> kUnits = {"b", "byte", "bytes", "k", "kb", "mb"};
  return std::any_of(kUnits.begin(), kUnits.end(), [&](std::string_view unit) { return SameInAnyCase(word, unit); });
}

// A time of day: 6:34, 18:34:05, 6:34pm.
bool IsTimeWord(std::string_view word) {
  std::size_t at = 0;
  while (at < word.size() && IsDigit(word[at])) ++at;
  // The length test comes before word[at] is read and guarantees a colon and two more characters:
  // "6:34" has at 1 and size 4, which just fits.
  if (at < 1 || at > 2 || at + 3 > word.size() || word[at] != ':') return false;
  if (!AllDigits(word.substr(at + 1, 2))) return false;
  std::string_view rest = word.substr(at + 3);
  // Seconds are dropped so that the suffix test sees the same rest either way: "18:34:05" leaves
  // nothing, "6:34:05pm" leaves "pm".
  if (rest.size() >= 3 && rest[0] == ':' && AllDigits(rest.substr(1, 2))) rest.remove_prefix(3);
  return rest.empty() || SameInAnyCase(rest, "am") || SameInAnyCase(rest, "pm") || SameInAnyCase(rest, "a") ||
         SameInAnyCase(rest, "p");
}

// A flag in front of the description: one mark that is neither a letter nor
// a digit, and opens no bracket or quote.
bool IsFlagWord(std::string_view word) {
  if (word.size() != 1) return false;
  const auto c = static_cast<unsigned char>(word[0]);
  return c > ' ' && c < 127 && !IsLetterOrDigit(c) && c != '[' && c != '(' && c != '"' && c != '\'';
}

// How many words from `i` make a date; 0 when they make none.
std::size_t DateAt(const std::vector<Word>& words, std::size_t i) {
  if (IsDateWord(words[i].text)) return 1;
  // The bound on i + 2 must come first, since the later tests read both following words.
  if (i + 2 < words.size() && IsDayOrMonth(words[i].text) && IsMonthName(words[i + 1].text) &&
      IsYear(words[i + 2].text) && OneBlankApart(words[i], words[i + 1]) && OneBlankApart(words[i + 1], words[i + 2])) {
    return 3;
  }
  return 0;
}

// How many words from `i` make a size; a size grouped by blanks is one to
// three digits followed by groups of exactly three.
std::size_t SizeAt(const std::vector<Word>& words, std::size_t i) {
  // Grouping is tried before the single-word test, which would accept the "1" of "1 234 567" and
  // leave the rest to be read as something else.
  if (AllDigits(words[i].text) && words[i].text.size() <= 3) {
    std::size_t k = i + 1;
    // Comparing with the word just before k makes a double blank end the size: "1 234  567" takes
    // two words.
    while (k < words.size() && words[k].text.size() == 3 && AllDigits(words[k].text) &&
           OneBlankApart(words[k - 1], words[k])) {
      ++k;
    }
    if (k > i + 1) return k - i;
  }
  return IsSizeWord(words[i].text) ? 1 : 0;
}

std::size_t TimeAt(const std::vector<Word>& words, std::size_t i) {
  if (!IsTimeWord(words[i].text)) return 0;
  // Takes in a detached "PM" so that it is not left behind as the description's first word.
  if (i + 1 < words.size() && OneBlankApart(words[i], words[i + 1]) &&
      (SameInAnyCase(words[i + 1].text, "am") || SameInAnyCase(words[i + 1].text, "pm"))) {
    return 2;
  }
  return 1;
}

// A download counter: digits and blanks in square brackets, "[12]" or "[  7]".
std::size_t CounterAt(const std::vector<Word>& words, std::size_t i, std::string_view line) {
  // Counts both brackets, leaving at most six characters between them.
  constexpr std::size_t kWidest = 8;
  if (words[i].text.front() != '[') return 0;
  const auto open = static_cast<std::size_t>(words[i].start - 1);
  // Searches the line instead of the word, because blanks split "[  7]" into the words "[" and
  // "7]".
  const std::size_t close = line.find(']', open);
  if (close == std::string_view::npos || close - open + 1 > kWidest) return 0;
  const std::string_view inside = line.substr(open + 1, close - open - 1);
  if (inside.find_first_not_of(" 0123456789") != std::string_view::npos) return 0;
  // Rejects "[]" and brackets holding nothing but blanks.
  if (inside.find_first_not_of(' ') == std::string_view::npos) return 0;
  std::size_t k = i;
  while (k < words.size() && words[k].end <= static_cast<int>(close) + 1) ++k;
  // The bracket must close a word: "[12]abc" is no counter.
  return words[k - 1].end == static_cast<int>(close) + 1 ? k - i : 0;
}

}  // namespace

// The pointer refers into `fields`, so adding a field may invalidate it.
const FieldWord* FirstLineFields::Find(FieldKind kind) const {
  const auto found = std::find_if(fields.begin(), fields.end(), [&](const FieldWord& f) { return f.kind == kind; });
  return found == fields.end() ? nullptr : &*found;
}

bool IsSizeWord(std::string_view word) {
  if (word.empty() || !IsDigit(word[0])) return false;
  if (std::all_of(word.begin(), word.end(), [](char c) { return IsDigit(c) || c == ','; })) {
    // Digits and commas alone are settled here: "1,234" passes, while "12," and "1,,234" fail
    // without trying the other forms.
    return word.back() != ',' && word.find(",,") == std::string_view::npos;
  }
  // Grouped in thousands by dots or apostrophes.
  const std::size_t lead = std::min(word.find_first_of(".'"), word.size());
  // Each group is a separator and three digits, hence the multiple of four: "1.234.567" has lead 1
  // and eight characters after it. "1.2MB" also has a fitting length, but "2MB" is not three
  // digits, so it falls through to the unit test.
  if (lead >= 1 && lead <= 3 && lead < word.size() && (word.size() - lead) % 4 == 0) {
    bool grouped = true;
    for (std::size_t at = lead; at < word.size() && grouped; at += 4) {
      grouped = word[at] == word[lead] && AllDigits(word.substr(at + 1, 3));
    }
    if (grouped) return true;
  }
  // A figure with a unit letter: 120K, 1.2M, 12MB.
  std::size_t at = 0;
  while (at < word.size() && IsDigit(word[at])) ++at;
  if (at < word.size() && word[at] == '.') {
    const std::size_t fraction = ++at;
    while (at < word.size() && IsDigit(word[at])) ++at;
    // A point needs a digit behind it, so "1.K" is no size.
    if (at == fraction) return false;
  }
  std::string_view unit = word.substr(at);
  // Reduces "MB" to "M" for the one-letter test below. A figure without any unit, such as "1.5",
  // leaves an empty rest and fails.
  if (unit.size() == 2 && (unit[1] == 'B' || unit[1] == 'b')) unit.remove_suffix(1);
  return unit.size() == 1 && std::string_view("KkMmGgTt").find(unit[0]) != std::string_view::npos;
}

bool IsDateWord(std::string_view word) {
  std::array<std::string_view, 3> parts;
  if (!SplitThree(word, "-/.", parts)) return false;
  const auto& [first, middle, last] = parts;
  if (IsDayOrMonth(first) && IsDayOrMonth(middle) && IsYear(last)) {
    // Day and month may stand in either order, so one of them must be at most 12: 16.12.2010
    // passes and 16.13.2010 does not.
    return ValueOf(first) >= 1 && ValueOf(middle) >= 1 && (ValueOf(first) <= 12 || ValueOf(middle) <= 12);
  }
  // With four characters in `first`, word[4] is the separator itself; the year-first form accepts
  // just "-".
  if (first.size() == 4 && AllDigits(first) && word[4] == '-' && middle.size() == 2 && last.size() == 2) {
    return IsDayOrMonth(middle) && ValueOf(middle) >= 1 && ValueOf(middle) <= 12 && IsDayOrMonth(last);
  }
  return IsDayOrMonth(first) && IsMonthName(middle) && IsYear(last);
}

FirstLineFields ReadFirstLineFields(std::string_view line, FieldKinds kinds) {
  FirstLineFields read;
  const std::size_t last = line.find_last_not_of(' ');
  // The 0-based position plus one gives the column; a blank line yields 0.
  read.line_end = last == std::string_view::npos ? 0 : static_cast<int>(last) + 1;
  const std::vector<Word> words = LeadingWords(line);
  if (words.empty()) return read;
  read.name_end = words[0].end;
  std::size_t i = 1;
  while (i < words.size() && words[i].start <= kFieldColumns) {
    // Also true for a kind the caller did not ask for, so one test skips both the found and the
    // unwanted kinds.
    const auto have = [&](FieldKind kind) { return read.Find(kind) != nullptr || !kinds.Has(kind); };
    std::size_t taken = 0;
    FieldKind kind = FieldKind::kSize;
    // Dates go before sizes because the "9" of "9 Jun 88" would pass as a size by itself.
    if (!have(FieldKind::kDate) && (taken = DateAt(words, i)) > 0) {
      kind = FieldKind::kDate;
    } else if (!have(FieldKind::kSize) && (taken = SizeAt(words, i)) > 0) {
      // A unit counts only directly behind the size, so this test looks at the last field taken.
      kind = FieldKind::kSize;
    } else if (!have(FieldKind::kUnit) && !read.fields.empty() && read.fields.back().kind == FieldKind::kSize &&
               IsUnitWord(words[i].text)) {
      taken = 1;
      kind = FieldKind::kUnit;
    } else if (!have(FieldKind::kTime) && (taken = TimeAt(words, i)) > 0) {
      kind = FieldKind::kTime;
    } else if (!have(FieldKind::kCounter) && (taken = CounterAt(words, i, line)) > 0) {
      // A flag needs some field before it; a lone "-" right after the name starts the description
      // instead.
      kind = FieldKind::kCounter;
    } else if (!have(FieldKind::kFlag) && !read.fields.empty() && IsFlagWord(words[i].text)) {
      taken = 1;
      kind = FieldKind::kFlag;
    }
    if (taken == 0) break;
    read.fields.push_back({kind, words[i].start, words[i + taken - 1].end});
    // Skipping the whole field keeps its later words from being read again and leaves `fields` in
    // column order.
    i += taken;
  }
  // Covers both ways out of the loop, an unclaimed word and one beyond kFieldColumns. When the
  // fields use up the line, the start stays 0.
  if (i < words.size()) read.description_start = words[i].start;
  return read;
}

}  // namespace kevra
