// End-to-end stop of a run between the creation of its listing and the first
// record: the run is held at a known point on its terminal, so the signal
// comes there however fast the machine is, and the empty listing is removed.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "support/list_lines.h"
#include "support/temp_dir.h"
#include "support/terminal_run.h"

namespace kevra::testing {
namespace {

const std::string kBrightWhite = "\x1b[0;97;40m";
const std::string kGreen = "\x1b[0;32;40m";
const std::string kDefaultColours = "\x1b[0m";
// An option word that is no option: its warning is the run's first line on
// standard error, written before the listing is looked at.
const std::string kWarning =
    "kevra: warning: /Q is not an option and is passed over; the options are /N /S /T /D /C /E /A /X /F /O /R and /L\n";

// Waits, with no clock, until `name` is created in the watched directory;
// false when the run's standard error ends first (the run is over).
bool WaitForCreation(int watch, int errors_fd, const std::string& name, std::string& errors) {
  pollfd sources[2] = {{watch, POLLIN, 0}, {errors_fd, POLLIN, 0}};
  for (;;) {
    if (::poll(sources, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (sources[1].revents != 0 && !ReadSome(errors_fd, errors)) return false;
    if (sources[0].revents == 0) continue;
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = ::read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if ((event->mask & IN_CREATE) != 0 && event->len > 0 && name == event->name) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

TEST(StopBeforeFirstRecordEndToEnd, RemovesTheListingTheRunCreated) {
  TempDir dir;
  dir.Write("IN.BBS", kGameList);
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);

  // The run's first line on standard error waits until the test reads.
  TerminalProcess process(dir.path().string(), Arguments("IN.BBS", "OUT.LST", {"/Q"}),
                          {.fill_error_pipe = true, .keep_terminal_side = true});
  const std::size_t filled = process.error_pipe_filled();
  ASSERT_GT(filled, 0U);

  // The first colour reaches the terminal; the run then waits on its warning.
  process.ReadTerminal(kBrightWhite.size());
  // The terminal takes nothing more, so the run will wait at its next colour,
  // which it sets once the listing is created; then the warning may go.
  ASSERT_EQ(::tcflow(process.terminal_side(), TCOOFF), 0);
  process.ReadErrors(filled);
  const bool created = WaitForCreation(watch, process.error_fd(), "OUT.LST", process.errors());
  ::kill(process.pid(), SIGTERM);
  ::tcflow(process.terminal_side(), TCOON);
  const TerminalRun run = process.Finish();
  const std::string& terminal = run.terminal;
  const std::string& errors = run.errors;
  const int status = run.wait_status;
  ::close(watch);

  ASSERT_TRUE(created) << "the run ended without creating its listing: " << errors.substr(filled);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_FALSE(dir.Exists("OUT.LST"));
  EXPECT_EQ(dir.Read("IN.BBS"), kGameList);
  EXPECT_EQ(terminal, kBrightWhite + kGreen + kDefaultColours);
  ASSERT_GE(errors.size(), filled);
  EXPECT_EQ(errors.substr(filled), kWarning +
                                       "kevra: stopped by SIGTERM: 0 entries converted, 0 records written into "
                                       "OUT.LST, 0 descriptions cut at 19 lines\n");
}

}  // namespace
}  // namespace kevra::testing
