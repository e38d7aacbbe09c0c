// The console's writes: a console that takes a few bytes at a time shows every
// byte once, and a write that fails inside the echo loses and repeats nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace kevra::testing
