// Command tail normalisation, splitting, the "/F" path and the option scan.
#include "run/options.h"

#include <cmath>

#include "convert/text.h"

namespace kevra {
namespace {

// 1-based position of `needle` in `text` at or after column `from`; 0 when absent.
std::size_t PositionOf(std::string_view text, std::string_view needle, std::size_t from = 1) {
  // A `from` past the end counts as absent, which lets the option scan ask for p + 1 after a slash
  // in the last column and simply end.
  if (from < 1 || from > text.size()) return 0;
  const std::size_t at = text.find(needle, from - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

// Two characters from 1-based column `at` (fewer near the end).
std::string_view TwoAt(std::string_view text, std::size_t at) {
  // Column 0, the "absent" answer of PositionOf, and columns past the end give an empty slice,
  // which NumberOf turns into 0.
  if (at < 1 || at > text.size()) return {};
  return text.substr(at - 1, 2);
}

// For "/N1-12" at p = 1 the start slice is "1-", where NumberOf stops at the dash and gives 1; the
// dash is in column 4, so the length slice is "12". One-digit and two-digit starts thus work
// alike.
void ReadPair(std::string_view text, std::size_t p, std::int16_t* start, std::int16_t* length) {
  *start = NumberOf(TwoAt(text, p + 2));
  const std::size_t dash = PositionOf(text, "-", p + 1);
  *length = NumberOf(TwoAt(text, dash == 0 ? 1 : dash + 1));
}

// The "/F" path found in `option_text`, taken from `shown`: the same text, or
// the same text as typed.
std::string DirectoryPathOf(std::string_view option_text, std::string_view shown) {
  const std::size_t a = PositionOf(option_text, "/F");
  if (a == 0) return {};
  const std::size_t b = PositionOf(option_text, " ", a);
  // Without a blank the path runs to the end; the column just past the text then stands in for the
  // blank.
  const std::size_t end = b == 0 ? option_text.size() + 1 : b;
  // `a` counts from 1, so a + 1 is the 0-based index just behind "/F". For "/FC:\FILES " a = 1 and
  // end = 11, which takes 8 characters, "C:\FILES".
  std::string path = TrimRight(shown.substr(a + 1, end - a - 2));
  // The empty test must come before `back()`. A bare "/F" therefore gives the path "\", not an
  // empty one, and so still counts as a directory given.
  if (path.empty() || path.back() != '\\') path.push_back('\\');
  return path;
}

}  // namespace

std::string CommandTailFromArguments(int argc, const char* const* argv) {
  std::string tail;
  // Counting starts at 1 because `argv[0]` is the program's own name; with no arguments the tail
  // is empty.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail.push_back(' ');
    tail.append(argv[i]);
  }
  return tail;
}

std::string NormaliseTail(std::string_view raw_tail) {
  std::size_t first = 0;
  while (first < raw_tail.size() && raw_tail[first] == ' ') ++first;
  std::size_t end = first;
  while (end < raw_tail.size() && raw_tail[end] != '\r' && raw_tail[end] != '\0') ++end;
  std::string tail(raw_tail.substr(first, end - first));
  // The blank ends the last piece, so ParseCommandTail finds one even in an empty tail, which
  // becomes " ".
  tail.push_back(' ');
  return tail;
}

std::int16_t NumberOf(std::string_view slice) {
  bool negative = false;
  bool signed_already = false;
  bool seen_point = false;
  bool seen_digit = false;
  double value = 0;
  double scale = 1;
  for (const char c : slice) {
    if (c == ' ') continue;
    // A sign counts only before the first digit or point, and only once; a second one falls
    // through to the `break`, as the dash in "1-" does.
    if ((c == '-' || c == '+') && !signed_already && !seen_digit && !seen_point) {
      negative = (c == '-');
      signed_already = true;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else if (c >= '0' && c <= '9') {
      seen_digit = true;
      if (seen_point) {
        // Each digit behind the point weighs a tenth of the one before: ".5" gives 0.5, which the
        // rounding below takes to the even 0.
        scale /= 10;
        value += (c - '0') * scale;
      } else {
        value = value * 10 + (c - '0');
      }
    } else {
      break;
    }
    signed_already = true;
  }
  const double rounded = std::nearbyint(negative ? -value : value);
  // Two characters spell at most 99 and at least -9, well inside 16 bits; a longer slice could
  // spell a value that this cast cannot hold.
  return static_cast<std::int16_t>(rounded);
}

std::int32_t FirstLineNumber(std::string_view text, std::size_t* digits) {
  std::int32_t value = 0;
  std::size_t count = 0;
  // Stopping at nine digits keeps the value at 999,999,999 or less, so the multiplication cannot
  // overflow 32 bits; further digits are left unread.
  while (count < text.size() && count < kMaxFirstLineDigits && text[count] >= '0' && text[count] <= '9') {
    value = value * 10 + (text[count] - '0');
    ++count;
  }
  if (digits != nullptr) *digits = count;
  return value;
}

Options ParseCommandTail(std::string_view raw_tail) {
  const std::string typed = NormaliseTail(raw_tail);
  // Positions found in the upper-case tail are used to cut the typed one as well, so the
  // upper-casing must keep every character in its place.
  const std::string tail = UpperCase(typed);
  Options options;

  const std::size_t first_blank = tail.find(' ');  // the appended blank guarantees one
  // For "a.txt out.lst /D32" the first blank is at 5, so the input name is "A.TXT "; `rest` is
  // "OUT.LST /D32 ", its blank at 7 gives an output length of 8, and "/D32 " is left as the option
  // text.
  options.input_name = tail.substr(0, first_blank + 1);
  const std::string_view rest = std::string_view(tail).substr(first_blank + 1);
  const std::size_t second_blank = rest.find(' ');
  // The tail ends with a blank, so `rest` lacks one only when it is empty: a single name was given
  // and the output name stays empty.
  const std::size_t output_length = second_blank == std::string_view::npos ? 0 : second_blank + 1;
  options.output_name = std::string(rest.substr(0, output_length));
  options.typed_input_name = typed.substr(0, first_blank + 1);
  options.typed_output_name = typed.substr(first_blank + 1, output_length);
  options.option_text = std::string(rest.substr(output_length));
  options.typed_option_text = typed.substr(first_blank + 1 + output_length);

  const std::string_view text = options.option_text;
  options.directory_path = DirectoryPathOf(text, text);
  options.typed_directory_path = DirectoryPathOf(text, options.typed_option_text);
  // These three switches are looked for anywhere in the option text, not just at the start of a
  // word, as the scan below does for the other codes.
  options.overwrite_allowed = PositionOf(text, "/O") != 0;
  options.lists_entries_without_description = PositionOf(text, "/E") != 0;
  options.takes_archive_descriptions = PositionOf(text, "/A") != 0;
  // Each slash is tried in turn, also one inside a word. A repeated code overwrites the earlier
  // value: "/D32 /D40" leaves 40.
  for (std::size_t p = PositionOf(text, "/"); p != 0; p = PositionOf(text, "/", p + 1)) {
    const std::string_view code = TwoAt(text, p);
    if (code == "/N") {
      ReadPair(text, p, &options.columns.name_start, &options.columns.name_length);
    } else if (code == "/S") {
      ReadPair(text, p, &options.columns.size_start, &options.columns.size_length);
    } else if (code == "/T") {
      ReadPair(text, p, &options.columns.date_start, &options.columns.date_length);
    } else if (code == "/D") {
      options.columns.description_column = NumberOf(TwoAt(text, p + 2));
    } else if (code == "/C") {
      options.columns.continuation_column = NumberOf(TwoAt(text, p + 2));
    } else if (code == "/X") {
      options.input_record_length = NumberOf(TwoAt(text, p + 2));
    } else if (code == "/R") {
      // The match proves that column p + 1 exists, so this `substr` starts at the end of the text
      // at the latest, which is allowed and reads as 0.
      options.first_line = FirstLineNumber(text.substr(p + 1));
    }
  }
  return options;
}

std::string_view FileNameOf(std::string_view piece) {
  // Just one blank is taken off, the one that ended the piece; a piece without it is returned
  // whole.
  if (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
  return piece;
}

}  // namespace kevra
