// End-to-end runs of the kevra binary killed with SIGKILL at chosen records of
// a long list, each followed by a rerun with /O: the listing then holds the
// records written before the kill and behind them one whole clean run.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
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

// A rerun behind the last kill point still fits in one listing.
constexpr int kEntries = 16000;
constexpr int kKillPoints = 60;
// The most writes of echo a run on the whole list makes before its last lines.
constexpr int kMostHeldWrites = (kEntries - 1) / kEchoLinesPerWrite;

// Entries `first` to kEntries - 1 of the list, one record each.
std::string List(int first = 0) {
  std::string list;
  for (int i = first; i < kEntries; ++i) {
    list += FirstLine("F" + std::to_string(100000 + i) + ".ZIP", std::to_string(1000 + i), "02-03-94",
                      "a file to be listed") +
            "\r\n";
  }
  return list + "\r\n";
}

// Where a run is killed: behind `before` records of the clean run already in
// the listing (none: the run makes the listing), once the run has made
// `writes` writes of echo, so when the listing holds before + writes x 421
// records and the run is held in its next write to the console.
struct KillPoint {
  int before;
  int writes;
  int Record() const { return before + writes * kEchoLinesPerWrite; }
};

// What was wrong at a kill point; empty when the rerun repaired the listing.
std::string RunKillPoint(const std::string& list_path, const std::string& clean, const std::string& clean_console,
                         const KillPoint& point) {
  TempDir dir;
  std::filesystem::create_hard_link(list_path, dir.path() / "all.bbs");
  const std::string listing = dir.Join("out.lst");
  const std::size_t killed_at = static_cast<std::size_t>(point.Record()) * kListRecordLength;
  std::vector<std::string> arguments = Arguments("all.bbs", "out.lst");
  if (point.before > 0) {
    dir.Write("rest.bbs", List(point.before));
    dir.Write("out.lst", clean.substr(0, static_cast<std::size_t>(point.before) * kListRecordLength));
    arguments = Arguments("rest.bbs", "out.lst", {"/O"});
  }
  {
    KevraLimits limits;
    limits.console_capacity = kOnePageConsole;
    KevraProcess run(dir.path(), arguments, limits);
    // An echo line is as long as a record.
    const std::size_t echo_read = static_cast<std::size_t>(point.writes - 1) * kEchoLinesPerWrite * kListRecordLength;
    if (!run.ReadConsole(echo_read)) return "the run's echo ended before " + std::to_string(echo_read) + " bytes";
    if (!run.WaitForFileSize(listing, static_cast<std::int64_t>(killed_at))) {
      return "the listing did not stop at " + std::to_string(point.Record()) + " records";
    }
    ::kill(run.pid(), SIGKILL);
    const RunResult killed = run.Finish();
    if (killed.exit_code != 128 + SIGKILL) {
      return "the run was not killed (exit code " + std::to_string(killed.exit_code) + ")";
    }
    // Its echo shows only records it wrote: each is echoed just before it is written.
    const std::size_t own_start = static_cast<std::size_t>(point.before) * kListRecordLength;
    if (killed.console.size() > killed_at - own_start ||
        killed.console != clean.substr(own_start, killed.console.size())) {
      return "the killed run echoed what is not in the listing";
    }
  }
  const std::string before = ReadFileBytes(listing);
  // Held between two records, the run leaves no part of one behind.
  if (before.size() != killed_at) {
    return "the listing holds " + std::to_string(before.size()) + " bytes, not " + std::to_string(killed_at);
  }
  if (before != clean.substr(0, killed_at)) return "the killed run wrote a record of its own";
  const RunResult rerun = RunKevra(dir.path(), Arguments("all.bbs", "out.lst", {"/O"}));
  if (rerun.exit_code != 0 || rerun.console != clean_console) {
    return "the rerun did not run cleanly (exit code " + std::to_string(rerun.exit_code) + ")";
  }
  if (ReadFileBytes(listing) != before + clean) {
    return "the listing is not the " + std::to_string(point.Record()) + " records before the kill and a clean run";
  }
  return "";
}

TEST(KillEndToEnd, ARerunWithAppendingRepairsARunKilledAtAnyRecord) {
  TempDir shared;
  shared.Write("in.bbs", List());
  const RunResult clean_run = RunKevra(shared.path(), Arguments("in.bbs", "out.lst"));
  ASSERT_EQ(clean_run.exit_code, 0);
  const std::string clean = shared.Read("out.lst");
  ASSERT_EQ(clean.size(), kEntries * kListRecordLength);

  // A third of the runs make the listing; the others append to one that holds
  // the clean run's first records, so that the kill can come at any record.
  std::vector<KillPoint> points;
  std::mt19937 random(20240601);
  for (int i = 0; i < kKillPoints; ++i) {
    const int writes = 1 + static_cast<int>(random() % kMostHeldWrites);
    const int room = kEntries - writes * kEchoLinesPerWrite;
    points.push_back({i % 3 == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(room)), writes});
  }

  std::atomic<int> next{0};
  std::mutex failures_mutex;
  std::vector<std::string> failures;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (int i = next++; i < kKillPoints; i = next++) {
        const std::string failure = RunKillPoint(shared.Join("in.bbs"), clean, clean_run.console, points[i]);
        if (!failure.empty()) {
          const std::lock_guard<std::mutex> lock(failures_mutex);
          failures.push_back("kill at record " + std::to_string(points[i].Record()) + ": " + failure);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  const auto [lowest, highest] = std::minmax_element(
      points.begin(), points.end(), [](const KillPoint& a, const KillPoint& b) { return a.Record() < b.Record(); });
  std::printf("%d runs killed, at records %d to %d\n", kKillPoints, lowest->Record(), highest->Record());
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace kevra::testing
