// The console's writes: a console that takes a few bytes at a time shows every
// byte once, a write that fails inside the echo loses and repeats nothing, and
// on a terminal the echo goes out at least every 1/30 s while lines come.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/env_wrapper.h"
#include "run/run_sequence.h"
#include "support/expected_output.h"
#include "support/fault_env.h"
#include "support/list_lines.h"
#include "support/memory_env.h"

namespace kevra::testing {
namespace {

constexpr std::size_t kBytesPerWrite = 5;
const std::string kTail = "in.bbs OUT.LST /N1-12 /S14-8 /T23-8 /D32";

// A console that takes at most kBytesPerWrite bytes a write, as a slow pipe may.
class TrickleConsole final : public EnvWrapper {
 public:
  explicit TrickleConsole(Env& target) : EnvWrapper(target) {}

  int WriteConsole(const char* data, std::size_t n, std::size_t* written) override {
    return target().WriteConsole(data, std::min(n, kBytesPerWrite), written);
  }
};

// The console of a run on kGameList, through a trickling console or not.
std::string ConsoleOfRun(bool terminal, bool trickle, const std::vector<Fault>& faults = {}) {
  MemoryEnv host;
  host.AddFile("IN.BBS", kGameList);
  FaultEnv seen(host);
  seen.set_terminal(terminal);
  for (const Fault& fault : faults) seen.Inject(fault);
  TrickleConsole trickling(seen);
  Env& env = trickle ? static_cast<Env&>(trickling) : seen;
  EXPECT_EQ(RunSequence(env, kTail), 0);
  return seen.console();
}

TEST(ConsoleWrites, AConsoleThatTakesAFewBytesAtATimeShowsEverythingOnce) {
  EXPECT_EQ(ConsoleOfRun(false, true), kGameRecords + ClosingText());
  // On a terminal the colours and every line go out in pieces as well.
  EXPECT_EQ(ConsoleOfRun(true, true), ConsoleOfRun(true, false));
}

TEST(ConsoleWrites, AWriteThatFailsInsideTheEchoBufferLosesAndRepeatsNothing) {
  // The echo buffer goes out with the first message; the tenth write fails
  // after 45 of its bytes, and the report that follows writes out the rest.
  EXPECT_EQ(ConsoleOfRun(false, true, {{Op::kWriteConsole, 10, EIO}}), kGameRecords + Report(57) + ClosingText());
}

// How many writes a terminal gets for `lines` echo lines that come `step`
// microseconds apart, and whether it saw every line once, in order.
int TerminalWritesFor(int lines, std::int64_t step) {
  MemoryEnv host;
  FaultEnv terminal(host);
  terminal.set_terminal(true);
  std::string expected;
  {
    Console console(terminal);
    for (int i = 0; i < lines; ++i) {
      const std::string line = "LINE " + std::to_string(i) + "\x1b";
      host.set_steady_time(step * i);
      console.EchoLine(line);
      expected += "LINE " + std::to_string(i) + "?\r\n";
    }
  }
  EXPECT_EQ(terminal.console(), expected);
  return static_cast<int>(std::count_if(terminal.calls().begin(), terminal.calls().end(),
                                        [](const Call& call) { return call.op == Op::kWriteConsole; }));
}

TEST(ConsoleWrites, ATerminalGetsTheEchoAtLeastEveryThirtiethOfASecond) {
  // Lines that come faster than that are gathered into few writes; lines that
  // come slower go out one write each, so the screen is never more than
  // 1/30 s behind while records keep coming.
  EXPECT_EQ(TerminalWritesFor(300, 1000), 9);   // 300 lines in 0.3 s: 8 on the way, 1 at the end
  EXPECT_EQ(TerminalWritesFor(30, 40000), 30);  // one line every 40 ms
  EXPECT_EQ(TerminalWritesFor(1, 0), 1);        // the last lines go out at the end
}

TEST(ConsoleWrites, AMessageOnATerminalFollowsTheEchoLinesBeforeIt) {
  MemoryEnv host;
  FaultEnv terminal(host);
  terminal.set_terminal(true);
  Console console(terminal);
  console.EchoLine("FIRST");
  console.PrintLine(" 61            0 ");
  EXPECT_EQ(terminal.console(), "FIRST\r\n 61            0 \r\n");
}

}  // namespace
}  // namespace kevra::testing
