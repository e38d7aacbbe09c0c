// kevra --layout on small lists of many layouts: the options line it prints
// first, and its preview, which must be the first records of a real run with
// those options; and the lists it finds no layout in or cannot read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_kevra.h"
#include "support/temp_dir.h"
#include "support/terminal_run.h"

namespace kevra::testing {
namespace {

// The suite passes the list directory in as the macro KEVRA_TEST_LISTS. ExpectLayout asserts that
// the text it gets is not empty, so a fixture without content fails under its own name.
std::string Fixture(const std::string& name) {
  return ReadFileBytes(std::string(KEVRA_TEST_LISTS) + "/layouts/" + name);
}

// Empty text gives no parts, and a separator at the very end adds no empty last part: "a\nb\n"
// splits into "a" and "b". The tests count preview lines back from the end and depend on this. Two
// separators in a row do give an empty part between them.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  return parts;
}

std::vector<std::string> FileNames(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order, so the names are sorted to make comparing them with a
  // fixed list repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

struct LayoutCase {
  const char* what;
  const char* fixture;  // under tests/lists/layouts
  const char* options;  // the line --layout must print first
};

// --layout prints `options` first, with LF line ends, writes no file, and
// ends with the first records (up to three) that a run with those options
// writes, as lines of 76 characters.
void ExpectLayout(const LayoutCase& c) {
  // A new directory for each case, so that the check of its file names sees nothing an earlier
  // case left behind.
  TempDir dir;
  const std::string list = Fixture(c.fixture);
  // An ASSERT in this helper leaves only the helper, so the loop in the test still goes on to the
  // next layout.
  ASSERT_FALSE(list.empty()) << c.fixture;
  dir.Write("in.bbs", list);
  const RunResult found = RunKevra(dir.path(), {"--layout", "in.bbs"});
  EXPECT_EQ(found.exit_code, 0) << c.what;
  EXPECT_EQ(found.errors, "") << c.what;
  // This has to stand before the second run below, which puts out.lst into the same directory.
  EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"in.bbs"}) << c.what << ": --layout writes no file";
  ASSERT_FALSE(found.console.empty()) << c.what;
  EXPECT_EQ(found.console.back(), '\n') << c.what;
  EXPECT_EQ(found.console.find('\r'), std::string::npos) << c.what << ": LF line ends only";
  const std::vector<std::string> lines = Split(found.console, '\n');
  ASSERT_FALSE(lines.empty()) << c.what;
  EXPECT_EQ(lines.front(), c.options) << c.what;

  // The run gets the line as printed, not c.options, so the preview is compared with what those
  // very words produce. "/N1-12 /S14-8 /T23-8 /D32" becomes four arguments behind the two file
  // names.
  std::vector<std::string> arguments = {"in.bbs", "out.lst"};
  for (const std::string& option : Split(lines.front(), ' ')) arguments.push_back(option);
  const RunResult run = RunKevra(dir.path(), arguments);
  ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.errors;
  const std::string listing = dir.Read("out.lst");
  // A record is 76 characters and a two-byte line end, 78 in all. A listing of 156 bytes gives two
  // records to compare; one of 390 bytes holds five, of which three are compared.
  const std::size_t shown = std::min<std::size_t>(3, listing.size() / 78);
  ASSERT_GT(shown, 0U) << c.what;
  // Strictly more lines than records: the options line must be there besides the preview, and the
  // index below cannot wrap below zero.
  ASSERT_GT(lines.size(), shown) << c.what;
  for (std::size_t k = 0; k < shown; ++k) {
    // Counted from the end, so whatever stands between the options line and the preview does not
    // matter. With 8 lines and 3 records, k = 1 compares lines[6] with the 76 bytes from offset
    // 78.
    EXPECT_EQ(lines[lines.size() - shown + k], listing.substr(k * 78, 76)) << c.what << ": preview line " << k + 1;
  }
}

TEST(LayoutFinder, FindsTheColumnsOfEachLayoutAndPreviewsARealRun) {
  // /N, /S and /T give a first column and a width, so /S14-8 covers columns 14 to 21; /D gives the
  // description's first column. A list without sizes or dates still gets that option, one column
  // wide on a blank, as in /S13-1. /C appears only where continuations start in a column other
  // than the description's.
  const LayoutCase cases[] = {
      {"names in 1-12, sizes with commas, MM-DD-YY after the size, continuations at the description", "standard.bbs",
       "/N1-12 /S14-8 /T23-8 /D32"},
      {"the same list with CR line ends and a Ctrl-Z, behind which nothing is read", "standard_cr.bbs",
       "/N1-12 /S14-8 /T23-8 /D32"},
      {"names in 1-13, sizes without separators, M/D/YY, continuations in a column of their own", "long_names.bbs",
       "/N1-13 /S15-8 /T24-8 /D33 /C20"},
      {"sizes grouped by dots, DD-Mon-YY, continuations indented by two blanks", "dotted.bbs",
       "/N1-12 /S14-9 /T24-9 /D34 /C3"},
      {"sizes grouped by blanks, D Mon YY, continuations marked with |", "blank_groups.bbs",
       "/N1-11 /S12-9 /T22-9 /D32"},
      {"a four-digit year before the size, a download counter, continuations marked with +", "date_first.bbs",
       "/N1-12 /S25-11 /T14-10 /D43"},
      {"no size, and a flag between the date and the description", "no_size.bbs", "/N1-12 /S13-1 /T14-8 /D25"},
      {"no date; box drawing, a title, rules, column headings and blank lines between the entries", "no_date.bbs",
       "/N1-12 /S14-9 /T13-1 /D24"},
      {"entries without a description that are files", "bare_entries.bbs", "/N1-12 /S14-8 /T23-8 /D32 /E"},
      {"marks in column 1, which a run reads as entries", "column_one_marks.bbs", "/N1-12 /S14-8 /T23-8 /D32"},
      {"two areas in two layouts: the layout of most entry lines", "two_layouts.bbs", "/N1-12 /S14-9 /T23-8 /D32"},
      {"a UTF-8 list: its columns count characters, as an editor shows them, not bytes", "utf8.bbs",
       "/N1-12 /S14-8 /T23-8 /D32"},
  };
  for (const LayoutCase& c : cases) ExpectLayout(c);
}

// In these cases exit code 1 means the list was read but gave no layout, and 2 means the list
// could not be used or the command line was wrong.
struct RefusedCase {
  const char* what;
  std::vector<std::string> arguments;
  int exit_code;
  std::string reason;  // standard error's one line, without "kevra: " and the newline
};

// Standard output stays empty, and standard error says why in one line.
void ExpectRefused(const TempDir& dir, const RefusedCase& c) {
  const RunResult result = RunKevra(dir.path(), c.arguments);
  EXPECT_EQ(result.exit_code, c.exit_code) << c.what;
  EXPECT_EQ(result.console, "") << c.what;
  EXPECT_EQ(result.errors, "kevra: " + c.reason + "\n") << c.what;
}

TEST(LayoutFinder, ListsWithoutALayoutAndListsThatCannotBeReadPrintNothing) {
  TempDir dir;
  // Two entries only, and a size that ends in column 99 with the date behind it.
  dir.Write("two.bbs", "GAME.ZIP 123,456 03-15-94 A game\r\nTOOL.ZIP 512 12-31-99 A tool\r\n");
  std::string far;
  // The name is padded to 93 characters, so "12,345" fills columns 94 to 99 and the date starts in
  // 101. Three entries are needed, or the list would be refused for having too few before its
  // columns mattered.
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) {
    far += std::string(name) + std::string(93 - std::string(name).size(), ' ') + "12,345 03-15-94 far right\r\n";
  }
  dir.Write("far.bbs", far);
  dir.Write("empty.bbs", "");
  dir.Write("ctrlz.bbs",
            "\x1a"
            "GAME.ZIP 123,456 03-15-94 after the end\r\n");
  // One character over the limit of 32767. The good entries in front do not save the list, and
  // they make the long line number 6, as the expected message says.
  dir.Write("long.bbs", Fixture("standard.bbs") + std::string(32768, 'x') + "\r\n");
  std::filesystem::create_directory(dir.path() / "area.bbs");
  const std::string usage = "--layout takes one list and no other word, as in: kevra --layout files.bbs";
  const RefusedCase cases[] = {
      {"fewer than 3 lines look like entries",
       {"--layout", "two.bbs"},
       1,
       "no layout found in two.bbs: 2 lines look like an entry (a file name in column 1), and a layout needs 3"},
      {"a field past column 99, which no option can name",
       {"--layout", "far.bbs"},
       1,
       "no layout found in far.bbs: the date starts in column 101, past column 99, which no option can name"},
      {"a list that is not there",
       {"--layout", "nothing.bbs"},
       2,
       "the list nothing.bbs was not found in " + dir.path().string()},
      {"a directory", {"--layout", "area.bbs"}, 2, "area.bbs is a directory, not a list"},
      {"an empty list", {"--layout", "empty.bbs"}, 2, "the list empty.bbs is empty: it holds no line"},
      {"a list that ends at its first byte, a Ctrl-Z",
       {"--layout", "ctrlz.bbs"},
       2,
       "the list ctrlz.bbs is empty: it holds no line"},
      {"a line over 32,767 characters",
       {"--layout", "long.bbs"},
       2,
       "line 6 of long.bbs is longer than 32767 characters, which no run reads"},
      {"--layout alone", {"--layout"}, 2, usage},
      {"--layout with two lists", {"--layout", "two.bbs", "far.bbs"}, 2, usage},
      {"--layout after the list", {"two.bbs", "--layout"}, 2, usage},
      {"--layout among the words of a run", {"two.bbs", "out.lst", "/N1-12", "--layout"}, 2, usage},
  };
  for (const RefusedCase& c : cases) ExpectRefused(dir, c);
  // One refused command line names out.lst as its output, so this shows that it did not start a
  // run.
  EXPECT_FALSE(dir.Exists("out.lst"));
}

TEST(LayoutFinder, ATerminalShowsThePreviewAsTheEchoIsShown) {
  TempDir dir;
  dir.Write("in.bbs", Fixture("utf8.bbs"));
  struct TerminalCase {
    const char* what;
    const char* lang;
    std::string cafe;  // how the preview's first name shows
  };
  // The name's É is code 144 in CP437, inside the range the second terminal replaces, and the two
  // bytes C3 89 in UTF-8.
  const TerminalCase cases[] = {
      {"a UTF-8 terminal shows CP437 as its characters", "de_DE.UTF-8", "CAF\xC3\x89.ZIP"},
      {"another shows codes 128 to 159 as ?", "C", "CAF?.ZIP"},
  };
  for (const TerminalCase& c : cases) {
    // LC_ALL and LC_CTYPE take precedence over LANG, so both are given without a value to let the
    // case's LANG decide.
    TerminalProcess process(dir.path().string(), {"--layout", "in.bbs"},
                            {.environment = {{"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}, {"LANG", c.lang}}});
    const TerminalRun run = process.Finish();
    EXPECT_EQ(run.status, 0) << c.what;
    // A terminal may end each line with CR LF.
    std::vector<std::string> lines = Split(run.terminal, '\n');
    // Without this, a line ended by CR LF would keep its CR and the options line would not compare
    // equal.
    for (std::string& line : lines) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    // The options line and three preview lines make four, so the third line from the end is the
    // first record.
    ASSERT_GE(lines.size(), 4U) << c.what;
    EXPECT_EQ(lines.front(), "/N1-12 /S14-8 /T23-8 /D32") << c.what;
    EXPECT_EQ(lines[lines.size() - 3].rfind(c.cafe, 0), 0U) << c.what << ": " << lines[lines.size() - 3];
  }
}

}  // namespace
}  // namespace kevra::testing
