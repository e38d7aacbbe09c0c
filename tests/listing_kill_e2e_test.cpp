// End-to-end runs of the kevra binary killed with SIGKILL at a random record
// of a long list, each followed by a rerun with /O: the listing then holds
// the records written before the kill and behind them one whole clean run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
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

constexpr int kEntries = 10000;
constexpr int kKillPoints = 60;
constexpr int kKillsNeeded = 50;  // points at which the run was still going

std::string List() {
  std::string list;
  for (int i = 0; i < kEntries; ++i) {
    list += FirstLine("F" + std::to_string(100000 + i) + ".ZIP", std::to_string(1000 + i), "02-03-94",
                      "a file to be listed") +
            "\r\n";
  }
  return list + "\r\n";
}

std::int64_t SizeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

struct KillPoint {
  bool killed = false;  // the run was still going when the signal came
  std::string failure;  // empty when the rerun repaired the listing
};

// Starts a run, kills it once `target` records are in the listing, and reruns.
KillPoint RunKillPoint(const std::string& list_path, const std::string& clean, const std::string& clean_console,
                       int target) {
  KillPoint point;
  TempDir dir;
  std::filesystem::create_hard_link(list_path, dir.path() / "in.bbs");
  const std::string listing = dir.Join("out.lst");
  {
    KevraProcess run(dir.path(), Arguments("in.bbs", "out.lst"), {}, "/dev/null");
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (SizeOf(listing) < static_cast<std::int64_t>(target * kListRecordLength) &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::yield();
    }
    ::kill(run.pid(), SIGKILL);
    point.killed = run.Finish().exit_code == 128 + SIGKILL;
  }
  const std::string before = ReadFileBytes(listing);
  const std::size_t kept = before.size() / kListRecordLength * kListRecordLength;
  if (before.compare(0, kept, clean, 0, kept) != 0) {
    point.failure = "the killed run wrote a record of its own";
    return point;
  }
  const RunResult rerun = RunKevra(dir.path(), Arguments("in.bbs", "out.lst", {"/O"}));
  if (rerun.exit_code != 0 || rerun.console != clean_console) {
    point.failure = "the rerun did not run cleanly (exit code " + std::to_string(rerun.exit_code) + ")";
  } else if (ReadFileBytes(listing) != clean.substr(0, kept) + clean) {
    point.failure = "the listing is not the " + std::to_string(kept / kListRecordLength) +
                    " records before the kill and a clean run";
  }
  return point;
}

TEST(KillEndToEnd, ARerunWithAppendingRepairsARunKilledAtAnyRecord) {
  TempDir shared;
  shared.Write("in.bbs", List());
  const RunResult clean_run = RunKevra(shared.path(), Arguments("in.bbs", "out.lst"));
  ASSERT_EQ(clean_run.exit_code, 0);
  const std::string clean = shared.Read("out.lst");
  ASSERT_EQ(clean.size(), kEntries * kListRecordLength);

  std::vector<int> targets;
  std::mt19937 random(20240601);
  for (int i = 0; i < kKillPoints; ++i) targets.push_back(static_cast<int>(random() % kEntries));

  std::atomic<int> next{0};
  std::atomic<int> killed{0};
  std::mutex failures_mutex;
  std::vector<std::string> failures;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (int i = next++; i < kKillPoints; i = next++) {
        const KillPoint point = RunKillPoint(shared.Join("in.bbs"), clean, clean_run.console, targets[i]);
        if (point.killed) ++killed;
        if (!point.failure.empty()) {
          const std::lock_guard<std::mutex> lock(failures_mutex);
          failures.push_back("kill at record " + std::to_string(targets[i]) + ": " + point.failure);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::printf("%d kill points, %d killed while running\n", kKillPoints, killed.load());
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  EXPECT_GE(killed.load(), kKillsNeeded);
}

}  // namespace
}  // namespace kevra::testing
