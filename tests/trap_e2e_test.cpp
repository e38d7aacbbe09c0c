// End-to-end runs in which the error trap reports, retries and quits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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

// What the first of kGameList's two records echoes.
const std::string kFirstEcho = kGameRecords.substr(0, kListRecordLength);

// One run that must end in the trap. The row gives the whole argument list and the text of the
// input, and error_number is the one number that all five reports must carry.
struct TrapCase {
  const char* what;
  std::vector<std::string> args;
  std::string input;  // written as in.bbs
  int error_number;
};

// No listing is left behind: either the failure comes before the listing is
// created, or the listing the run created took no record and is removed.
TEST(TrapEndToEnd, LastingFailuresAreReportedFiveTimesThenQuit) {
  // The rows other than the empty input and the lone Ctrl-Z read kGameList, so there the arguments
  // alone bring the failure. With those two the arguments are in order and the input is at fault,
  // which must give 62.
  const std::vector<TrapCase> cases = {
      {"no /D", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8"}, kGameList, 5},
      {"/D0", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D0"}, kGameList, 5},
      {"/D1", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D1"}, kGameList, 5},
      {"negative name start", {"in.bbs", "out.lst", "/N-3", "/S14-8", "/T23-8", "/D32"}, kGameList, 5},
      {"negative size length", {"in.bbs", "out.lst", "/N1-12", "/S14--8", "/T23-8", "/D32"}, kGameList, 5},
      {"empty input", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, "", 62},
      {"input of a Ctrl-Z", {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, "\x1a", 62},
      {"plus sign in the input name", {"in+x.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, kGameList, 64},
      {"wildcard input name that matches", {"in.b?s", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, kGameList, 64},
      {"output in a missing directory",
       {"in.bbs", "nodir/out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"},
       kGameList,
       76},
      {"output on another drive", {"in.bbs", "D:\\out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, kGameList, 68},
      {"input with a colon", {"in.bbs:x", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"}, kGameList, 64},
  };
  for (const TrapCase& c : cases) {
    // A new directory for each row keeps an out.lst left by one run from deciding the next row's
    // Exists check.
    TempDir dir;
    dir.Write("in.bbs", c.input);
    const RunResult run = RunKevra(dir.path(), c.args);
    // The whole console text is compared, so an echoed record or a sixth report would fail the row
    // as surely as a wrong number.
    EXPECT_EQ(run.console, QuitAfterFive(c.error_number)) << c.what;
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_FALSE(dir.Exists("out.lst")) << c.what;
  }
}

TEST(TrapEndToEnd, ExistingOutputIsLeftUnchangedWhenTheFirstEntryFails) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  // One whole record and a piece of a second: a run that cut the file back to whole records, or
  // filled the last one up, would change these bytes even if it wrote no entry of its own.
  const std::string existing = Record("KEEP") + "partial";
  dir.Write("out.lst", existing);
  // /O lets the run accept the existing file. There is no /D, which gives error 5 as in the first
  // row of the table above.
  const RunResult run = RunKevra(dir.path(), {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/O"});
  EXPECT_EQ(run.console, QuitAfterFive(5));
  EXPECT_EQ(dir.Read("out.lst"), existing);
}

TEST(TrapEndToEnd, DiskFullReportsOneSixtyOneThenBadFileNumber) {
  // Writes to /dev/full fail for lack of space, which gives a full disk without filling one. A
  // system without that device skips the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "/dev/full"));
  // A record is echoed before its write is found to fail, so the first record stands on the
  // console although the listing never took it.
  EXPECT_EQ(run.console, kFirstEcho + QuitAfterDiskFull());
  EXPECT_EQ(run.exit_code, 1);
}

TEST(TrapEndToEnd, FullListingTakesNoMoreRecords) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  const std::string last = Record("LAST RECORD");
  // The listing starts with exactly kMaxRecords records. The last has a text of its own, so a
  // record written over it would show.
  dir.Write("out.lst", Repeat(Record("EARLIER RECORD"), kMaxRecords - 1) + last);
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/O"}));
  EXPECT_EQ(run.console, kFirstEcho + QuitAfterFive(63));
  EXPECT_EQ(run.exit_code, 1);
  const std::string after = dir.Read("out.lst");
  // This has to be an ASSERT: substr below throws when the file is shorter than the position it
  // starts at.
  ASSERT_EQ(after.size(), kMaxRecords * kListRecordLength);
  EXPECT_EQ(after.substr((kMaxRecords - 1) * kListRecordLength), last);
}

TEST(TrapEndToEnd, TextsLongerThanTheLimitFailWithFive) {
  // The console must show console_before and then the five reports, and the listing must hold
  // exactly what was written before the long text was met.
  struct Case {
    const char* what;
    std::string list;
    std::string listing;
    std::string console_before;
  };
  // The input line and its record differ in layout: the record has a fixed header of 34
  // characters, with the size ending in column 22 and the date starting in column 25, and the
  // description follows.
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
    const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
    EXPECT_EQ(run.console, c.console_before + QuitAfterFive(5)) << c.what;
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(dir.Read("out.lst"), c.listing) << c.what;
    // A listing that took no record is not left behind.
    EXPECT_EQ(dir.Exists("out.lst"), !c.listing.empty()) << c.what;
  }
}

TEST(TrapEndToEnd, TheInputCannotBeItsOwnListing) {
  // Appending to the list being read would feed the listing back in and
  // write over the list's last bytes. A file list is no listing, so it is
  // refused as an existing output; an input that is itself a listing is
  // refused as a busy file.
  const std::string listing_input = Record("LISTED.ZIP           1  01-01-90  one") + Record("B.ZIP x");
  // Four names for one file: the same text, another case, a path with "./", and a hard link. The
  // link shares no name with the input, so comparing names could not find it out.
  for (const std::string output : {"in.bbs", "IN.BBS", "./in.bbs", "link.bbs"}) {
    for (const std::string& input : {kGameList, listing_input}) {
      TempDir dir;
      dir.Write("in.bbs", input);
      std::filesystem::create_hard_link(dir.Join("in.bbs"), dir.Join("link.bbs"));
      const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", output, {"/O"}));
      // The refusals end differently: a file list stops the run with a message and exit code 2,
      // and a listing goes through the trap, with five reports of 70 and exit code 1.
      if (input == kGameList) {
        EXPECT_EQ(run.console, kOutputExistsMessage + ClosingText()) << output;
        EXPECT_EQ(run.exit_code, 2) << output;
      } else {
        EXPECT_EQ(run.console, QuitAfterFive(70)) << output;
        EXPECT_EQ(run.exit_code, 1) << output;
      }
      // Compared after either refusal, because a run could report the right error and still have
      // added to the file first.
      EXPECT_EQ(dir.Read("in.bbs"), input) << output;
    }
  }
}

}  // namespace
}  // namespace kevra::testing
