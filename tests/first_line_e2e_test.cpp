// End-to-end runs that begin at a line of the list with /R, and a list too
// long for one listing converted in two runs by the command the first prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "host/record_file.h"
#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

// The summary's last part for a run without a cut description.
const std::string kNoCut = ", 0 descriptions cut at 19 lines\n";

// The list records a list gives converted alone, from its first line.
std::string ListingOf(const std::string& list, const std::vector<std::string>& extra = {}) {
  TempDir dir;
  dir.Write("in.bbs", list);
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", extra));
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  return dir.Read("out.lst");
}

// An entry of two lines that gives three list records.
std::string TwoLineEntry(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "F%05d.ZIP", number);
  return Line(
             FirstLine(name, "1234", "03-15-94", "the file numbered " + std::string(name + 1, 5) + " of a long list")) +
         Line(Continuation("that goes on past what one listing can hold"));
}

const std::string kThreeEntries = kGameList + kToolList + TwoLineEntry(3);

struct FirstLineCase {
  const char* what;
  std::vector<std::string> options;
  std::string expected_listing;  // the listing's bytes
  std::string expected_summary;  // standard error
};

TEST(FirstLineEndToEnd, TheRunBeginsAtTheLineGiven) {
  const std::vector<FirstLineCase> cases = {
      {"/R3, an entry's first line",
       {"/R3"},
       ListingOf(kToolList + TwoLineEntry(3)),
       "kevra: 2 entries converted, 4 records written into out.lst from record 1" + kNoCut},
      {"/R2, a continuation line, begins an entry",
       {"/R2"},
       ListingOf(kGameList.substr(kGameList.find("\r\n") + 2) + kToolList + TwoLineEntry(3)),
       "kevra: 3 entries converted, 5 records written into out.lst from record 1" + kNoCut},
      {"/R0 is the first line",
       {"/R0"},
       ListingOf(kThreeEntries),
       "kevra: 3 entries converted, 6 records written into out.lst from record 1" + kNoCut},
      {"/R without digits is the first line",
       {"/R-4"},
       ListingOf(kThreeEntries),
       "kevra: 3 entries converted, 6 records written into out.lst from record 1" + kNoCut},
      {"a later /R wins",
       {"/R5", "/R000000003"},
       ListingOf(kToolList + TwoLineEntry(3)),
       "kevra: 2 entries converted, 4 records written into out.lst from record 1" + kNoCut},
      {"/R at the last line",
       {"/R6"},
       ListingOf(Line(Continuation("that goes on past what one listing can hold"))),
       "kevra: 1 entry converted, 2 records written into out.lst from record 1" + kNoCut},
      {"/R past the end converts nothing",
       {"/R7"},
       "",
       "kevra: warning: the list ends at line 6, before /R7: no entry was converted\n"
       "kevra: 0 entries converted, 0 records written into out.lst" +
           kNoCut},
      {"nine digits at most",
       {"/R0000000031"},
       ListingOf(kToolList + TwoLineEntry(3)),
       "kevra: 2 entries converted, 4 records written into out.lst from record 1" + kNoCut},
  };
  for (const FirstLineCase& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", kThreeEntries);
    const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", c.options));
    EXPECT_EQ(run.exit_code, 0) << c.what;
    EXPECT_EQ(dir.Read("out.lst"), c.expected_listing) << c.what;
    EXPECT_EQ(run.errors, c.expected_summary) << c.what;
  }
}

TEST(FirstLineEndToEnd, AnEmptyListStillFailsWhateverRSays) {
  TempDir dir;
  dir.Write("in.bbs", "");
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/R5"}));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.console, QuitAfterFive(62));
}

// In record mode the number counts records of the list.
TEST(FirstLineEndToEnd, InRecordModeTheNumberCountsRecords) {
  const std::string first = FirstLine("ONE.ZIP", "1", "01-01-90", "the first record");
  const std::string second = FirstLine("TWO.ZIP", "2", "02-02-90", "the second record");
  const std::string third = FirstLine("THREE.ZIP", "3", "03-03-90", "the third record");
  const auto padded = [](const std::string& text) { return text + std::string(60 - text.size(), ' '); };
  const std::string records = padded(first) + padded(second) + padded(third);
  TempDir dir;
  dir.Write("in.bbs", records);
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/X60", "/R3"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("out.lst"), ListingOf(padded(third), {"/X60"}));
  const RunResult past = RunKevra(dir.path(), Arguments("in.bbs", "past.lst", {"/X60", "/R4"}));
  EXPECT_EQ(past.errors,
            "kevra: warning: the list ends at record 3, before /R4: no entry was converted\n"
            "kevra: 0 entries converted, 0 records written into past.lst" +
                kNoCut);
}

// The lines passed over give no warning and no count, but the lines after
// them are still numbered from the list's first line, and the character set
// is still told from the list's head.
TEST(FirstLineEndToEnd, LinesBeforeItAreNotLookedAt) {
  const std::string list = Line(FirstLine("NODESC.ZIP", "1", "01-01-90", "")) +  // no description
                           Line(FirstLine("F\xc3\xbcR.ZIP", "1", "01-01-90", "f\xc3\xbcr alle")) +
                           Line("  LEFT TEXT") +  // text left of the description column
                           kGameList + Line(FirstLine("LATER.ZIP", "1", "01-01-90", "")) + Line("  MORE LEFT");
  TempDir dir;
  dir.Write("in.bbs", list);
  std::filesystem::create_directory(dir.path() / "files");
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/R4", "/Ffiles"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.errors,
            "kevra: 1 continuation line holds text left of column 32, which is not taken (at line 7); /C3 takes it\n"
            "kevra: 1 entry names a file that is not in the /F directory (LATER.ZIP at line 6)\n"
            "kevra: 1 entry converted, 2 records written into out.lst from record 1, 0 descriptions cut at 19 lines; "
            "read as UTF-8\n");
  EXPECT_EQ(dir.Read("out.lst"), kGameRecords);
}

// The words of the line a full listing ends with, from its "kevra" on.
std::vector<std::string> CommandOf(const std::string& errors) {
  const std::size_t at = errors.find("): kevra ");
  const std::size_t end = errors.find('\n', at);
  std::istringstream words(errors.substr(at + 9, end - at - 9));
  std::vector<std::string> command;
  for (std::string word; words >> word;) command.push_back(word);
  return command;
}

// Whether a list record begins an entry: its name column holds the name.
bool BeginsEntry(const std::string& listing, std::size_t record) { return listing[record * kListRecordLength] != ' '; }

TEST(FirstLineEndToEnd, AListPastOneListingIsConvertedInTwoRuns) {
  constexpr int kEntries = 11000;  // three records each: 33,000 records
  std::string list;
  for (int i = 1; i <= kEntries; ++i) list += TwoLineEntry(i);
  TempDir dir;
  dir.Write("all.bbs", list);
  const RunResult first = RunKevra(dir.path(), Arguments("all.bbs", "all.lst"));
  EXPECT_EQ(first.exit_code, 1);
  // Entry 10,923 has its first record as the listing's last one.
  const std::string go_on =
      "kevra: the listing all.lst is full at 32767 records; the list goes on at line 21845 (entry F10923.ZIP): kevra "
      "all.bbs all2.lst /N1-12 /S14-8 /T23-8 /D32 /R21845\n";
  EXPECT_NE(first.errors.find(go_on + "kevra: stopped by too many errors: "), std::string::npos) << first.errors;
  EXPECT_EQ(first.errors.find("start a new listing"), std::string::npos);

  const std::vector<std::string> command = CommandOf(first.errors);
  ASSERT_EQ(command.size(), 7U);
  const RunResult second = RunKevra(dir.path(), command);
  EXPECT_EQ(second.exit_code, 0) << second.errors;

  const std::string full = dir.Read("all.lst");
  const std::string rest = dir.Read("all2.lst");
  ASSERT_EQ(full.size(), kMaxRecords * kListRecordLength);
  // The second listing begins with the entry at the seam, whole, and the
  // first listing's tail from that entry's head is a prefix of it.
  std::size_t seam = kMaxRecords - 1;
  while (!BeginsEntry(full, seam)) --seam;
  const std::string tail = full.substr(seam * kListRecordLength);
  EXPECT_EQ(rest.substr(0, tail.size()), tail);
  EXPECT_EQ(rest.substr(0, 13), "F10923.ZIP   ");
  // Together they hold every entry: the whole ones of the first and all of the second.
  const std::string together = full.substr(0, seam * kListRecordLength) + rest;
  EXPECT_EQ(together.size(), static_cast<std::size_t>(3 * kEntries) * kListRecordLength);
  for (int i = 1; i <= kEntries; i += 997) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.ZIP", i);
    EXPECT_EQ(together.substr(static_cast<std::size_t>(3 * (i - 1)) * kListRecordLength, 10), name);
  }
  EXPECT_EQ(together.substr(static_cast<std::size_t>(3 * (kEntries - 1)) * kListRecordLength, 10), "F11000.ZIP");
}

struct GoOnCase {
  const char* what;
  std::vector<std::string> arguments;
  std::vector<std::string> existing;  // files there before the run
  std::string command;                // what the line ends with
};

// The command names the files as typed, leaves /O and /R out, quotes for the
// shell and names the first new listing that does not exist.
TEST(FirstLineEndToEnd, AFullListingNamesTheCommandThatGoesOn) {
  const std::vector<GoOnCase> cases = {
      {"a short name takes the digit behind it",
       {"in.bbs", "all.lst", "/N1-12", "/S14-8", "/T23-8", "/D32", "/O", "/R1"},
       {},
       "kevra in.bbs all2.lst /N1-12 /S14-8 /T23-8 /D32 /R1"},
      {"eight characters lose their last",
       {"in.bbs", "filelist.lst", "/n1-12", "/S14-8", "/T23-8", "/D32", "/o"},
       {},
       "kevra in.bbs filelis2.lst /n1-12 /S14-8 /T23-8 /D32 /R1"},
      {"the first free digit",
       {"in.bbs", "all.lst", "/N1-12", "/S14-8", "/T23-8", "/D32", "/O"},
       {"all2.lst", "ALL3.LST"},
       "kevra in.bbs all4.lst /N1-12 /S14-8 /T23-8 /D32 /R1"},
      {"a digit that ends the name is replaced",
       {"in.bbs", "all2.lst", "/N1-12", "/S14-8", "/T23-8", "/D32", "/O"},
       {},
       "kevra in.bbs all3.lst /N1-12 /S14-8 /T23-8 /D32 /R1"},
      {"a backslash is quoted",
       {"in.bbs", "all.lst", "/N1-12", "/S14-8", "/T23-8", "/D32", "/O", "/FC:\\files"},
       {},
       "kevra in.bbs all2.lst /N1-12 /S14-8 /T23-8 /D32 '/FC:\\files' /R1"},
  };
  for (const GoOnCase& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", kGameList);
    dir.Write(c.arguments[1], Repeat(Record("EARLIER RECORD"), kMaxRecords));
    for (const std::string& name : c.existing) dir.Write(name, "");
    const RunResult run = RunKevra(dir.path(), c.arguments);
    EXPECT_EQ(run.exit_code, 1) << c.what;
    const std::string line = "the list goes on at line 1 (entry GAME.ZIP): " + c.command + "\n";
    EXPECT_NE(run.errors.find(line), std::string::npos) << c.what << "\n" << run.errors;
  }
}

}  // namespace
}  // namespace kevra::testing
