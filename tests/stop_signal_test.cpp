// A stop signal at every point of a run through the in-memory host: whole
// records of the clean run, closed files, a restored terminal, the summary.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "run/run_sequence.h"
#include "support/expected_output.h"
#include "support/fake_run.h"
#include "support/fault_env.h"
#include "support/list_lines.h"
#include "support/memory_env.h"
#include "support/run_kevra.h"

namespace kevra::testing {
namespace {

constexpr std::size_t kRecord = 78;
constexpr int kEntries = 120;
const std::string kTail = "in.bbs out.lst /N1-12 /S14-8 /T23-8 /D32 /O";
const std::string kExisting = Record("EARLIER ONE") + Record("EARLIER TWO");
const std::string kDefaultColours = "\x1b[0m";

MemoryEnv BuildHost(bool listing_exists) {
  std::string list;
  for (int i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i);
    list += FirstLine("F" + n + ".ZIP", n + "00", "01-02-93", "entry number " + n + " with a description") + "\r\n";
    // Every third entry runs over two records.
    if (i % 3 == 0) list += Continuation("that goes on to a second line of the listing, number " + n) + "\r\n";
  }
  list += "\r\n";
  MemoryEnv host;
  host.AddFile("in.bbs", list);
  if (listing_exists) host.AddFile("out.lst", kExisting);
  return host;
}

// stop_after < 0: no stop signal comes.
FakeRun RunStopped(const MemoryEnv& prototype, int stop_after, bool terminal) {
  MemoryEnv host = prototype;
  FaultEnv env(host);
  env.set_terminal(terminal);
  if (stop_after >= 0) env.StopAfter(stop_after, SIGINT);
  FakeRun seen;
  seen.exit_code = RunSequence(env, kTail);
  ObserveRun(host, env, "out.lst", &seen);
  return seen;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void SweepStops(bool listing_exists, bool terminal) {
  const MemoryEnv host = BuildHost(listing_exists);
  const FakeRun clean = RunStopped(host, -1, terminal);
  ASSERT_EQ(clean.exit_code, 0);
  const std::string before = listing_exists ? kExisting : "";
  ASSERT_TRUE(StartsWith(clean.listing, before));
  const std::string clean_records = clean.listing.substr(before.size());
  ASSERT_GT(clean_records.size(), kEntries * kRecord);

  int stopped_runs = 0;
  for (int k = 0; k <= static_cast<int>(clean.calls.size()); ++k) {
    const std::string where = "stop after operation " + std::to_string(k) + (terminal ? " on a terminal" : "") + ": ";
    const FakeRun run = RunStopped(host, k, terminal);
    EXPECT_EQ(run.open_handles, 0) << where;
    if (run.exit_code == 0) {
      // The stop came after the last point that looks for one: a clean run.
      EXPECT_EQ(run.listing, clean.listing) << where;
      EXPECT_EQ(run.console, clean.console) << where;
      continue;
    }
    ++stopped_runs;
    ASSERT_EQ(run.exit_code, 128 + SIGINT) << where;
    ASSERT_TRUE(StartsWith(run.listing, before)) << where << "an earlier record was changed";
    const std::string written = run.listing.substr(before.size());
    EXPECT_EQ(written.size() % kRecord, 0u) << where;
    EXPECT_TRUE(StartsWith(clean_records, written)) << where << "a record differs from the clean run's";
    // A listing the run created is not left behind while it holds no record.
    EXPECT_EQ(run.listing_exists, listing_exists || !written.empty()) << where;

    // At most the record whose check came before the signal is written after it.
    int late_writes = 0;
    for (std::size_t i = static_cast<std::size_t>(k); i < run.calls.size(); ++i) {
      if (run.calls[i].op == Op::kWriteAt) ++late_writes;
    }
    EXPECT_LE(late_writes, 1) << where;

    // The echo is the records written, with no closing notice; a terminal is
    // left in its own colours.
    EXPECT_EQ(run.console.find("Thank you"), std::string::npos) << where;
    if (terminal) {
      EXPECT_TRUE(EndsWith(run.console, written + kDefaultColours)) << where;
    } else {
      EXPECT_EQ(run.console, written) << where;
    }

    const bool loop_reached = run.errors.find("stopped by SIGINT: ") != std::string::npos;
    if (loop_reached) {
      const std::string records = std::to_string(written.size() / kRecord) + " record";
      EXPECT_NE(run.errors.find(", " + records), std::string::npos) << where << run.errors;
      EXPECT_TRUE(EndsWith(run.errors, " cut at 19 lines\n")) << where << run.errors;
    } else {
      EXPECT_EQ(run.errors, "") << where;
      EXPECT_EQ(written, "") << where;
    }
  }
  EXPECT_GT(stopped_runs, static_cast<int>(clean.calls.size()) / 2);
}

TEST(StopSignal, AtEveryOperationOfARunThatAppends) { SweepStops(true, false); }

TEST(StopSignal, AtEveryOperationOfARunOnATerminal) { SweepStops(false, true); }

TEST(StopSignal, BeforeTheListingIsOpenedLeavesNoListing) {
  const FakeRun run = RunStopped(BuildHost(false), 0, false);
  EXPECT_EQ(run.exit_code, 128 + SIGINT);
  EXPECT_FALSE(run.listing_exists);
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.errors, "");
}

TEST(StopSignal, BeforeTheFirstRecordRemovesOnlyAListingTheRunCreated) {
  struct Case {
    const char* what;
    bool listing_exists;
    std::string listing;  // what it holds before the run
  };
  const std::vector<Case> cases = {
      {"no listing", false, ""},
      {"an empty listing", true, ""},
      {"a listing of two records", true, kExisting},
  };
  for (const Case& c : cases) {
    MemoryEnv host = BuildHost(false);
    if (c.listing_exists) host.AddFile("out.lst", c.listing);
    // The signal comes while the listing is opened, before its first record.
    const FakeRun clean = RunStopped(host, -1, false);
    std::size_t opening = 0;
    while (opening < clean.calls.size() &&
           !(clean.calls[opening].op == Op::kOpen && clean.calls[opening].path == "out.lst")) {
      ++opening;
    }
    ASSERT_LT(opening, clean.calls.size()) << c.what << ": the listing is never opened";
    const FakeRun run = RunStopped(host, static_cast<int>(opening) + 1, false);
    EXPECT_EQ(run.exit_code, 128 + SIGINT) << c.what;
    EXPECT_EQ(run.listing_exists, c.listing_exists) << c.what;
    EXPECT_EQ(run.listing, c.listing) << c.what;
    EXPECT_EQ(run.open_handles, 0) << c.what;
    EXPECT_EQ(run.console, "") << c.what;
    EXPECT_EQ(run.errors,
              "kevra: stopped by SIGINT: 0 entries converted, 0 records written into out.lst, 0 descriptions cut at "
              "19 lines\n")
        << c.what;
  }
}

TEST(StopSignal, SummaryNamesTheSignalAndThePartOfAnEntry) {
  // Stop after the first record of the first entry, which runs over two.
  const MemoryEnv host = BuildHost(false);
  const FakeRun clean = RunStopped(host, -1, false);
  int first_write = 0;
  while (clean.calls[static_cast<std::size_t>(first_write)].op != Op::kWriteAt) ++first_write;
  const FakeRun run = RunStopped(host, first_write + 1, false);
  EXPECT_EQ(run.exit_code, 128 + SIGINT);
  EXPECT_EQ(run.listing, clean.listing.substr(0, kRecord));
  EXPECT_EQ(run.errors,
            "kevra: stopped by SIGINT: 0 entries converted and one in part, 1 record written into out.lst from record "
            "1, 0 descriptions cut at 19 lines\n");
}

}  // namespace
}  // namespace kevra::testing
