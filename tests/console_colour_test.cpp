// Console colours: ANSI sequences on a terminal only, and the terminal's own
// attributes restored however the run ends.
#include <gtest/gtest.h>

#include <string>

#include "run/run_sequence.h"
#include "support/expected_output.h"
#include "support/fault_env.h"
#include "support/list_lines.h"
#include "support/run_kevra.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

// Runs the whole program in-process on a small game list, with the environment's terminal flag on
// or off, and compares the complete console text. On a terminal a normal run opens bright white,
// turns green for the record echo, goes bright white for the closing text and ends with green and
// the attribute reset.
const std::string kBrightWhite = "\x1b[0;97;40m";
const std::string kGreen = "\x1b[0;32;40m";
const std::string kDefault = "\x1b[0m";

std::string RunOnTerminal(const std::string& tail, bool terminal, int* exit_code) {
  TempDir dir;
  dir.Write("in.bbs", kGameList);
  // The command tails name in.bbs and out.lst without a directory, so the run has to start inside
  // the temporary one.
  ScopedChdir chdir(dir.path());
  FaultEnv env(PosixEnvInstance());
  env.set_terminal(terminal);
  *exit_code = RunSequence(env, tail);
  return env.console();
}

TEST(ConsoleColours, NormalRunOnATerminal) {
  int exit_code = -1;
  const std::string console = RunOnTerminal("in.bbs out.lst /N1-12 /S14-8 /T23-8 /D32", true, &exit_code);
  EXPECT_EQ(console, kBrightWhite + kGreen + kGameRecords + kBrightWhite + ClosingText() + kGreen + kDefault);
  EXPECT_EQ(exit_code, 0);
}

// Without /D32 the run ends early with exit code 1, yet the reset must still be the last thing
// written.
TEST(ConsoleColours, TrapQuitOnATerminalStillRestoresTheTerminal) {
  int exit_code = -1;
  const std::string console = RunOnTerminal("in.bbs out.lst /N1-12 /S14-8 /T23-8", true, &exit_code);
  EXPECT_EQ(console, kBrightWhite + kGreen + QuitAfterFive(5) + kDefault);
  EXPECT_EQ(exit_code, 1);
}

TEST(ConsoleColours, NoEscapeSequenceWhenNotATerminal) {
  int exit_code = -1;
  const std::string console = RunOnTerminal("in.bbs out.lst /N1-12 /S14-8 /T23-8 /D32", false, &exit_code);
  EXPECT_EQ(console, kGameRecords + ClosingText());
}

// Bright white comes twice in a row because the closing text switches the colour itself, whatever
// was in force before.
TEST(ConsoleColours, UsageLineIsBrightWhite) {
  int exit_code = -1;
  const std::string console = RunOnTerminal("", true, &exit_code);
  EXPECT_EQ(console, kBrightWhite + kUsageMessage + kBrightWhite + ClosingText() + kGreen + kDefault);
  EXPECT_EQ(exit_code, 2);
}

}  // namespace
}  // namespace kevra::testing
