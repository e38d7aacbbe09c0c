// End-to-end stops of a long run on a pseudo-terminal by Ctrl-C, SIGTERM and
// SIGHUP: whole records of the clean run, a tidy terminal, the signal's status.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"
#include "support/terminal_run.h"

namespace kevra::testing {
namespace {

constexpr std::size_t kRecord = 78;
constexpr int kEntries = 5000;  // two records each
const std::vector<std::string> kArgs = {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"};
const std::string kBrightWhite = "\x1b[0;97;40m";
const std::string kGreen = "\x1b[0;32;40m";
const std::string kDefaultColours = "\x1b[0m";

std::string LongList() {
  std::string list;
  for (int i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i);
    list += FirstLine("F" + n + ".ZIP", n, "01-02-93", "file number " + n + " of a long list") + "\r\n" +
            Continuation("described over two lines of the listing") + "\r\n";
  }
  return list + "\r\n";
}

// Waits until `child` is inside a write to its standard output, as
// /proc/PID/syscall tells (the call's number and its first argument), where
// a terminal that is no longer read holds it. Where /proc does not tell, it
// returns at once: the terminal that is not read keeps the run from its end
// all the same, so the stop comes in the middle of the run either way.
void WaitUntilHeldWritingTheTerminal(pid_t child) {
  const std::string path = "/proc/" + std::to_string(child) + "/syscall";
  const std::string writing_standard_output = std::to_string(SYS_write) + " 0x1 ";
  // Only turns a hang into a failure.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < give_up) {
    std::ifstream file(path);
    std::string call;
    if (!std::getline(file, call)) return;
    if (call.rfind(writing_standard_output, 0) == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "the run was never held in a write to its terminal";
}

// Runs kevra in `directory` on a terminal of its own, Ctrl-C sending SIGINT.
// Once `trigger_bytes` have been read from the terminal, it is left unread
// until the run is held in a write to it; then `interrupt` gets the
// terminal's master side and the child, and the rest is read.
TerminalRun RunOnTerminal(const std::string& directory, std::size_t trigger_bytes,
                          const std::function<void(int master, pid_t child)>& interrupt) {
  TerminalProcess process(directory, kArgs, {.interrupt_key = true});
  // The run may end before the trigger: what it did is checked.
  if (process.ReadTerminal(trigger_bytes)) {
    WaitUntilHeldWritingTheTerminal(process.pid());
    interrupt(process.master(), process.pid());
  }
  return process.Finish();
}

struct StopCase {
  const char* what;
  int signal_number;
  const char* signal_name;
  std::function<void(int master, pid_t child)> interrupt;
};

TEST(StopSignalEndToEnd, MidRunOnATerminalLeavesWholeRecordsAndATidyTerminal) {
  TempDir dir;
  dir.Write("in.bbs", LongList());
  const RunResult clean = RunKevra(dir.path(), kArgs);
  ASSERT_EQ(clean.exit_code, 0);
  const std::string clean_listing = dir.Read("out.lst");
  ASSERT_EQ(clean_listing.size(), 2u * kEntries * kRecord);

  const std::vector<StopCase> cases = {
      {"Ctrl-C at the terminal", SIGINT, "SIGINT",
       [](int master, pid_t) {
         const char interrupt_key = '\x03';
         ASSERT_EQ(::write(master, &interrupt_key, 1), 1);
       }},
      {"SIGTERM", SIGTERM, "SIGTERM", [](int, pid_t child) { ::kill(child, SIGTERM); }},
      {"SIGHUP", SIGHUP, "SIGHUP", [](int, pid_t child) { ::kill(child, SIGHUP); }},
  };
  for (const StopCase& c : cases) {
    std::filesystem::remove(dir.Join("out.lst"));
    // Stop once about a fifth of the run has reached the terminal and the
    // run is held writing more to it.
    const TerminalRun run = RunOnTerminal(dir.path(), 2000 * kRecord, c.interrupt);
    EXPECT_EQ(run.status, 128 + c.signal_number) << c.what;

    const std::string listing = dir.Read("out.lst");
    EXPECT_EQ(listing.size() % kRecord, 0u) << c.what;
    EXPECT_GE(listing.size(), 2000 * kRecord) << c.what;
    EXPECT_LT(listing.size(), clean_listing.size()) << c.what;
    EXPECT_EQ(listing, clean_listing.substr(0, listing.size())) << c.what;

    // The echo of exactly the records written, then the terminal's own colours;
    // no closing notice.
    EXPECT_EQ(run.terminal, kBrightWhite + kGreen + listing + kDefaultColours) << c.what;

    const std::size_t records = listing.size() / kRecord;
    const std::string entries =
        std::to_string(records / 2) + " entries converted" + (records % 2 == 0 ? "" : " and one in part");
    EXPECT_EQ(run.errors, "kevra: stopped by " + std::string(c.signal_name) + ": " + entries + ", " +
                              std::to_string(records) +
                              " records written into out.lst from record 1, 0 descriptions cut at 19 lines\n")
        << c.what;
  }
}

}  // namespace
}  // namespace kevra::testing
