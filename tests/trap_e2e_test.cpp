// End-to-end runs in which the error trap reports, retries and quits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "host/record_file.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

const std::string kList =
    "GAME.ZIP      123,456 03-15-94 GREAT NEW GAME FOR ALL\r\n"
    "                               (SHAREWARE) BY THE AUTHOR\r\n";
const std::string kFirstEcho = "GAME.ZIP        123456  03-15-94  Great New Game For All (shareware) By The \r\n";

std::string QuitAfterFive(int error_number) { return Repeat(Report(error_number), 5) + kQuitLine; }

struct TrapCase {
  const char* what;
  std::vector<std::string> args;
  std::string input;  // written as in.bbs
  int error_number;
};

// No listing is left behind: either the failure comes before the listing is
// created, or the listing the run created took no record and is removed.
TEST(TrapEndToEnd, LastingFailuresAreReportedFiveTimesThenQuit) {
  const std::vector<TrapCase> cases = {
      {"no /D", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8"}, kList, 5},
      {"/D0", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D0"}, kList, 5},
      {"/D1", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D1"}, kList, 5},
      {"negative name start", {"in.bbs", "out.lst", "/N-3", "/S14-8", "/T23-8", "/D32"}, kList, 5},
      {"negative size length", {"in.bbs", "out.lst", "/N1-12", "/S14--8", "/T23-8", "/D32"}, kList, 5},
      {"empty input", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, "", 62},
      {"input of a Ctrl-Z", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, "\x1a", 62},
      {"plus sign in the input name", {"in+x.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, kList, 64},
      {"wildcard input name that matches", {"in.b?s", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, kList, 64},
      {"output in a missing directory", {"in.bbs", "nodir/out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, kList, 76},
      {"output on another drive", {"in.bbs", "D:\\out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, kList, 68},
      {"input with a colon", {"in.bbs:x", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, kList, 64},
  };
  for (const TrapCase& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", c.input);
    const RunResult run = RunKevra(dir.path(), c.args);
    EXPECT_EQ(run.console, QuitAfterFive(c.error_number)) << c.what;
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_FALSE(dir.Exists("out.lst")) << c.what;
  }
}

TEST(TrapEndToEnd, ExistingOutputIsLeftUnchangedWhenTheFirstEntryFails) {
  TempDir dir;
  dir.Write("in.bbs", kList);
  const std::string existing = Record("KEEP") + "partial";
  dir.Write("out.lst", existing);
  const RunResult run = RunKevra(dir.path(), {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/O"});
  EXPECT_EQ(run.console, QuitAfterFive(5));
  EXPECT_EQ(dir.Read("out.lst"), existing);
}

TEST(TrapEndToEnd, DiskFullReportsOneSixtyOneThenBadFileNumber) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  dir.Write("in.bbs", kList);
  const RunResult run = RunKevra(dir.path(), {"in.bbs", "/dev/full", "/N1-12", "/S14-8", "/T23-8", "/D32"});
  EXPECT_EQ(run.console, kFirstEcho + Report(61) + Repeat(Report(52), 4) + kQuitLine);
  EXPECT_EQ(run.exit_code, 1);
}

TEST(TrapEndToEnd, FullListingTakesNoMoreRecords) {
  TempDir dir;
  dir.Write("in.bbs", kList);
  const std::string last = Record("LAST RECORD");
  dir.Write("out.lst", Repeat(Record("EARLIER RECORD"), kMaxRecords - 1) + last);
  const RunResult run = RunKevra(dir.path(), {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32", "/O"});
  EXPECT_EQ(run.console, kFirstEcho + QuitAfterFive(63));
  EXPECT_EQ(run.exit_code, 1);
  const std::string after = dir.Read("out.lst");
  ASSERT_EQ(after.size(), kMaxRecords * kListRecordLength);
  EXPECT_EQ(after.substr((kMaxRecords - 1) * kListRecordLength), last);
}

}  // namespace
}  // namespace kevra::testing

namespace kevra::testing {
namespace {

TEST(TrapEndToEnd, TextsLongerThanTheLimitFailWithFive) {
  struct Case {
    const char* what;
    std::string list;
    std::string listing;
    std::string console_before;
  };
  const std::string first = "A.ZIP               1 01-01-90 first\r\n";
  const std::string listed = Record("A.ZIP                1  01-01-90  first");
  std::string continuations;
  // 400 continuation pieces of 100 characters pass 32,767 characters.
  for (int i = 0; i < 400; ++i) continuations += std::string(31, ' ') + std::string(99, 'x') + " \r\n";
  const std::vector<Case> cases = {
      {"a first line longer than 32,767 characters", std::string(40000, 'A') + "\r\n\r\n", "", ""},
      {"a line after whole entries", first + "\r\n" + "B.ZIP" + std::string(40000, 'b') + "\r\n\r\n", listed, listed},
      {"a description gathered past 32,767 characters", first + "\r\n" + "C.ZIP x\r\n" + continuations, listed, listed},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", c.list);
    const RunResult run = RunKevra(dir.path(), {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"});
    EXPECT_EQ(run.console, c.console_before + QuitAfterFive(5)) << c.what;
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(dir.Read("out.lst"), c.listing) << c.what;
    // A listing that took no record is not left behind.
    EXPECT_EQ(dir.Exists("out.lst"), !c.listing.empty()) << c.what;
  }
}

}  // namespace
}  // namespace kevra::testing

namespace kevra::testing {
namespace {

TEST(TrapEndToEnd, TheInputCannotBeItsOwnListing) {
  // Appending to the list being read would feed the listing back in and
  // write over the list's last bytes. A file list is no listing, so it is
  // refused as an existing output; an input that is itself a listing is
  // refused as a busy file.
  const std::string listing_input = Record("LISTED.ZIP           1  01-01-90  one") + Record("B.ZIP x");
  for (const std::string output : {"in.bbs", "IN.BBS", "./in.bbs", "link.bbs"}) {
    for (const std::string& input : {kList, listing_input}) {
      TempDir dir;
      dir.Write("in.bbs", input);
      std::filesystem::create_hard_link(dir.Join("in.bbs"), dir.Join("link.bbs"));
      const RunResult run = RunKevra(dir.path(), {"in.bbs", output, "/N1-12", "/S14-8", "/T23-8", "/D32", "/O"});
      if (input == kList) {
        EXPECT_EQ(run.console, Line("The indicated output file already exist, pick another!") + ClosingText())
            << output;
        EXPECT_EQ(run.exit_code, 2) << output;
      } else {
        EXPECT_EQ(run.console, QuitAfterFive(70)) << output;
        EXPECT_EQ(run.exit_code, 1) << output;
      }
      EXPECT_EQ(dir.Read("in.bbs"), input) << output;
    }
  }
}

}  // namespace
}  // namespace kevra::testing
