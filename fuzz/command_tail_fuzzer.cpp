// Fuzzes the command tail: normalising, splitting, the "/F" path and the
// option scan must take any bytes and keep the shape of the Options record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/text.h"
#include "fuzz_check.h"
#include "run/go_on_command.h"
#include "run/option_warnings.h"
#include "run/options.h"
#include "run/typing_mistakes.h"
#include "run/usage_reasons.h"

using kevra::fuzz::Require;

namespace {

// Two characters give at most two digits and a sign takes one of them.
bool InNumberRange(std::int16_t value) { return value >= -9 && value <= 99; }

}  // namespace

// Parses the raw input as a command tail and holds the result against the same input normalised
// and put in upper case. It first checks how the tail splits into names and option text, then that
// each typed form matches its upper-case twin and each switch agrees with the option text, then
// the range of the numbers. Last, the parsed options go to the functions that build a follow-on
// command, warnings, typing mistakes and usage reasons, so those meet odd but parsed options as
// well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const kevra::Options options = kevra::ParseCommandTail(raw);
  const std::string tail = kevra::UpperCase(kevra::NormaliseTail(raw));

  Require(tail.find('\r') == std::string::npos && tail.find('\0') == std::string::npos,
          "the tail stops at a carriage return or zero byte");
  // Nothing may be lost, added or moved between the parts: "IN.BBS OUT.LST /N1-12 " has to fall
  // into "IN.BBS ", "OUT.LST " and "/N1-12 ".
  Require(options.input_name + options.output_name + options.option_text == tail,
          "the names and the option text make up the tail");
  // This holds for an empty input too, so the input name then still has its blank. The emptiness
  // test must come first, as back() needs a character.
  Require(!options.input_name.empty() && options.input_name.back() == ' ', "the input name ends with its blank");
  // The first blank being the last character means there is just one, so a name can't swallow the
  // word after it.
  Require(options.input_name.find(' ') == options.input_name.size() - 1, "the input name holds one blank");
  Require(options.output_name.empty() || options.output_name.find(' ') == options.output_name.size() - 1,
          "the output name is empty or ends with its only blank");
  Require(options.option_text.empty() || options.option_text.back() == ' ', "the option text ends with a blank");
  Require(kevra::UpperCase(options.typed_output_name) == options.output_name,
          "the typed output name is the output name as typed");
  Require(kevra::UpperCase(options.typed_input_name) == options.input_name,
          "the typed input name is the input name as typed");
  Require(kevra::UpperCase(options.typed_option_text) == options.option_text,
          "the typed option text is the option text as typed");
  Require(kevra::UpperCase(options.typed_directory_path) == options.directory_path,
          "the typed /F path is the /F path as typed");
  // Comparing two truth values checks both directions: no path without "/F", and no "/F" without a
  // path. A bare "/F" must therefore still give a path, which by the next check ends with a
  // backslash.
  Require(options.directory_path.empty() == (options.option_text.find("/F") == std::string::npos),
          "a directory path exactly when /F is given");
  Require(options.directory_path.empty() || options.directory_path.back() == '\\',
          "the directory path ends with a backslash");
  Require(options.directory_path.find(' ') == std::string::npos, "the directory path holds no blank");
  Require(options.overwrite_allowed == (options.option_text.find("/O") != std::string::npos),
          "overwrite exactly when /O is given");
  Require(options.lists_entries_without_description == (options.option_text.find("/E") != std::string::npos),
          "entries without a description listed exactly when /E is given");
  Require(options.takes_archive_descriptions == (options.option_text.find("/A") != std::string::npos),
          "descriptions taken from archives exactly when /A is given");
  Require(options.columns.ContinuationStart() >= 1 ||
              options.columns.ContinuationStart() == options.columns.description_column,
          "continuation lines start at /C when it is 1 or more, else at the description column");
  // These numbers are only bounded here, not required to be usable columns, so 0 or -5 passes.
  for (const std::int16_t value :
       {options.columns.name_start, options.columns.name_length, options.columns.size_start,
        options.columns.size_length, options.columns.date_start, options.columns.date_length,
        options.columns.description_column, options.columns.continuation_column, options.input_record_length}) {
    Require(InNumberRange(value), "an option number comes from two characters");
  }
  // Taking the substring from position 0 is valid even for an empty tail, so NumberOf also meets
  // texts of no or one character.
  Require(InNumberRange(kevra::NumberOf(raw.substr(0, 2))), "a number comes from two characters");
  // Nine digits fit an int, and so does the one added below to get the line to go on at.
  Require(options.first_line >= 0 && options.first_line <= 999999999, "/R reads at most nine digits");
  Require(options.first_line == 0 || options.option_text.find("/R") != std::string::npos,
          "a first line only when /R is given");
  // The command that goes on at a line /R can name reads back that line,
  // whatever the typed options held; past it, no command is given.
  const int go_on_line = std::min(options.first_line + 1, kevra::kMaxFirstLine);
  // With "/R5 " among the typed options the line to go on at is 6, and the command must read back
  // as 6 although the 5 may still stand before it. At the upper limit the line stays at
  // kMaxFirstLine.
  const std::string going_on = kevra::OptionsGoingOn(options.typed_option_text, go_on_line);
  // The two names in front take the places of input and output, so all of the built text is parsed
  // as options.
  Require(kevra::ParseCommandTail("in.bbs out.lst " + going_on).first_line == go_on_line,
          "the /R at the end of the command that goes on wins");
  for (const std::string& warning : kevra::OptionWarnings(options.option_text, options.typed_option_text)) {
    // A search backwards from position 0 can match only at the start, so this is a prefix test.
    Require(warning.rfind("warning: ", 0) == 0, "every option warning says it is one");
  }
  Require(kevra::UpperCase(options.typed_option_text) == options.option_text,
          "the typed option text is the option text as typed");
  Require(kevra::UpperCase(options.typed_directory_path) == options.directory_path,
          "the typed /F path is the /F path as typed");
  for (const std::string& mistake : kevra::TypingMistakes(options)) {
    Require(mistake.find(" is ") != std::string::npos, "every typing mistake names what it is");
  }
  const std::vector<std::string> reasons = kevra::UsageReasons(options);
  // The list is never empty, even for options with nothing wrong, so a caller can't take an empty
  // list as the sign of success.
  Require(!reasons.empty() && reasons.back() == "kevra --help lists the options", "the reasons end with --help");
  return 0;
}
