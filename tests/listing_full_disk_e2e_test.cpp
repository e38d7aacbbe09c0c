// End-to-end runs of the kevra binary that fill the disk, or reach the
// file-size limit: the listing keeps whole records only, and the console
// shows the record that did not fit, 61, four times 52 and the quit line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/small_file_system.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

constexpr int kEntries = 1500;

// kEntries entries of one record each, and those records.
std::string List() {
  std::string list;
  for (int i = 0; i < kEntries; ++i) {
    list += FirstLine("FILE" + std::to_string(1000 + i) + ".ZIP", std::to_string(i + 1), "01-01-90", "a file") + "\r\n";
  }
  return list + "\r\n";
}

std::string Records() {
  std::string records;
  for (int i = 0; i < kEntries; ++i) {
    records += Listed("FILE" + std::to_string(1000 + i) + ".ZIP", std::to_string(i + 1), "01-01-90", "a file");
  }
  return records;
}

TEST(FullDiskEndToEnd, ASmallFileSystemKeepsWholeRecordsOnly) {
  TempDir dir;
  dir.Write("in.bbs", List());
  std::filesystem::create_directory(dir.path() / "small");
  const std::string console_copy = dir.Join("console");
  const std::string listing_copy = dir.Join("listing");
  std::string why_not;
  // 64 KiB: room for 840 records and a part of the next one.
  const int exit_code = InSmallFileSystem(
      dir.Join("small"), 65536,
      [&] {
        const RunResult run = RunKevra(dir.Join("small"), Arguments("../in.bbs", "out.lst"));
        WriteFileBytes(console_copy, run.console);
        WriteFileBytes(listing_copy, ReadFileBytes(dir.Join("small/out.lst")));
        return run.exit_code;
      },
      &why_not);
  if (exit_code < 0) GTEST_SKIP() << "no small file system for this test: " << why_not;
  const std::string records = Records();
  const std::string listing = ReadFileBytes(listing_copy);
  ASSERT_EQ(listing.size() % kListRecordLength, 0u);
  const std::size_t whole = listing.size() / kListRecordLength;
  ASSERT_GT(whole, 0u);
  ASSERT_LT(whole, static_cast<std::size_t>(kEntries)) << "the file system did not fill up";
  EXPECT_EQ(listing, records.substr(0, whole * kListRecordLength));
  EXPECT_EQ(ReadFileBytes(console_copy), records.substr(0, (whole + 1) * kListRecordLength) + QuitAfterDiskFull());
  EXPECT_EQ(exit_code, 1);
}

TEST(FullDiskEndToEnd, TheFileSizeLimitCountsAsAFullDisk) {
  struct Case {
    const char* what;
    std::string existing;  // empty: no listing before the run
    std::size_t room;      // records the limit leaves room for behind the existing ones
  };
  const std::string earlier = Repeat(Record("EARLIER"), 50);
  const std::vector<Case> cases = {
      {"a new listing", "", 100},
      {"onto a listing with a torn tail", earlier + "FILE0307.ZIP   2", 10},
  };
  const std::string records = Records();
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("in.bbs", List());
    const bool append = !c.existing.empty();
    if (append) dir.Write("out.lst", c.existing);
    const std::size_t whole_before = c.existing.size() / kListRecordLength;
    // The limit falls 40 bytes into the record after the room.
    KevraLimits limits;
    limits.file_size = static_cast<long long>((whole_before + c.room) * kListRecordLength + 40);
    const RunResult run = KevraProcess(dir.path(),
                                       Arguments("in.bbs", "out.lst",
                                                 append ? std::vector<std::string>{"/O"} : std::vector<std::string>{}),
                                       limits)
                              .Finish();
    EXPECT_EQ(run.console, records.substr(0, (c.room + 1) * kListRecordLength) + QuitAfterDiskFull()) << c.what;
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(dir.Read("out.lst"),
              c.existing.substr(0, whole_before * kListRecordLength) + records.substr(0, c.room * kListRecordLength))
        << c.what;
  }
}

}  // namespace
}  // namespace kevra::testing
