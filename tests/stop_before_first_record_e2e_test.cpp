// End-to-end stop of a run between the creation of its listing and the first
// record: the run is held at a known point on its terminal, so the signal
// comes there however fast the machine is, and the empty listing is removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/list_lines.h"
#include "support/temp_dir.h"

namespace kevra::testing {
namespace {

const std::string kBrightWhite = "\x1b[0;97;40m";
const std::string kGreen = "\x1b[0;32;40m";
const std::string kDefaultColours = "\x1b[0m";
// An option word that is no option: its warning is the run's first line on
// standard error, written before the listing is looked at.
const std::string kWarning =
    "kevra: warning: /Q is not an option and is passed over; the options are /N /S /T /D /C /E /A /X /F /O and /L\n";

// Reads what `fd` has into `text`; false at its end (or EIO, as a terminal's
// master side reads once the program has closed the terminal).
bool ReadSome(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

// Fills the pipe's writing end until it takes no more byte; how many it took.
std::size_t FillPipe(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string chunk(4096, 'x');
  std::size_t filled = 0;
  for (;;) {
    const ssize_t n = ::write(fd, chunk.data(), chunk.size());
    if (n > 0) {
      filled += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      // The last byte may still fit where a whole chunk did not.
      if (::write(fd, chunk.data(), 1) == 1) {
        ++filled;
        continue;
      }
      break;
    } else if (n < 0 && errno != EINTR) {
      throw std::runtime_error("cannot fill the pipe");
    }
  }
  ::fcntl(fd, F_SETFL, flags);
  return filled;
}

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

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  termios settings{};
  ::tcgetattr(slave, &settings);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(slave, TCSANOW, &settings);
  int error_pipe[2];
  ASSERT_EQ(::pipe2(error_pipe, O_CLOEXEC), 0);
  // The run's first line on standard error waits until the test reads.
  const std::size_t filled = FillPipe(error_pipe[1]);

  std::string program = KEVRA_BINARY;
  std::vector<std::string> arguments = Arguments("IN.BBS", "OUT.LST", {"/Q"});
  std::vector<char*> argv = {program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string directory = dir.path().string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(error_pipe[1], STDERR_FILENO);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(error_pipe[1]);

  // The first colour reaches the terminal; the run then waits on its warning.
  std::string terminal;
  while (terminal.size() < kBrightWhite.size() && ReadSome(master, terminal)) {
  }
  // The terminal takes nothing more, so the run will wait at its next colour,
  // which it sets once the listing is created; then the warning may go.
  ASSERT_EQ(::tcflow(slave, TCOOFF), 0);
  std::string errors;
  while (errors.size() < filled && ReadSome(error_pipe[0], errors)) {
  }
  const bool created = WaitForCreation(watch, error_pipe[0], "OUT.LST", errors);
  ::kill(child, SIGTERM);
  ::tcflow(slave, TCOON);
  ::close(slave);

  pollfd streams[2] = {{master, POLLIN, 0}, {error_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&terminal, &errors};
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    if (::poll(streams, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd >= 0 && streams[i].revents != 0 && !ReadSome(streams[i].fd, *texts[i])) streams[i].fd = -1;
    }
  }
  ::close(master);
  ::close(error_pipe[0]);
  ::close(watch);
  int status = 0;
  ::waitpid(child, &status, 0);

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
