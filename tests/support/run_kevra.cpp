// Child-process runner for the end-to-end tests.
#include "support/run_kevra.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <utility>

namespace kevra::testing {
namespace {

// Whether process `pid` has not ended yet; it is not waited for.
bool StillRunning(int pid) {
  // With WNOHANG, waitid also returns 0 while the child still runs and then leaves si_pid at 0, so
  // a zeroed `info` tells the two cases apart. WNOWAIT leaves an ended child to be collected by
  // the waitpid in Finish.
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) return false;
  }
  return info.si_pid == 0;
}

}  // namespace

RunResult RunKevra(const std::string& directory, const std::vector<std::string>& arguments) {
  // The temporary lives until Finish has returned, so its destructor finds the run finished and
  // kills nothing.
  return KevraProcess(directory, arguments).Finish();
}

RunResult RunKevra(const std::string& directory, const std::vector<std::string>& arguments,
                   const StreamSetup& streams) {
  return KevraProcess(directory, arguments, {}, {}, streams).Finish();
}

KevraProcess::KevraProcess(const std::string& directory, const std::vector<std::string>& arguments,
                           const KevraLimits& limits, const std::string& console_path, const StreamSetup& streams) {
  // Everything the child needs is made before the fork: a child of a process
  // with threads may not allocate.
  std::string program = KEVRA_BINARY;
  // The exec call takes writable char pointers, so argv points into these copies; they must not be
  // resized or destroyed before the fork.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipe_fds[2] = {-1, -1};
  int error_fds[2] = {-1, -1};
  int console_file = -1;
  // With a file, error_fds[0] stays -1, which later tells Finish that there is no error stream to
  // read. A relative path is resolved here, in the caller's working directory, because the child
  // changes to `directory` only after the fork.
  if (streams.error_path.empty()) {
    if (::pipe2(error_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  } else {
    error_fds[1] = ::open(streams.error_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (error_fds[1] < 0) throw std::runtime_error("cannot open " + streams.error_path);
  }
  if (console_path.empty()) {
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (limits.console_capacity > 0 && ::fcntl(pipe_fds[0], F_SETPIPE_SZ, limits.console_capacity) < 0) {
      throw std::runtime_error("the console pipe cannot be made smaller");
    }
  } else {
    const int kept = streams.append_console ? O_APPEND : O_TRUNC;
    console_file = ::open(console_path.c_str(), O_WRONLY | O_CREAT | kept | O_CLOEXEC, 0644);
    if (console_file < 0) throw std::runtime_error("cannot create " + console_path);
  }
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(console_path.empty() ? pipe_fds[1] : console_file, STDOUT_FILENO);
    ::dup2(error_fds[1], STDERR_FILENO);
    // Reading /dev/null gives end of file at once. The dup2 copies lack close-on-exec, so they
    // survive the exec while the descriptors they came from do not.
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    // The closes follow the dup2 calls, which would otherwise open the same numbers again.
    if (streams.close_input) ::close(STDIN_FILENO);
    if (streams.close_output) ::close(STDOUT_FILENO);
    if (streams.close_error) ::close(STDERR_FILENO);
    ::signal(SIGXFSZ, SIG_DFL);
    ::signal(SIGINT, limits.sigint_ignored ? SIG_IGN : SIG_DFL);
    // Setup steps that fail in the child end it with a code of their own: 125 for the
    // capabilities, 126 for the size limit, 127 for the directory or the exec. The caller sees
    // them only as the exit code of the run.
    if (limits.without_permission_override && ::geteuid() == 0) {
      // Dropped from the bounding set, they are not given back at the exec.
      if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
          ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) {
        ::_exit(125);
      }
    }
    if (limits.file_size >= 0) {
      const rlimit limit{static_cast<rlim_t>(limits.file_size), static_cast<rlim_t>(limits.file_size)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // The parent gives up its writing ends here; while it held one, the reads in Finish would never
  // meet the end of that pipe.
  if (null_fd >= 0) ::close(null_fd);
  ::close(error_fds[1]);
  error_fd_ = error_fds[0];
  if (console_path.empty()) {
    ::close(pipe_fds[1]);
    console_fd_ = pipe_fds[0];
  } else {
    ::close(console_file);
  }
  pid_ = child;
}

KevraProcess::~KevraProcess() {
  // After Finish there is no child left to signal, and its pid may belong to another process.
  // Otherwise the child is killed first, so that the Finish below cannot wait on a run that never
  // ends.
  if (finished_) return;
  ::kill(pid_, SIGKILL);
  Finish();
}

bool KevraProcess::ReadConsole(std::size_t bytes) {
  char buffer[65536];
  while (bytes > 0) {
    // Asking for no more than is still missing keeps the rest in the pipe: for 100000 bytes the
    // first read takes at most 65536, and if it got them all, the next at most 34464.
    const ssize_t n = ::read(console_fd_, buffer, std::min(bytes, sizeof buffer));
    if (n < 0 && errno == EINTR) continue;
    // On an early end, the bytes already read stay in console_read_ and still reach the result of
    // Finish.
    if (n <= 0) return false;
    console_read_.append(buffer, static_cast<std::size_t>(n));
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

bool KevraProcess::WaitForFileSize(const std::string& path, std::int64_t bytes) const {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (;;) {
    // Looked at before the size, so that a run found ended has left the size final.
    const bool running = StillRunning(pid_);
    struct stat st {};
    // A file not there yet counts as -1, so it is waited for like one that is too short. Waiting
    // for 4096 bytes, -1 and 1000 sleep and look again, 4096 succeeds and 5000 fails at once.
    const std::int64_t size = ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    if (size == bytes) return true;
    if (!running || size > bytes || std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

RunResult KevraProcess::Finish() {
  RunResult result;
  // A second call gets an empty result with exit code -1; the real one is handed out once.
  if (finished_) return result;
  finished_ = true;
  result.console = std::move(console_read_);
  // Both streams are read as they come, so neither pipe can fill up and stall the run.
  pollfd streams[2] = {{console_fd_, POLLIN, 0}, {error_fd_, POLLIN, 0}};
  std::string* texts[2] = {&result.console, &result.errors};
  char buffer[65536];
  int open_streams = 0;
  // Poll skips negative descriptors, so a stream sent to a file is neither counted nor read. With
  // both in files the loop is passed over and only the wait remains.
  for (const pollfd& stream : streams) open_streams += stream.fd >= 0 ? 1 : 0;
  while (open_streams > 0) {
    if (::poll(streams, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, since a closed writing end may report POLLHUP without POLLIN;
      // the read then returns 0 and the stream is closed.
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      const ssize_t n = ::read(streams[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(streams[i].fd);
        streams[i].fd = -1;
        --open_streams;
      }
    }
  }
  console_fd_ = -1;
  error_fd_ = -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

ScopedChdir::ScopedChdir(const std::string& directory) {
  char buffer[4096];
  // If the current directory cannot be told, previous_ stays empty and the destructor leaves the
  // working directory alone. The directory belongs to the whole process, so other threads are
  // moved too.
  if (::getcwd(buffer, sizeof buffer) != nullptr) previous_ = buffer;
  if (::chdir(directory.c_str()) != 0) throw std::runtime_error("chdir failed");
}

ScopedChdir::~ScopedChdir() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
    // Nothing sensible to do in a destructor.
  }
}

}  // namespace kevra::testing
