// The opening of the listing on the in-memory host: what counts as a listing,
// and files that appear, change or vanish while the opening is under way.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "host/listing_check.h"
#include "host/record_file.h"
#include "run/run_sequence.h"
#include "support/expected_output.h"
#include "support/fault_env.h"
#include "support/memory_env.h"

namespace kevra::testing {
namespace {

// 101 bytes, so longer than one record of 78. Bytes 77 and 78 fall inside the second line and are
// no CR LF, which is what gives the list away as no listing.
const std::string kList =
    "GAME.ZIP      123,456 03-15-94 GREAT NEW GAME FOR ALL\r\n"
    "UTIL.ZIP          512 12-31-99 a tiny tool\r\n"
    "\r\n";
// The comma is gone from the size and the description in capitals is in mixed case, while the one
// in small letters is unchanged.
const std::string kListing = Record("GAME.ZIP        123456  03-15-94  Great New Game For All") +
                             Record("UTIL.ZIP           512  12-31-99  a tiny tool");
const std::string kRefused = kOutputExistsMessage + ClosingText();

// Runs CouldBeListing on a file of these bytes. True means only that nothing spoke against a
// listing.
bool Check(const std::string& bytes, const std::vector<Fault>& faults = {}) {
  MemoryEnv host;
  host.AddFile("OUT.LST", bytes);
  int handle = -1;
  // Opened and closed on the host itself, not through FaultEnv, so that the faults meet only the
  // operations of the check.
  EXPECT_EQ(host.Open("OUT.LST", OpenMode::kRead, &handle), 0);
  FaultEnv env(host);
  for (const Fault& fault : faults) env.Inject(fault);
  const bool could_be =
      CouldBeListing(env, handle, static_cast<std::int64_t>(bytes.size()), kListRecordLength, kMaxRecords);
  host.Close(handle);
  return could_be;
}

TEST(ListingCheck, WholeRecordsAndATornTailAreAListingAndLineTextIsNot) {
  struct Case {
    const char* what;
    std::string bytes;
    bool listing;
  };
  // 76 characters and a CR make 77 bytes, the one length at which a tail may end in a CR.
  const std::string torn = std::string(76, 'T') + "\r";  // a record that lost its LF
  // Whole records need their CR LF at bytes 77 and 78; a tail may hold no line end except that one
  // CR. In the shifted case the extra space moves the second CR to byte 78 of its record and
  // leaves the LF alone as a tail.
  const std::vector<Case> cases = {
      {"an empty file", "", true},
      {"whole records", kEarlierListing, true},
      {"a torn tail", kEarlierListing + "FILE0307.ZIP   2", true},
      {"a tail that kept its CR as its 77th byte", kEarlierListing + torn, true},
      {"a tail of bytes with no line end", "no line end here", true},
      {"a file list with CR LF", kList + std::string(200, ' '), false},
      {"a file list shorter than a record", "GAME.ZIP 1 01-01-90 a game\r\n", false},
      {"a file list with LF", "GAME.ZIP 1 01-01-90 a game\nUTIL.ZIP 2 01-01-90 a tool\n", false},
      {"a tail with a CR before its 77th byte", kEarlierListing + "GAME.ZIP\r", false},
      {"a record whose CR LF is shifted", Record("ONE") + " " + Record("TWO"), false},
      {"a bad record behind good ones", kEarlierListing + std::string(kListRecordLength, 'x') + kEarlierListing, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.bytes), c.listing) << c.what;
}

// Both sides of the limit: line ends behind record kMaxRecords are not looked at, but a wrong last
// byte in that very record still counts.
TEST(ListingCheck, OnlyTheRecordsARecordNumberReachesCount) {
  const std::string full = Repeat(Record("R"), kMaxRecords);
  EXPECT_TRUE(Check(full + "behind them\nanything at all\r"));
  std::string last_bad = full;
  last_bad[last_bad.size() - 1] = ' ';
  EXPECT_FALSE(Check(last_bad));
}

// A failed read must not get a file refused, so the answer stays true. The first list is 301
// bytes, three records and a tail of 67. Once the first read has shown the records to be bad, a
// fault set for the second changes nothing. kList alone has line ends in the 23 bytes behind its
// only whole record, and the answer is true even so.
TEST(ListingCheck, AReadThatFailsDecidesNothing) {
  const std::string list = kList + std::string(200, ' ');
  EXPECT_TRUE(Check(list, {{Op::kReadAt, 1, EIO}}));
  EXPECT_FALSE(Check(list, {{Op::kReadAt, 2, EIO}}));  // the records are read in one piece
  EXPECT_TRUE(Check(kList, {{Op::kReadAt, 1, EIO}}));
}

// The starting values of -1 match no expected result, so a field left unset makes a test fail.
struct Outcome {
  int exit_code = -1;
  std::string console;
  bool output_exists = false;
  std::string output;
  int output_opens = 0;
  int open_handles = -1;
};

// A run on IN.BBS into OUT.LST whose host `hook` may change before each
// operation.
Outcome RunWith(const std::string& tail, MemoryEnv& host, const std::function<void(const Call&)>& hook) {
  host.AddFile("IN.BBS", kList);
  FaultEnv env(host);
  // The hook runs before the operation reaches the host. It changes the host directly, so what it
  // does is not among the recorded calls.
  env.set_before_call(hook);
  Outcome outcome;
  outcome.exit_code = RunSequence(env, tail);
  outcome.console = env.console();
  outcome.output_exists = host.Exists("OUT.LST");
  outcome.output = host.Read("OUT.LST");
  // Counts the opens of the listing in every mode, creation included.
  for (const Call& call : env.calls()) outcome.output_opens += call.op == Op::kOpen && call.path == "OUT.LST";
  // Taken after the run has ended: zero means that files given up on the way were closed too.
  outcome.open_handles = host.open_handles();
  return outcome;
}

// The columns fit kList: name from 1, size from 14 and date from 23, both 8 wide, description from
// 32. kNew differs only in having no /O.
const std::string kAppend = "in.bbs OUT.LST /N1-12 /S14-8 /T23-8 /D32 /O";
const std::string kNew = "in.bbs OUT.LST /N1-12 /S14-8 /T23-8 /D32";

// The file turns up after the run has found none and is about to create one. The result must be
// the same as if it had been there from the start: appended to, or refused with exit code 2.
TEST(ListingOpening, AFileThatAppearsBeforeTheCreationIsTakenAsExisting) {
  struct Case {
    const char* what;
    std::string tail;
    std::string appearing;
    std::string console;
    std::string output;
    int exit_code;
  };
  const std::vector<Case> cases = {
      {"a listing, with /O", kAppend, kEarlierListing, kListing + ClosingText(), kEarlierListing + kListing, 0},
      {"a listing, without /O", kNew, kEarlierListing, kRefused, kEarlierListing, 2},
      {"a file list, with /O", kAppend, kList, kRefused, kList, 2},
  };
  for (const Case& c : cases) {
    MemoryEnv host;
    bool appeared = false;
    const Outcome run = RunWith(c.tail, host, [&](const Call& call) {
      if (call.op == Op::kOpen && call.mode == OpenMode::kCreateNew && !appeared) {
        appeared = true;
        host.AddFile("OUT.LST", c.appearing);
      }
    });
    // Makes sure that the run did get as far as creating the listing.
    EXPECT_TRUE(appeared) << c.what;
    EXPECT_EQ(run.console, c.console) << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(run.open_handles, 0) << c.what;
  }
}

// Between opening and locking, the name can come to mean another file or none. Writing on would
// put the records into a file that can no longer be found under OUT.LST.
TEST(ListingOpening, AFileReplacedOrRemovedBeforeTheLockIsOpenedAgain) {
  struct Case {
    const char* what;
    bool existing;
    bool replace;  // otherwise removed
    std::string output;
  };
  const std::vector<Case> cases = {
      {"an existing listing replaced", true, true, Record("NEW ONE") + kListing},
      {"an existing listing removed", true, false, kListing},
      {"a new listing replaced", false, true, Record("NEW ONE") + kListing},
      {"a new listing removed", false, false, kListing},
  };
  for (const Case& c : cases) {
    MemoryEnv host;
    if (c.existing) host.AddFile("OUT.LST", kEarlierListing);
    bool changed = false;
    const Outcome run = RunWith(kAppend, host, [&](const Call& call) {
      // Only the first lock is disturbed, so the second attempt can succeed.
      if (call.op != Op::kLockExclusive || changed) return;
      changed = true;
      if (c.replace) {
        host.AddFile("OUT.LST", Record("NEW ONE"));
      } else {
        host.Remove("OUT.LST");
      }
    });
    EXPECT_EQ(run.console, kListing + ClosingText()) << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
    // One open for the file that lost its name and one for the file that was written.
    EXPECT_EQ(run.output_opens, 2) << c.what;
    EXPECT_EQ(run.exit_code, 0) << c.what;
    EXPECT_EQ(run.open_handles, 0) << c.what;
  }
}

TEST(ListingOpening, ANameThatKeepsChangingIsABusyFile) {
  MemoryEnv host;
  host.AddFile("OUT.LST", kEarlierListing);
  const Outcome run = RunWith(kAppend, host, [&](const Call& call) {
    // The new file holds the same bytes each time and still counts as a change, so it is the file
    // that is compared, not its content. After repeated changes the run quits with 70, as it does
    // when another run holds the listing.
    if (call.op == Op::kLockExclusive) host.AddFile("OUT.LST", kEarlierListing);
  });
  EXPECT_EQ(run.console, QuitAfterFive(70));
  EXPECT_EQ(run.output, kEarlierListing);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.open_handles, 0);
}

TEST(ListingOpening, ANewListingIsRemovedWhenItsOpeningFailsAfterTheCreation) {
  // Otherwise the retry would meet the run's own file as an existing one.
  MemoryEnv host;
  host.AddFile("IN.BBS", kList);
  FaultEnv env(host);
  // Only the first such call fails, which comes after the creation; the retry gets through.
  env.Inject({Op::kStatHandle, 1, EIO});
  const int exit_code = RunSequence(env, kNew);
  // One report, then the complete listing and a normal end. As kNew has no /O, a leftover file
  // would have brought the refusal instead.
  EXPECT_EQ(env.console(), Report(57) + kListing + ClosingText());
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(host.Read("OUT.LST"), kListing);
  int creations = 0;
  // Two creations show that the second attempt made the file anew and did not go on with the first
  // one.
  for (const Call& call : env.calls()) creations += call.op == Op::kOpen && call.mode == OpenMode::kCreateNew;
  EXPECT_EQ(creations, 2);
}

}  // namespace
}  // namespace kevra::testing
