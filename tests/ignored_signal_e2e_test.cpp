// End-to-end: a SIGINT ignored when kevra started (a run a script put in the
// background) stays ignored; one not ignored stops the run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "convert/entry_fields.h"
#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

// One record each: far more echo than a pipe and the echo buffer hold, so the
// run cannot end before the test reads its standard output.
constexpr int kEntries = 20000;

std::string List() {
  std::string list;
  for (int i = 0; i < kEntries; ++i) {
    list += FirstLine("F" + std::to_string(i) + ".ZIP", "1", "01-02-93", "a file") + "\r\n";
  }
  return list;
}

// Waits until the run has written its first record (so its signal handling is
// set up) or has ended; it has ended only if it failed.
bool WaitForTheFirstRecord(const TempDir& dir, int pid) {
  for (;;) {
    std::error_code error;
    const auto size = std::filesystem::file_size(dir.Join("out.lst"), error);
    if (!error && size >= kListRecordLength) return true;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(IgnoredSignalEndToEnd, ASigintIgnoredAtTheStartDoesNotStopTheRun) {
  const std::string list = List();
  for (const bool ignored : {true, false}) {
    TempDir dir;
    dir.Write("in.bbs", list);
    KevraLimits limits;
    limits.sigint_ignored = ignored;
    KevraProcess process(dir.path(), Arguments("in.bbs", "out.lst"), limits);
    ASSERT_TRUE(WaitForTheFirstRecord(dir, process.pid())) << ignored;
    ASSERT_EQ(::kill(process.pid(), SIGINT), 0);
    const RunResult run = process.Finish();
    const std::string listing = dir.Read("out.lst");
    if (ignored) {
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(listing.size(), kEntries * kListRecordLength);
      EXPECT_EQ(run.console, listing + ClosingText());
      EXPECT_EQ(run.errors, "kevra: " + std::to_string(kEntries) + " entries converted, " + std::to_string(kEntries) +
                                " records written into out.lst from record 1, 0 descriptions cut at 19 lines\n");
    } else {
      // The same signal, not ignored, stops the run before its end.
      EXPECT_EQ(run.exit_code, 128 + SIGINT);
      EXPECT_LT(listing.size(), kEntries * kListRecordLength);
      EXPECT_EQ(run.errors.rfind("kevra: stopped by SIGINT: ", 0), 0u) << run.errors;
    }
  }
}

}  // namespace
}  // namespace kevra::testing
