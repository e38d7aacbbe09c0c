// A kevra process on a pseudo-terminal of its own, with its streams read to
// their ends and its status.
#include "support/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

// Starts kevra as the leader of a new session on a fresh pseudo-terminal, with standard error on
// that terminal or on a separate pipe. The constructor prepares the terminal, arguments and
// environment, then forks. ReadTerminal and ReadErrors can take output while the run goes on,
// gathering it in terminal_ and errors_. Finish reads what remains, collects the child and returns
// both texts whole, so it comes last; the destructor kills and finishes a run that was left open.
extern char** environ;

namespace kevra::testing {
namespace {

// Fills the pipe's writing end until it takes no more byte; how many it took.
std::size_t FillPipe(int fd) {
  // The flags belong to the open pipe, which the child shares as its standard error, so they are
  // put back at the end; otherwise kevra would get EAGAIN instead of blocking.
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

// This process's environment with the setup's changes, as NAME=text.
std::vector<std::string> Environment(const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    // A changed name is dropped here whether it has a new value or none; the loop below adds back
    // only those with a value. A change without one thus removes the variable.
    if (changes.find(name) == changes.end()) variables.push_back(variable);
  }
  for (const auto& [name, value] : changes) {
    if (value) variables.push_back(name + "=" + *value);
  }
  return variables;
}

}  // namespace

// Makes one successful read of up to 4096 bytes. False covers errors as well as the end, because
// on Linux a terminal's master side reports EIO, not 0, once its other side is closed everywhere.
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

TerminalProcess::TerminalProcess(const std::string& directory, const std::vector<std::string>& arguments,
                                 const TerminalSetup& setup) {
  // O_NOCTTY here and on the slave keeps the terminal from becoming the controlling terminal of
  // the test process.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw std::runtime_error("no pty");
  slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("no pty slave");
  termios settings{};
  ::tcgetattr(slave_, &settings);
  // With output processing on, a written "\n" could reach the master as "\r\n" and upset byte
  // counts.
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);   // no "^C" among them
  // ISIG turns the interrupt character into SIGINT; NOFLSH keeps that signal from discarding
  // output still queued in the terminal.
  if (setup.interrupt_key) settings.c_lflag |= ISIG | NOFLSH;
  ::tcsetattr(slave_, TCSANOW, &settings);
  int error_pipe[2] = {-1, -1};
  if (!setup.errors_on_terminal) {
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The child's first write to standard error then blocks until the pipe is read. The filler
    // comes out first, so errors_ begins with filled_ bytes of 'x'.
    if (setup.fill_error_pipe) filled_ = FillPipe(error_pipe[1]);
  }

  // Everything the child needs is made before the fork, which it only execs after.
  std::string program = KEVRA_BINARY;
  std::vector<std::string> words = arguments;
  std::vector<char*> argv = {program.data()};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = Environment(setup.environment);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const int error_target = setup.errors_on_terminal ? slave_ : error_pipe[1];

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // The new session has no controlling terminal, which the ioctl needs before it can make the
  // slave one.
  if (pid_ == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(slave_, STDIN_FILENO);
    ::dup2(slave_, STDOUT_FILENO);
    ::dup2(error_target, STDERR_FILENO);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  if (error_pipe[1] >= 0) ::close(error_pipe[1]);
  error_fd_ = error_pipe[0];
  // A slave kept open here holds off the end of the terminal even after the child has gone, until
  // Finish closes it.
  if (!setup.keep_terminal_side) {
    ::close(slave_);
    slave_ = -1;
  }
}

TerminalProcess::~TerminalProcess() {
  if (!finished_) {
    ::kill(pid_, SIGKILL);
    Finish();
  }
}

bool TerminalProcess::ReadTerminal(std::size_t bytes) {
  // No read takes more than is asked for, so the rest waits in the terminal.
  char buffer[4096];
  // `bytes` counts from the start of the run, not from the last call: after ReadTerminal(10),
  // ReadTerminal(25) reads 15 more.
  while (terminal_.size() < bytes) {
    const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, bytes - terminal_.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    terminal_.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

bool TerminalProcess::ReadErrors(std::size_t bytes) {
  // This too is a running total, but ReadSome may take more than is missing, so errors_ can end up
  // longer than `bytes`.
  while (errors_.size() < bytes) {
    if (!ReadSome(error_fd_, errors_)) return false;
  }
  return true;
}

TerminalRun TerminalProcess::Finish() {
  // This must precede the reading loop: with the slave still open in this process, the master
  // would never report its end and poll would wait forever.
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
  pollfd streams[2] = {{master_, POLLIN, 0}, {error_fd_, POLLIN, 0}};
  std::string* texts[2] = {&terminal_, &errors_};
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    if (::poll(streams, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A stream at its end is set to -1, which poll ignores and the loop condition counts as
      // done.
      if (streams[i].fd >= 0 && streams[i].revents != 0 && !ReadSome(streams[i].fd, *texts[i])) streams[i].fd = -1;
    }
  }
  ::close(master_);
  if (error_fd_ >= 0) ::close(error_fd_);
  master_ = -1;
  error_fd_ = -1;
  TerminalRun run;
  ::waitpid(pid_, &run.wait_status, 0);
  finished_ = true;
  run.status = WIFEXITED(run.wait_status) ? WEXITSTATUS(run.wait_status) : 128 + WTERMSIG(run.wait_status);
  run.terminal = terminal_;
  run.errors = errors_;
  return run;
}

}  // namespace kevra::testing
