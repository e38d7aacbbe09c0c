// Child-process runner for the end-to-end tests.
#include "support/run_kevra.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "run/closing_notice.h"

namespace kevra::testing {

RunResult RunKevra(const std::string& directory, const std::vector<std::string>& arguments) {
  int pipe_fds[2];
  int error_fds[2];
  if (::pipe(pipe_fds) != 0 || ::pipe(error_fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::dup2(error_fds[1], STDERR_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ::close(error_fds[0]);
    ::close(error_fds[1]);
    const int null_fd = ::open("/dev/null", O_RDONLY);
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv;
    std::string program = KEVRA_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  ::close(error_fds[1]);
  RunResult result;
  // Both streams are read as they come, so neither pipe can fill up and stall the run.
  pollfd streams[2] = {{pipe_fds[0], POLLIN, 0}, {error_fds[0], POLLIN, 0}};
  std::string* texts[2] = {&result.console, &result.errors};
  char buffer[65536];
  int open_streams = 2;
  while (open_streams > 0) {
    if (::poll(streams, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      const ssize_t n = ::read(streams[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(streams[i].fd);
        streams[i].fd = -1;
        --open_streams;
      }
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string Line(const std::string& text) { return text + "\r\n"; }

std::string Repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

std::string Record(const std::string& text) {
  std::string record = text.substr(0, 76);
  record.resize(76, ' ');
  return record + "\r\n";
}

std::string Report(int error_number) {
  // Blank, digits, blanks up to column 15, then " 0 ": 17 characters in all.
  const std::string number = " " + std::to_string(error_number) + " ";
  return number + std::string(14 - number.size(), ' ') + " 0 \r\n";
}

ScopedChdir::ScopedChdir(const std::string& directory) {
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) != nullptr) previous_ = buffer;
  if (::chdir(directory.c_str()) != 0) throw std::runtime_error("chdir failed");
}

ScopedChdir::~ScopedChdir() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
    // Nothing sensible to do in a destructor.
  }
}

std::string ClosingText() {
  std::string text = Line("");
  for (const char* line : kClosingNotice) text += Line(line);
  return text;
}

}  // namespace kevra::testing
