// End-to-end runs of the kevra binary on what the listing's name meets: a file
// that is no listing, a run that quits, a read-only listing, a link to
// nowhere, and a second run on the same listing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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

const std::string kRefused = kOutputExistsMessage + ClosingText();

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
  const RunResult run = RunKevra(dir.path(), Arguments("all.lst", "files.bbs", {"/O"}));
  EXPECT_EQ(run.console, kRefused);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(dir.Read("files.bbs"), kGameList);
  EXPECT_EQ(dir.Read("all.lst"), kEarlierListing);
}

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
    const std::string name = c.args[1];
    if (c.existing) dir.Write(name, c.before);
    const RunResult run = RunKevra(dir.path(), c.args);
    EXPECT_EQ(run.console, c.console) << c.what;
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(dir.Exists(name), c.kept) << c.what;
    EXPECT_EQ(dir.Read(name), c.after) << c.what;
  }
}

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
  fs::permissions(dir.Join("out.lst"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/O"}));
  EXPECT_EQ(run.console, kGameRecords.substr(0, kListRecordLength) + QuitAfterFive(75));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(dir.Read("out.lst"), kEarlierListing + "torn");
}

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
    list += FirstLine(std::string(1, tag) + std::to_string(100000 + i) + ".ZIP", "1", "01-01-90", "a file") + "\r\n";
  }
  return list + "\r\n";
}

std::string TaggedRecords(char tag, int entries) {
  std::string records;
  for (int i = 0; i < entries; ++i) {
    records += Listed(std::string(1, tag) + std::to_string(100000 + i) + ".ZIP", "1", "01-01-90", "a file");
  }
  return records;
}

// Whether a run that exited normally shows `records`: at once, or after one to
// four reports of 70, when it met the listing held and a retry found it free.
bool Wrote(const std::string& console, const std::string& records) {
  for (int reports = 0; reports < 5; ++reports) {
    if (console == Repeat(Report(70), reports) + records + ClosingText()) return true;
  }
  return false;
}

TEST(ListingOpeningEndToEnd, TwoRunsOnOneListingNeverMixTheirRecords) {
  // Either one run comes after the other and the listing holds both, or the
  // second meets the listing held and quits without writing anything.
  constexpr int kEntries = 4000;
  const std::string a_records = TaggedRecords('A', kEntries);
  const std::string b_records = TaggedRecords('B', kEntries);
  const std::string busy = QuitAfterFive(70);
  int both = 0;
  int one = 0;
  for (int round = 0; round < 8; ++round) {
    TempDir dir;
    dir.Write("a.bbs", TaggedList('A', kEntries));
    dir.Write("b.bbs", TaggedList('B', kEntries));
    dir.Write("out.lst", kEarlierListing);
    KevraProcess a(dir.path(), Arguments("a.bbs", "out.lst", {"/O"}), {}, dir.Join("a.console"));
    KevraProcess b(dir.path(), Arguments("b.bbs", "out.lst", {"/O"}), {}, dir.Join("b.console"));
    const int a_exit = a.Finish().exit_code;
    const int b_exit = b.Finish().exit_code;
    const std::string a_console = dir.Read("a.console");
    const std::string b_console = dir.Read("b.console");
    const std::string listing = dir.Read("out.lst");
    const bool a_wrote = a_exit == 0 && Wrote(a_console, a_records);
    const bool b_wrote = b_exit == 0 && Wrote(b_console, b_records);
    const bool a_busy = a_exit == 1 && a_console == busy;
    const bool b_busy = b_exit == 1 && b_console == busy;
    ASSERT_TRUE((a_wrote || a_busy) && (b_wrote || b_busy) && (a_wrote || b_wrote))
        << "round " << round << ": exit codes " << a_exit << " and " << b_exit << ", consoles starting \""
        << a_console.substr(0, 40) << "\" and \"" << b_console.substr(0, 40) << "\"";
    if (a_wrote && b_wrote) {
      ++both;
      EXPECT_TRUE(listing == kEarlierListing + a_records + b_records ||
                  listing == kEarlierListing + b_records + a_records)
          << "round " << round << ": the two runs' records are mixed";
    } else {
      ++one;
      EXPECT_EQ(listing, kEarlierListing + (a_wrote ? a_records : b_records)) << "round " << round;
    }
  }
  std::printf("two runs on one listing: %d rounds one after the other, %d with the second refused\n", both, one);
}

}  // namespace
}  // namespace kevra::testing
