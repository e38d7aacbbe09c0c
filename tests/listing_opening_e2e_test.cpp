// End-to-end runs of the kevra binary on what the listing's name meets: a file
// that is no listing, a run that quits, a read-only listing, a link to
// nowhere, and a second run on the same listing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

namespace fs = std::filesystem;

// What a refused run shows in full: no echoed record comes before the message, so a match also
// proves that nothing was converted. A refusal ends with exit code 2, a quit with 1.
const std::string kRefused = kOutputExistsMessage + ClosingText();

// Each case runs with /O over an existing out.lst. A file taken as a listing keeps its whole
// records, loses a torn tail and gets the new records behind them; any other file stays byte for
// byte as it was. The tail in the last case is 77 bytes, 76 of text and a CR, one short of a
// record of 78, so it is cut off and not completed with an LF.
TEST(ListingOpeningEndToEnd, OnlyAListingIsAppendedTo) {
  struct Case {
    const char* what;
    std::string existing;
    bool listing;
    std::string kept;  // what stays of it when it is a listing
  };
  const std::vector<Case> cases = {
      {"a file list with CR LF", kGameList + kGameList + kGameList, false, ""},
      {"a file list with LF", "GAME.ZIP 123 01-01-90 a game\nUTIL.ZIP 45 01-01-90 a tool\n", false, ""},
      {"a file list of one short line", "GAME.ZIP 1 01-01-90 a game\r\n", false, ""},
      {"records with a line cut in", kEarlierListing + "GAME.ZIP\r\n" + kEarlierListing, false, ""},
      {"an empty file", "", true, ""},
      {"whole records", kEarlierListing, true, kEarlierListing},
      {"a tail cut short by a full disk", kEarlierListing + "FILE0307.ZIP   2", true, kEarlierListing},
      {"a tail that lost its LF", kEarlierListing + std::string(76, 'T') + "\r", true, kEarlierListing},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", kGameList);
    dir.Write("out.lst", c.existing);
    const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/O"}));
    if (c.listing) {
      EXPECT_EQ(run.console, kGameRecords + ClosingText()) << c.what;
      EXPECT_EQ(run.exit_code, 0) << c.what;
      // The expected text starts from `kept`, not `existing`: torn bytes left in place would put
      // every appended record off its 78-byte boundary.
      EXPECT_EQ(dir.Read("out.lst"), c.kept + kGameRecords) << c.what;
    } else {
      EXPECT_EQ(run.console, kRefused) << c.what;
      EXPECT_EQ(run.exit_code, 2) << c.what;
      EXPECT_EQ(dir.Read("out.lst"), c.existing) << c.what;
    }
  }
}

TEST(ListingOpeningEndToEnd, NamesSwappedByMistakeLeaveTheListUntouched) {
  // kevra all.lst files.bbs ... /O: the file list is refused as the output.
  TempDir dir;
  dir.Write("files.bbs", kGameList);
  dir.Write("all.lst", kEarlierListing);
  // /O is what puts the list at risk. Without it an output that exists is refused whatever it
  // holds; with it, only the check of the content stops the run from appending to files.bbs.
  const RunResult run = RunKevra(dir.path(), Arguments("all.lst", "files.bbs", {"/O"}));
  EXPECT_EQ(run.console, kRefused);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(dir.Read("files.bbs"), kGameList);
  EXPECT_EQ(dir.Read("all.lst"), kEarlierListing);
}

// At a quit, an empty listing goes away only if the run itself made it. One that was there before
// stays, and so does a new one that already holds a record.
TEST(ListingOpeningEndToEnd, ARunThatQuitsLeavesNoEmptyListingItMade) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    bool existing;  // out.lst holds `before` when the run starts
    std::string before;
    std::string console;
    bool kept;
    std::string after;
  };
  const std::vector<std::string> no_d = {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8"};
  std::vector<std::string> no_d_append = no_d;
  no_d_append.push_back("/O");
  const std::string long_line = "B.ZIP" + std::string(40000, 'b') + "\r\n\r\n";
  // The first three cases give no /D and quit before any record is written. The hidden name comes
  // without /O and still ends in the quit with 5, not in the refusal. In the last case the first
  // entry is converted, then the line of 40005 characters ends the run, so the new listing stays
  // with its one record.
  const std::vector<Case> cases = {
      {"a new listing", no_d, kGameList, false, "", QuitAfterFive(5), false, ""},
      {"an empty listing that was there", no_d_append, kGameList, true, "", QuitAfterFive(5), true, ""},
      {"an empty hidden listing that was there",
       {"in.bbs", ".out.lst", "/N1-12", "/S14-8", "/T23-8"},
       kGameList,
       true,
       "",
       QuitAfterFive(5),
       true,
       ""},
      {"a new listing that took records", Arguments("in.bbs", "out.lst"),
       "A.ZIP               1 01-01-90 first\r\n\r\n" + long_line, false, "",
       Record("A.ZIP                1  01-01-90  first") + QuitAfterFive(5), true,
       Record("A.ZIP                1  01-01-90  first")},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", c.input);
    // The second argument is the output, which differs for the hidden listing, so every check
    // below has to use this name.
    const std::string name = c.args[1];
    if (c.existing) dir.Write(name, c.before);
    const RunResult run = RunKevra(dir.path(), c.args);
    EXPECT_EQ(run.console, c.console) << c.what;
    EXPECT_EQ(run.exit_code, 1) << c.what;
    // Existence is checked apart from the content, because a listing that was removed is also
    // expected to read as an empty string.
    EXPECT_EQ(dir.Exists(name), c.kept) << c.what;
    EXPECT_EQ(dir.Read(name), c.after) << c.what;
  }
}

// The counterpart of the removal at a quit: being empty is no reason to remove a listing the run
// made, as long as the run ends normally.
TEST(ListingOpeningEndToEnd, ANormalEndKeepsAnEmptyListing) {
  TempDir dir;
  dir.Write("in.bbs", "short");  // less than one record of 60 bytes: nothing to convert
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/X60"}));
  EXPECT_EQ(run.console, ClosingText());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(dir.Exists("out.lst"));
  EXPECT_EQ(dir.Read("out.lst"), "");
}

TEST(ListingOpeningEndToEnd, ANewListingIsWrittenWhateverTheUmaskGivesIt) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  // A file created with mode 0666 under this mask gets 0400, so even its owner could not open it
  // for writing a second time. The records have to go through the handle that created it. The mask
  // belongs to the whole process and passes to the child, so in.bbs is written before it is set
  // and the old mask is put back right after the run.
  const mode_t previous = ::umask(0277);
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
  ::umask(previous);
  EXPECT_EQ(run.console, kGameRecords + ClosingText());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("out.lst"), kGameRecords);
}

TEST(ListingOpeningEndToEnd, ARootRunMeetsTheReadOnlyAttributeToo) {
  // An ordinary user meets it through the file's permissions anyway.
  if (::geteuid() != 0) GTEST_SKIP() << "not running as root";
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  dir.Write("out.lst", kEarlierListing + "torn");
  // This replaces the mode with 0444. Root may write to such a file all the same, so the system
  // alone would not stop the run.
  fs::permissions(dir.Join("out.lst"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/O"}));
  // The first record is on the console although it never reached the listing, since a record is
  // echoed before it is written.
  EXPECT_EQ(run.console, kGameRecords.substr(0, kListRecordLength) + QuitAfterFive(75));
  EXPECT_EQ(run.exit_code, 1);
  // The torn tail is still there, so the listing was not even cut back to its whole records.
  EXPECT_EQ(dir.Read("out.lst"), kEarlierListing + "torn");
}

// The link's name is taken although no file can be read through it. The run has to quit without
// creating the target and without putting a file in place of the link, with or without /O.
TEST(ListingOpeningEndToEnd, ALinkThatNamesNoFileIsNeverFollowed) {
  struct Case {
    const char* what;
    std::string target;  // relative to the link
    std::vector<std::string> extra;
  };
  const std::vector<Case> cases = {
      {"into a directory that exists", "elsewhere/x.lst", {}},
      {"into a directory that exists, with /O", "elsewhere/x.lst", {"/O"}},
      {"into a directory that does not exist", "nowhere/x.lst", {"/O"}},
      {"next to itself", "x.lst", {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", kGameList);
    fs::create_directory(dir.path() / "elsewhere");
    fs::create_symlink(c.target, dir.path() / "out.lst");
    const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", c.extra));
    EXPECT_EQ(run.console, QuitAfterFive(75)) << c.what;
    EXPECT_EQ(run.exit_code, 1) << c.what;
    // fs::exists follows links, so this looks for the target itself; the link is checked below
    // with calls that do not follow it.
    EXPECT_FALSE(fs::exists(dir.path() / c.target)) << c.what;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "out.lst")) << c.what;
    EXPECT_EQ(fs::read_symlink(dir.path() / "out.lst"), c.target) << c.what;
  }
}

TEST(ListingOpeningEndToEnd, ALinkToAListingIsFollowed) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  fs::create_directory(dir.path() / "elsewhere");
  dir.Write("elsewhere/x.lst", kEarlierListing);
  fs::create_symlink("elsewhere/x.lst", dir.path() / "out.lst");
  // A link to an existing file counts as an existing output, so without /O it is refused like the
  // file itself. This run comes first: the final content, with the new records in it once, then
  // also shows that the refused run wrote nothing.
  const RunResult without = RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
  EXPECT_EQ(without.console, kRefused);
  EXPECT_EQ(without.exit_code, 2);
  const RunResult with = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/O"}));
  EXPECT_EQ(with.console, kGameRecords + ClosingText());
  EXPECT_EQ(with.exit_code, 0);
  EXPECT_EQ(dir.Read("elsewhere/x.lst"), kEarlierListing + kGameRecords);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "out.lst"));
}

// A list of `entries` entries of one record each, every name carrying `tag`.
std::string TaggedList(char tag, int entries) {
  std::string list;
  for (int i = 0; i < entries; ++i) {
    // Counting from 100000 keeps all names equally long, and the tag tells in a mixed listing
    // which run a record came from. The empty line added after the loop closes the list.
    list += FirstLine(std::string(1, tag) + std::to_string(100000 + i) + ".ZIP", "1", "01-01-90", "a file") + "\r\n";
  }
  return list + "\r\n";
}

// The fields must stay the same as in TaggedList, since these are the records a run on that list
// is expected to write.
std::string TaggedRecords(char tag, int entries) {
  std::string records;
  for (int i = 0; i < entries; ++i) {
    records += Listed(std::string(1, tag) + std::to_string(100000 + i) + ".ZIP", "1", "01-01-90", "a file");
  }
  return records;
}

// Whether `actual` is `expected`; a failure names the first byte that differs
// and shows the record there, not the whole of two long listings.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  // When one string is the beginning of the other, the scan below stops at the shorter one's end,
  // and that length is reported as the first difference.
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Rounds down to the start of the record: with 78 bytes each, a difference at byte 200 lies in
  // the record that starts at 156. The result is never beyond the end of either string, so substr
  // cannot throw.
  const std::size_t record = at / kListRecordLength * kListRecordLength;
  return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected, first differing at byte " << at << ": \""
                                       << actual.substr(record, kListRecordLength) << "\" instead of \""
                                       << expected.substr(record, kListRecordLength) << "\"";
}

TEST(ListingOpeningEndToEnd, TwoRunsOnOneListingNeverMixTheirRecords) {
  // A run held inside a write to its console keeps the listing: a second run
  // on it meets the listing held and quits without writing anything. Once the
  // first has ended, the same second run appends behind it.
  constexpr int kEntries = 4000;
  const std::string a_records = TaggedRecords('A', kEntries);
  const std::string b_records = TaggedRecords('B', kEntries);
  // The first run is held after its first, fifth or last write of echo.
  for (const int writes : {1, 5, (kEntries - 1) / kEchoLinesPerWrite}) {
    SCOPED_TRACE("the first run held after " + std::to_string(writes) + " writes of echo");
    TempDir dir;
    dir.Write("a.bbs", TaggedList('A', kEntries));
    dir.Write("b.bbs", TaggedList('B', kEntries));
    dir.Write("out.lst", kEarlierListing);
    KevraLimits one_page;
    one_page.console_capacity = kOnePageConsole;
    KevraProcess a(dir.path(), Arguments("a.bbs", "out.lst", {"/O"}), one_page);
    const std::size_t held = static_cast<std::size_t>(writes) * kEchoLinesPerWrite * kListRecordLength;
    // One write less than `writes` is read, for 1 nothing at all. The small console then fills up
    // and stops the run, and the size of the listing shows when it has got there. Both are
    // asserted, as the checks below mean nothing unless the first run is held.
    ASSERT_TRUE(a.ReadConsole(held - kEchoLinesPerWrite * kListRecordLength));
    ASSERT_TRUE(a.WaitForFileSize(dir.Join("out.lst"), static_cast<std::int64_t>(kEarlierListing.size() + held)));

    // This must run before a.Finish(), while the first run still has the listing.
    const RunResult refused = RunKevra(dir.path(), Arguments("b.bbs", "out.lst", {"/O"}));
    EXPECT_TRUE(SameBytes(refused.console, QuitAfterFive(70)));
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_TRUE(SameBytes(dir.Read("out.lst"), kEarlierListing + a_records.substr(0, held)));

    // Takes the rest of the console, which lets the held run go on to its end. The result also
    // includes what ReadConsole took earlier.
    const RunResult first = a.Finish();
    EXPECT_TRUE(SameBytes(first.console, a_records + ClosingText()));
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_TRUE(SameBytes(dir.Read("out.lst"), kEarlierListing + a_records));

    // The same command as the refused one, so only the end of the first run can have made the
    // difference.
    const RunResult after = RunKevra(dir.path(), Arguments("b.bbs", "out.lst", {"/O"}));
    EXPECT_TRUE(SameBytes(after.console, b_records + ClosingText()));
    EXPECT_EQ(after.exit_code, 0);
    EXPECT_TRUE(SameBytes(dir.Read("out.lst"), kEarlierListing + a_records + b_records));
  }
}

}  // namespace
}  // namespace kevra::testing
