// Failure rows that real files show even to root, run through the binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

const std::string kList =
    "GAME.ZIP      123,456 03-15-94 GREAT NEW GAME FOR ALL\r\n"
    "                               (SHAREWARE) BY THE AUTHOR\r\n";

std::string QuitAfterFive(int error_number) { return Repeat(Report(error_number), 5) + kQuitLine; }

TEST(FailureRealFile, OutputNameOfADirectoryIsRefusedWithSeventyFive) {
  TempDir dir;
  dir.Write("in.bbs", kList);
  std::filesystem::create_directory(dir.path() / "out.lst");
  const RunResult run = RunKevra(dir.path(), {"in.bbs", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"});
  EXPECT_EQ(run.console, QuitAfterFive(75));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "out.lst"));
}

TEST(FailureRealFile, InputThatCannotBeReadGivesFiftySeven) {
  // Reading a process's own memory at address 0 is a read fault on any Linux.
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc here";
  TempDir dir;
  const RunResult run = RunKevra(dir.path(), {"/proc/self/mem", "out.lst", "/N1-12", "/S14-8", "/T23-8", "/D32"});
  EXPECT_EQ(run.console, QuitAfterFive(57));
  EXPECT_EQ(run.exit_code, 1);
  // The listing the run created took no record and is removed again.
  EXPECT_FALSE(dir.Exists("out.lst"));
}

}  // namespace
}  // namespace kevra::testing
