// Fuzzes the column finder from the bytes of a list to the options it
// prints: it must take any list, and the printed line, read as a command
// tail, must give back the layout it chose and pass the run's checks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "layout/find_layout.h"
#include "layout/list_lines.h"
#include "layout/options_line.h"
#include "run/option_warnings.h"
#include "run/options.h"
#include "run/typing_mistakes.h"
#include "run/usage_reasons.h"
#include "support/memory_env.h"

using kevra::fuzz::Require;

namespace {

// Puts the input in memory as a list, reads its lines, looks for a layout and sends the layout
// found through its printed options and back through the command tail parser. A list that can't be
// read ends the check early, and one without a layout ends it after its reason is checked. The
// counts are checked before the columns, which mean something only once a layout is found.
// IsColumn sets the range for a printed column: 1 to 99, as an option number has two characters.
bool IsColumn(std::int16_t value) { return value >= 1 && value <= 99; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kevra::testing::MemoryEnv env;
  env.AddFile("IN.BBS", std::string(reinterpret_cast<const char*>(data), size));
  const kevra::ListText text = kevra::ReadListLines(env, "IN.BBS");
  if (text.error != 0) return 0;
  const kevra::LayoutFinding found = kevra::FindLayout(text.lines);
  Require(found.lines == static_cast<int>(text.lines.size()), "every line read is counted");
  // The sum catches a line counted twice or not at all: 10 lines may be 6 entries, 2
  // continuations, 1 heading and 1 blank, but not 11 kinds in total.
  Require(found.entry_lines + found.continuation_lines + found.headings + found.blank_lines + found.other_lines ==
              found.lines,
          "each line is of one kind");
  if (!found.found) {
    Require(!found.failure.empty(), "a list without a layout is told why");
    return 0;
  }
  Require(found.entry_lines >= 3, "a layout rests on 3 entry lines at least");
  // Misfits are counted against the entry lines as well, so they share the bounds of the agreeing
  // counts.
  for (const int agreeing :
       {found.name.agreeing, found.size.agreeing, found.date.agreeing, found.description_agreeing, found.misfits}) {
    Require(agreeing >= 0 && agreeing <= found.entry_lines, "shares are of the entry lines");
  }

  const std::string line = kevra::OptionsLine(found);
  // The two names are needed in front so that the printed line is parsed as option text and not as
  // file names.
  const kevra::Options options = kevra::ParseCommandTail("IN.BBS OUT.LST " + line);
  const kevra::ColumnLayout& chosen = found.columns;
  const kevra::ColumnLayout& read = options.columns;
  Require(read.name_start == chosen.name_start && read.name_length == chosen.name_length &&
              read.size_start == chosen.size_start && read.size_length == chosen.size_length &&
              read.date_start == chosen.date_start && read.date_length == chosen.date_length &&
              read.description_column == chosen.description_column &&
              read.continuation_column == chosen.continuation_column,
          "the printed options read back as the columns chosen");
  Require(options.lists_entries_without_description == found.lists_bare_entries, "/E reads back as chosen");
  // The continuation column is left out of this loop because it may be 0, which stands for no /C;
  // it has its own check below.
  for (const std::int16_t value : {read.name_start, read.name_length, read.size_start, read.size_length,
                                   read.date_start, read.date_length, read.description_column}) {
    Require(IsColumn(value), "every number is a column a run can name");
  }
  Require(read.description_column >= 2, "the first line's piece starts in column 1 or later");
  Require(read.continuation_column == 0 || IsColumn(read.continuation_column), "/C names a column");
  const std::vector<std::string> reasons = kevra::UsageReasons(options);
  // One reason is the best result, not a fault: the closing line that points to --help is there
  // for any options, so a second entry would be a real objection.
  Require(reasons.size() == 1, "the options pass the run's checks");
  Require(kevra::TypingMistakes(options).empty(), "the options hold no typing mistake");
  Require(kevra::OptionWarnings(options.option_text, options.typed_option_text).empty(), "the options need no warning");
  // A record length of 0 means the list is read by lines. An /F, /O or /X in the printed line
  // would change more than the layout.
  Require(options.directory_path.empty() && !options.overwrite_allowed && options.input_record_length == 0,
          "the options name nothing but the columns and /E");
  return 0;
}
