// A fault sweep of a run that begins at a line of the list with /R and fills
// a listing that held nearly 32,767 records: every host operation failing
// once and for good, the run must end, keep the earlier records, and tell
// where the list goes on exactly when the trap quit at the full listing.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "convert/entry_fields.h"
#include "host/record_file.h"
#include "run/run_sequence.h"
#include "support/expected_output.h"
#include "support/fake_run.h"
#include "support/fault_env.h"
#include "support/list_lines.h"
#include "support/memory_env.h"

namespace kevra::testing {
namespace {

constexpr int kEarlier = kMaxRecords - 7;
const std::string kTail = "in.bbs out.lst /N1-12 /S14-8 /T23-8 /D32 /E /A /FFILES /O /R3";
const std::string kGoOn = "the list goes on at line ";

MemoryEnv BuildHost() {
  MemoryEnv host;
  std::string list = Line(FirstLine("SKIPPED.ZIP", "", "", "passed over, never looked up"));
  list += Line(Continuation("  passed over too"));
  for (int i = 0; i < 8; ++i) list += kGameList;
  host.AddDirectory("FILES");
  host.AddFile("FILES/GAME.ZIP", "game", 700000000);
  // Without /R3 its archive would be read for the description it lacks.
  host.AddFile("FILES/SKIPPED.ZIP", "no archive", 700000000);
  host.AddFile("in.bbs", list);
  host.AddFile("out.lst", Repeat(Record("EARLIER RECORD"), kEarlier));
  host.set_clock(800000000);
  return host;
}

FakeRun RunWith(int k, bool lasting) {
  MemoryEnv host = BuildHost();
  FaultEnv env(host);
  if (k > 0) env.FailOperation(k, EIO, lasting);
  env.set_operation_limit(100000);
  FakeRun seen;
  seen.exit_code = RunSequence(env, kTail);
  ObserveRun(host, env, "out.lst", &seen);
  return seen;
}

TEST(FullListingFaultSweep, EveryOperationFailingOnceAndForGood) {
  const FakeRun clean = RunWith(0, false);
  ASSERT_EQ(clean.exit_code, 1);
  // Three entries of two records fit, the fourth's first record is the last.
  EXPECT_NE(clean.errors.find(kGoOn + "9 (entry GAME.ZIP): kevra in.bbs out2.lst /N1-12 /S14-8 /T23-8 /D32 /E /A "
                                      "/FFILES /R9\n"),
            std::string::npos)
      << clean.errors;
  // The lines before /R3 never reach the conversion: no search, no archive read.
  for (const Call& call : clean.calls) EXPECT_EQ(call.path.find("SKIPPED"), std::string::npos) << OpName(call.op);
  EXPECT_NE(clean.errors.find("kevra: 0 descriptions taken from archives; 0 archives had none, 0 could not be read\n"),
            std::string::npos)
      << clean.errors;
  const std::string earlier = Repeat(Record("EARLIER RECORD"), kEarlier);
  const int operations = static_cast<int>(clean.calls.size());
  int quits_told = 0;  // runs whose quit the check below looked at
  for (int k = 1; k <= operations; ++k) {
    for (const bool lasting : {false, true}) {
      const FakeRun run = RunWith(k, lasting);
      const std::string where = "operation " + std::to_string(k) + (lasting ? " for good" : " once");
      EXPECT_TRUE(run.exit_code == 1 || run.exit_code == 0) << where;
      EXPECT_EQ(run.open_handles, 0) << where;
      EXPECT_EQ(run.listing.compare(0, earlier.size(), earlier), 0) << where;
      const bool full = run.listing.size() == static_cast<std::size_t>(kMaxRecords) * kListRecordLength;
      const bool goes_on = run.errors.find(kGoOn) != std::string::npos;
      if (goes_on) {
        EXPECT_TRUE(full) << where;
      }
      // Which failure made the trap quit shows in the report before the quit
      // line, when neither stream was the one failing.
      const Op op = clean.calls[static_cast<std::size_t>(k - 1)].op;
      const std::size_t quit = run.console.find(kQuitLine);
      if (op == Op::kWriteConsole || op == Op::kWriteError || quit == std::string::npos ||
          run.errors.find("kevra: stopped by too many errors") == std::string::npos) {
        continue;
      }
      const std::string last_report = Report(63);
      const bool quit_at_full = quit >= last_report.size() &&
                                run.console.compare(quit - last_report.size(), last_report.size(), last_report) == 0;
      EXPECT_EQ(goes_on, quit_at_full) << where << "\n" << run.errors;
      ++quits_told;
    }
  }
  EXPECT_GT(quits_told, 0);
}

}  // namespace
}  // namespace kevra::testing
