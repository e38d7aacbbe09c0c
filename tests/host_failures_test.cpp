// Every host failure a user can meet, injected through the in-memory host at
// the operation that meets it on a real system, as the user sees it: report
// lines, retries, the quit line, the exit code and the listing's bytes.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "run/run_sequence.h"
#include "support/expected_output.h"
#include "support/fake_run.h"
#include "support/fault_env.h"
#include "support/list_lines.h"
#include "support/memory_env.h"

namespace kevra::testing {
namespace {

const std::string kTail = "in.bbs OUT.LST /N1-12 /S14-8 /T23-8 /D32 /O";
const std::string kList = kGameList + kToolList;
// The three list records kList gives; each is echoed as the same bytes.
const std::string kR0 = kGameRecords.substr(0, kListRecordLength);
const std::string kR1 = kGameRecords.substr(kListRecordLength);
const std::string& kR2 = kToolRecord;
const std::string kListing = kR0 + kR1 + kR2;
// An output that already holds two whole records and a partial one.
const std::string kExisting = Record("OLD ONE") + Record("OLD TWO") + "partial";

FakeRun RunWith(const std::vector<Fault>& faults, const std::function<void(MemoryEnv&)>& setup = {}) {
  MemoryEnv host;
  host.AddFile("IN.BBS", kList);
  if (setup) setup(host);
  FaultEnv env(host);
  for (const Fault& fault : faults) env.Inject(fault);
  FakeRun outcome;
  outcome.exit_code = RunSequence(env, kTail);
  ObserveRun(host, env, "OUT.LST", &outcome);
  return outcome;
}

TEST(HostFailures, CleanRunGivesTheThreeRecords) {
  const FakeRun run = RunWith({});
  EXPECT_EQ(run.listing, kListing);
  EXPECT_EQ(run.console, kListing + ClosingText());
  EXPECT_EQ(run.exit_code, 0);
}

struct LastingCase {
  const char* what;
  std::vector<Fault> faults;
  std::function<void(MemoryEnv&)> setup;
  std::string console;
  bool listing_exists;
  std::string listing;
};

// A failure whose cause stays: five reports, the quit line, exit code 1, and
// the output holds what was written before. Nothing is created when the
// failure comes before the output is opened, and a listing the run created is
// removed again when it took no whole record.
TEST(HostFailures, LastingFailuresAreReportedFiveTimesThenQuit) {
  const auto read_only_output = [](MemoryEnv& host) { host.AddFile("OUT.LST", kExisting, 0, false); };
  const std::vector<LastingCase> cases = {
      // 14: memory runs out.
      {"no memory while reading the input", {{Op::kReadAt, 1, kBadAlloc, true}}, {}, QuitAfterFive(14), false, ""},
      {"no memory for opening the input", {{Op::kOpen, 1, ENOMEM, true, "IN.BBS"}}, {}, QuitAfterFive(14), false, ""},
      // 25: the drive reports a write fault.
      {"write fault on the first record", {{Op::kWriteAt, 1, EIO, true}}, {}, kR0 + QuitAfterFive(25), false, ""},
      // 61 then 52: the disk fills up in the middle of a record, which is cut
      // off again so that the listing holds whole records only.
      {"disk full inside the second record",
       {},
       [](MemoryEnv& host) { host.set_capacity(static_cast<std::int64_t>(kList.size() + kListRecordLength) + 40); },
       kR0 + kR1 + QuitAfterDiskFull(),
       true,
       kR0},
      {"disk full inside the first record of a new listing",
       {},
       [](MemoryEnv& host) { host.set_capacity(static_cast<std::int64_t>(kList.size()) + 40); },
       kR0 + QuitAfterDiskFull(),
       false,
       ""},
      {"disk full, and the cut fails too",
       {{Op::kTruncate, 1, EIO, true}},
       [](MemoryEnv& host) { host.set_capacity(static_cast<std::int64_t>(kList.size() + kListRecordLength) + 40); },
       kR0 + kR1 + QuitAfterDiskFull(),
       true,
       kR0 + kR1.substr(0, 40)},
      {"file-size limit at the second record",
       {{Op::kWriteAt, 2, EFBIG}},
       {},
       kR0 + kR1 + QuitAfterDiskFull(),
       true,
       kR0},
      {"quota exhausted at the second record",
       {{Op::kWriteAt, 2, EDQUOT}},
       {},
       kR0 + kR1 + QuitAfterDiskFull(),
       true,
       kR0},
      // 52: the host says the file is not open.
      {"bad handle when the length is asked", {{Op::kLength, 1, EBADF, true}}, {}, QuitAfterFive(52), false, ""},
      // 53: the input went away between the look-up and the opening.
      {"input gone after the look-up", {{Op::kOpen, 1, ENOENT, true, "IN.BBS"}}, {}, QuitAfterFive(53), false, ""},
      // 57: read faults and failures the other rows do not name.
      {"read fault in the input", {{Op::kReadAt, 1, EIO, true}}, {}, QuitAfterFive(57), false, ""},
      {"device failure at the input's look-up",
       {{Op::kStat, 1, EIO, true, "IN.BBS"}},
       {},
       QuitAfterFive(57),
       false,
       ""},
      {"unknown failure opening the input", {{Op::kOpen, 1, EPROTO, true, "IN.BBS"}}, {}, QuitAfterFive(57), false, ""},
      {"input a loop of links by its opening",
       {{Op::kOpen, 1, ELOOP, true, "IN.BBS"}},
       {},
       QuitAfterFive(57),
       false,
       ""},
      // 64: a name the host cannot take.
      {"input name too long for the host",
       {{Op::kStat, 1, ENAMETOOLONG, true, "IN.BBS"}},
       {},
       QuitAfterFive(64),
       false,
       ""},
      {"output name too long for the host",
       {{Op::kOpen, 1, ENAMETOOLONG, true, "OUT.LST"}},
       {},
       QuitAfterFive(64),
       false,
       ""},
      // 67: no handle free, or no room for a new directory entry.
      {"no handle left for the output",
       {},
       [](MemoryEnv& host) { host.set_max_open(1); },
       QuitAfterFive(67),
       false,
       ""},
      {"system file table full", {{Op::kOpen, 1, ENFILE, true, "IN.BBS"}}, {}, QuitAfterFive(67), false, ""},
      {"directory full when creating the output",
       {{Op::kOpen, 1, ENOSPC, true, "OUT.LST"}},
       {},
       QuitAfterFive(67),
       false,
       ""},
      // 68: no such unit.
      {"no such device for the input", {{Op::kOpen, 1, ENXIO, true, "IN.BBS"}}, {}, QuitAfterFive(68), false, ""},
      {"no such device for the output", {{Op::kOpen, 1, ENODEV, true, "OUT.LST"}}, {}, QuitAfterFive(68), false, ""},
      // 70: write protection, sharing and lock violations.
      {"write-protected disk", {{Op::kOpen, 1, EROFS, true, "OUT.LST"}}, {}, QuitAfterFive(70), false, ""},
      {"input held by another program", {{Op::kOpen, 1, EBUSY, true, "IN.BBS"}}, {}, QuitAfterFive(70), false, ""},
      {"input being written by another program",
       {{Op::kOpen, 1, ETXTBSY, true, "IN.BBS"}},
       {},
       QuitAfterFive(70),
       false,
       ""},
      {"output record locked", {{Op::kWriteAt, 1, EAGAIN, true}}, {}, kR0 + QuitAfterFive(70), false, ""},
      {"listing held by another run",
       {{Op::kLockExclusive, 1, EWOULDBLOCK, true}},
       [](MemoryEnv& host) { host.AddFile("OUT.LST", kExisting); },
       QuitAfterFive(70),
       true,
       kExisting},
      {"new listing taken by another run before it is locked",
       {{Op::kLockExclusive, 1, EWOULDBLOCK, true}},
       {},
       QuitAfterFive(70),
       true,
       ""},
      {"no lock left for a new listing", {{Op::kLockExclusive, 1, ENOLCK, true}}, {}, QuitAfterFive(70), false, ""},
      // 71: no disk in the drive.
      {"drive not ready at the look-up", {{Op::kStat, 1, ENOMEDIUM, true, "IN.BBS"}}, {}, QuitAfterFive(71), false, ""},
      // 72: a medium the drive does not know.
      {"unknown medium", {{Op::kOpen, 1, EMEDIUMTYPE, true, "IN.BBS"}}, {}, QuitAfterFive(72), false, ""},
      // 75: access refused.
      {"input may not be read", {{Op::kOpen, 1, EACCES, true, "IN.BBS"}}, {}, QuitAfterFive(75), false, ""},
      {"output refused in every mode", {{Op::kOpen, 1, EACCES, true, "OUT.LST"}}, {}, QuitAfterFive(75), false, ""},
      {"output name is a directory",
       {},
       [](MemoryEnv& host) { host.AddDirectory("OUT.LST"); },
       QuitAfterFive(75),
       true,
       ""},
      {"read-only output", {}, read_only_output, kR0 + QuitAfterFive(75), true, kExisting},
      {"record write not permitted", {{Op::kWriteAt, 1, EPERM, true}}, {}, kR0 + QuitAfterFive(75), false, ""},
      {"output name is a link to nowhere",
       {},
       [](MemoryEnv& host) { host.AddDanglingLink("OUT.LST"); },
       QuitAfterFive(75),
       true,
       ""},
      {"output a loop of links by its opening",
       {{Op::kOpen, 1, ELOOP, true, "OUT.LST"}},
       {},
       QuitAfterFive(75),
       false,
       ""},
      // 76: a directory of the path went away.
      {"input's directory vanished", {{Op::kOpen, 1, ENOTDIR, true, "IN.BBS"}}, {}, QuitAfterFive(76), false, ""},
      {"output's directory vanished", {{Op::kOpen, 1, ENOENT, true, "OUT.LST"}}, {}, QuitAfterFive(76), false, ""},
  };
  for (const LastingCase& c : cases) {
    const FakeRun run = RunWith(c.faults, c.setup);
    EXPECT_EQ(run.console, c.console) << c.what;
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(run.listing_exists, c.listing_exists) << c.what;
    EXPECT_EQ(run.listing, c.listing) << c.what;
    EXPECT_EQ(run.open_handles, 0) << c.what;
  }
}

struct OpenCalls {
  std::vector<OpenMode> modes;
  std::vector<int> errors;
};

OpenCalls OutputOpens(const FakeRun& run) {
  OpenCalls opens;
  for (const Call& call : run.calls) {
    if (call.op != Op::kOpen || call.path != "OUT.LST") continue;
    opens.modes.push_back(call.mode);
    opens.errors.push_back(call.error);
  }
  return opens;
}

TEST(HostFailures, ListingWithoutTheOwnerWriteBitIsOpenedForReadingOnly) {
  // The bit is the read-only attribute, whoever runs the program; the host
  // is not asked for write access it might grant anyway.
  const FakeRun run = RunWith({}, [](MemoryEnv& host) { host.AddFile("OUT.LST", kExisting, 0, false); });
  EXPECT_EQ(OutputOpens(run).modes, std::vector<OpenMode>{OpenMode::kRead});
  // The first write is refused before it reaches the host, every time.
  int writes = 0;
  for (const Call& call : run.calls) writes += call.op == Op::kWriteAt ? 1 : 0;
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(run.console, kR0 + QuitAfterFive(75));
  EXPECT_EQ(run.listing, kExisting);
}

TEST(HostFailures, RefusedWriteAccessFallsBackToWriteOnlyThenReadOnly) {
  const FakeRun run = RunWith({{Op::kOpen, 1, EACCES, false, "OUT.LST"}, {Op::kOpen, 2, EACCES, false, "OUT.LST"}},
                              [](MemoryEnv& host) { host.AddFile("OUT.LST", kExisting); });
  const OpenCalls opens = OutputOpens(run);
  EXPECT_EQ(opens.modes, (std::vector<OpenMode>{OpenMode::kReadWrite, OpenMode::kWriteOnly, OpenMode::kRead}));
  EXPECT_EQ(opens.errors, (std::vector<int>{EACCES, EACCES, 0}));
  EXPECT_EQ(run.console, kR0 + QuitAfterFive(75));
  EXPECT_EQ(run.listing, kExisting);
}

TEST(HostFailures, RefusedOutputIsTriedInEveryModeAtEveryAttempt) {
  // An existing listing in all three modes, a missing one by its creation.
  const FakeRun existing =
      RunWith({{Op::kOpen, 1, EACCES, true, "OUT.LST"}}, [](MemoryEnv& host) { host.AddFile("OUT.LST", kExisting); });
  EXPECT_EQ(OutputOpens(existing).modes.size(), 15u);
  EXPECT_EQ(existing.console, QuitAfterFive(75));
  EXPECT_EQ(existing.listing, kExisting);
  const FakeRun missing = RunWith({{Op::kOpen, 1, EACCES, true, "OUT.LST"}});
  EXPECT_EQ(OutputOpens(missing).modes, std::vector<OpenMode>(5, OpenMode::kCreateNew));
  EXPECT_EQ(missing.console, QuitAfterFive(75));
  EXPECT_FALSE(missing.listing_exists);
}

TEST(HostFailures, OnlyARefusedAccessModeFallsBackToTheNext) {
  // Any other failure is reported as it is, except in the last mode, where
  // the refusal that led there is what the user hears.
  struct Case {
    const char* what;
    std::vector<int> errors;  // what the first openings of the listing meet
    std::vector<OpenMode> modes;
    int reported;
  };
  constexpr OpenMode kReadWrite = OpenMode::kReadWrite;
  constexpr OpenMode kWriteOnly = OpenMode::kWriteOnly;
  const std::vector<Case> cases = {
      {"read-write fails", {EIO}, {kReadWrite, kReadWrite}, 57},
      {"read-write refused, write-only fails", {EPERM, EIO}, {kReadWrite, kWriteOnly, kReadWrite}, 57},
      {"read-only fails after two refusals",
       {EACCES, EACCES, EIO},
       {kReadWrite, kWriteOnly, OpenMode::kRead, kReadWrite},
       75},
  };
  for (const Case& c : cases) {
    std::vector<Fault> faults;
    for (std::size_t i = 0; i < c.errors.size(); ++i) {
      faults.emplace_back(Op::kOpen, static_cast<int>(i) + 1, c.errors[i], false, "OUT.LST");
    }
    const FakeRun run = RunWith(faults, [](MemoryEnv& host) { host.AddFile("OUT.LST", kExisting); });
    EXPECT_EQ(OutputOpens(run).modes, c.modes) << c.what;
    EXPECT_EQ(run.console, Report(c.reported) + kListing + ClosingText()) << c.what;
    EXPECT_EQ(run.listing, Record("OLD ONE") + Record("OLD TWO") + kListing) << c.what;
  }
}

TEST(HostFailures, ListingOnAFileSystemWithoutLocksIsWrittenUnlocked) {
  for (const int error : {EOPNOTSUPP, ENOSYS}) {
    const FakeRun run = RunWith({{Op::kLockExclusive, 1, error, true}});
    EXPECT_EQ(run.console, kListing + ClosingText()) << error;
    EXPECT_EQ(run.exit_code, 0) << error;
    EXPECT_EQ(run.listing, kListing) << error;
  }
}

struct CuredCase {
  const char* what;
  std::vector<Fault> faults;
  std::string console;
};

// A failure that is gone at the retry is reported once and the run goes on to
// a complete listing.
TEST(HostFailures, FailuresCuredAtTheRetry) {
  const std::string end = ClosingText();
  const std::vector<CuredCase> cases = {
      {"drive ready at the retry of the look-up",
       {{Op::kStat, 1, ENOMEDIUM, false, "IN.BBS"}},
       Report(71) + kListing + end},
      {"input back at the retry of the opening",
       {{Op::kOpen, 1, ENOENT, false, "IN.BBS"}},
       Report(53) + kListing + end},
      {"output released by the other program", {{Op::kOpen, 1, EBUSY, false, "OUT.LST"}}, Report(70) + kListing + end},
      {"one read fault", {{Op::kReadAt, 1, EIO, false}}, Report(57) + kListing + end},
      {"memory back at the retry", {{Op::kReadAt, 1, kBadAlloc, false}}, Report(14) + kListing + end},
      {"length of the output unreadable once", {{Op::kLength, 1, EIO, false}}, Report(57) + kListing + end},
      {"one write fault in the middle", {{Op::kWriteAt, 2, EIO, false}}, kR0 + kR1 + Report(25) + kR2 + end},
      {"closing the input fails once", {{Op::kClose, 1, EIO, false}}, kListing + Report(57) + end},
      {"closing the output fails once", {{Op::kClose, 2, EIO, false}}, kListing + Report(57) + end},
      // The echo is written out with the first message; the failed line is printed again.
      {"console write fails once", {{Op::kWriteConsole, 1, EIO, false}}, kListing + Report(57) + end},
  };
  for (const CuredCase& c : cases) {
    const FakeRun run = RunWith(c.faults);
    EXPECT_EQ(run.console, c.console) << c.what;
    EXPECT_EQ(run.exit_code, 0) << c.what;
    EXPECT_EQ(run.listing, kListing) << c.what;
    EXPECT_EQ(run.open_handles, 0) << c.what;
  }
}

TEST(HostFailures, ReadFaultsWhereTheInputIsReadInPieces) {
  // A list far longer than one read of the input, so later reads start inside a line.
  std::string list;
  for (int i = 0; i < 2000; ++i) {
    list += "F" + std::to_string(1000 + i) + ".ZIP      1,234 01-02-93 a file with some words in it\r\n";
  }
  list += "\r\n";
  const auto setup = [&](MemoryEnv& host) { host.AddFile("IN.BBS", list); };
  const FakeRun clean = RunWith({}, setup);
  ASSERT_EQ(clean.listing.size(), 2000 * kListRecordLength);
  int reads = 0;
  for (const Call& call : clean.calls) reads += call.op == Op::kReadAt ? 1 : 0;
  ASSERT_GE(reads, 3);
  for (int nth = 1; nth <= reads; ++nth) {
    const FakeRun run = RunWith({{Op::kReadAt, nth, EIO}}, setup);
    EXPECT_EQ(run.listing, clean.listing) << "read " << nth;
    EXPECT_EQ(run.exit_code, 0) << "read " << nth;
    EXPECT_EQ(run.console.find(Report(57)), run.console.rfind(Report(57))) << "read " << nth;
    std::string without = run.console;
    without.erase(without.find(Report(57)), Report(57).size());
    EXPECT_EQ(without, clean.console) << "read " << nth;
  }
}

TEST(HostFailures, FourCuredFailuresPassAndTheFifthQuits) {
  const std::vector<Fault> four = {
      {Op::kStat, 1, ENOMEDIUM, false, "IN.BBS"},  // 71 at the input's look-up
      {Op::kOpen, 1, EMFILE, false, "OUT.LST"},    // 67 at the output's opening
      {Op::kLength, 1, EIO, false},                // 57 at the output's length
      {Op::kWriteAt, 2, EIO, false},               // 25 at the second record
  };
  const std::string before = Report(71) + Report(67) + Report(57) + kR0 + kR1 + Report(25) + kR2;
  {
    const FakeRun run = RunWith(four, [](MemoryEnv& host) { host.AddFile("OUT.LST", kExisting); });
    EXPECT_EQ(run.console, before + ClosingText());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.listing, Record("OLD ONE") + Record("OLD TWO") + kListing);
  }
  {
    std::vector<Fault> five = four;
    // The fourth write call is the third record's: the fifth failure of the run.
    five.push_back({Op::kWriteAt, 4, EAGAIN, false});
    const FakeRun run = RunWith(five, [](MemoryEnv& host) { host.AddFile("OUT.LST", kExisting); });
    EXPECT_EQ(run.console, before + Report(70) + kQuitLine);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.listing, Record("OLD ONE") + Record("OLD TWO") + kR0 + kR1);
    EXPECT_EQ(run.open_handles, 0);
  }
}

TEST(HostFailures, CloseFailuresAreReportedOnceBecauseTheHandleIsGone) {
  const FakeRun run = RunWith({{Op::kClose, 1, EIO, true}});
  // The retried closes have nothing left to do; the output's own close then fails once.
  EXPECT_EQ(run.console, kListing + Report(57) + Report(57) + ClosingText());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.listing, kListing);
  EXPECT_EQ(run.open_handles, 0);
}

TEST(HostFailures, ConsoleThatCannotBeWrittenStillEndsTheRun) {
  const FakeRun run = RunWith({{Op::kWriteConsole, 1, EIO, true}});
  // The reports cannot be shown either; the trap still counts to five.
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.listing, kListing);
  EXPECT_EQ(run.open_handles, 0);
}

}  // namespace
}  // namespace kevra::testing
