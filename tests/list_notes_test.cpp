// The lines before the summary, from what the entry loop counted: the count,
// the first place and the suggestion, in lines or in records.
#include "run/list_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/run_progress.h"
#include "support/memory_env.h"

namespace kevra::testing {
namespace {

// The column is the same in each case, 10, so a continuation's own letters and digits decide what
// is noted. `records` switches the wording from lines to records, and an empty `notes` means that
// nothing at all may be said.
struct ContinuationCase {
  const char* what;
  bool records;
  std::vector<std::string> continuations;  // each read from column 10, after one first line
  std::vector<std::string> notes;
};

TEST(ListNotes, ContinuationTextLeftOfTheColumn) {
  const std::vector<ContinuationCase> cases = {
      {"marks, blanks and text from the column on are not counted",
       false,
       {"  |      text", "  + ---  text", "         x", ""},
       {}},
      {"one line",
       false,
       {"  |      text", "  more   text"},
       {"1 continuation line holds text left of column 10, which is not taken (at line 3); /C3 takes it"}},
      {"the leftmost text of all counted lines is suggested, the first line is named",
       false,
       {"  |      text", "     7   text", "  a", "    b    text"},
       {"3 continuation lines hold text left of column 10, which is not taken (the first at line 3); /C3 takes it"}},
      {"in records",
       true,
       {"   |12345"},
       {"1 continuation line holds text left of column 10, which is not taken (at record 2); /C5 takes it"}},
  };
  for (const ContinuationCase& c : cases) {
    MemoryEnv host;
    RunProgress progress(host);
    ListFindings& findings = progress.findings();
    findings.set_reads_records(c.records);
    findings.LineRead(20);
    progress.EntryDone("FIRST.ZIP", 1, false);
    for (const std::string& line : c.continuations) {
      findings.LineRead(line.size());
      findings.ContinuationRead(line, 10);
    }
    EXPECT_EQ(ListNotes(progress, RunEnding::kNormal), c.notes) << c.what;
  }
}

TEST(ListNotes, Utf8LinesInACp437List) {
  MemoryEnv host;
  RunProgress progress(host);
  ListFindings& findings = progress.findings();
  progress.EntryDone("FIRST.ZIP", 1, false);
  for (int line = 1; line <= 4; ++line) {
    findings.LineRead(20);
    if (line >= 3) findings.Utf8LineInCp437List();
    if (line == 3) {
      EXPECT_EQ(ListNotes(progress, RunEnding::kNormal),
                std::vector<std::string>{
                    "warning: line 3 is UTF-8, but the list is read as CP437, as its first 64 KiB are not UTF-8 "
                    "beyond ASCII: its characters beyond ASCII show as CP437 codes; save the whole list as UTF-8 to "
                    "have them converted"});
    }
  }
  EXPECT_EQ(ListNotes(progress, RunEnding::kNormal).at(0),
            "warning: 2 lines are UTF-8 (the first at line 3), but the list is read as CP437, as its first 64 KiB "
            "are not UTF-8 beyond ASCII: their characters beyond ASCII show as CP437 codes; save the whole list as "
            "UTF-8 to have them converted");
}

}  // namespace
}  // namespace kevra::testing
