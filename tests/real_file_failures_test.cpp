// Failures that real files show even to root, run through the binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/expected_output.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

TEST(RealFileFailures, OutputNameOfADirectoryIsRefusedWithSeventyFive) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  std::filesystem::create_directory(dir.path() / "out.lst");
  const RunResult run = RunKevra(dir.path(), Arguments("in.bbs", "out.lst"));
  EXPECT_EQ(run.console, QuitAfterFive(75));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "out.lst"));
}

TEST(RealFileFailures, InputThatCannotBeReadGivesFiftySeven) {
  // Reading a process's own memory at address 0 is a read fault on any Linux.
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc here";
  TempDir dir;
  const RunResult run = RunKevra(dir.path(), Arguments("/proc/self/mem", "out.lst"));
  EXPECT_EQ(run.console, QuitAfterFive(57));
  EXPECT_EQ(run.exit_code, 1);
  // The listing the run created took no record and is removed again.
  EXPECT_FALSE(dir.Exists("out.lst"));
}

}  // namespace
}  // namespace kevra::testing
