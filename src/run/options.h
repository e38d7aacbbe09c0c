// The parsed command line and the parsing of the command tail into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/column_layout.h"

namespace kevra {

// The names and the option text are read upper-cased; the typed slices of the
// tail keep the user's spelling for what the program says about them.
struct Options {
  std::string input_name;        // with its terminating blank, upper case
  std::string output_name;       // with its terminating blank, upper case
  std::string typed_input_name;  // the same slices of the tail as the user typed them
  std::string typed_output_name;
  std::string option_text;  // the rest of the tail, upper case
  std::string typed_option_text;
  std::string directory_path;            // from "/F"; when set it ends with "\"
  std::string typed_directory_path;      // the same as typed
  ColumnLayout columns;                  // from "/N", "/S", "/T", "/D" and "/C"
  std::int16_t input_record_length = 0;  // 0 or less: the input is read as lines
  bool overwrite_allowed = false;
  bool lists_entries_without_description = false;  // from "/E"
  bool takes_archive_descriptions = false;         // from "/A"
  // From "/R": the line of the list (the record, read as records) that the
  // run begins at; below 1 it begins at the first.
  std::int32_t first_line = 0;
};

// "/R" reads all the digits behind it, up to this many: lists run to tens of
// thousands of lines, past what two characters can spell.
inline constexpr std::size_t kMaxFirstLineDigits = 9;
// The last line "/R" can name.
inline constexpr std::int32_t kMaxFirstLine = 999'999'999;

// The number the digits at the start of `text` spell, at most
// kMaxFirstLineDigits of them; how many were read goes to `digits`.
std::int32_t FirstLineNumber(std::string_view text, std::size_t* digits = nullptr);

// The command tail the way the program receives it: the arguments joined with
// one blank between them.
std::string CommandTailFromArguments(int argc, const char* const* argv);

// Leading blanks dropped, cut at the first carriage return or zero byte, one
// blank appended; the case is left as typed.
std::string NormaliseTail(std::string_view raw_tail);

// The value a two-character slice spells: blanks passed over, an optional
// sign, digits with at most one decimal point, rounded half to even; 0 when
// no digit is there.
std::int16_t NumberOf(std::string_view slice);

// Splits the tail into the names and the option text and scans the options.
Options ParseCommandTail(std::string_view raw_tail);

// The file name a name piece stands for: the piece without its terminating blank.
std::string_view FileNameOf(std::string_view piece);

}  // namespace kevra
