// Runs the built kevra binary in a directory and captures what the user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kevra::testing {

struct RunResult {
  int exit_code = -1;   // 128 + the signal's number when a signal ended it
  std::string console;  // everything written to standard output
  std::string errors;   // everything written to standard error
};

// Runs kevra with `arguments` in working directory `directory`, with no input.
RunResult RunKevra(const std::string& directory, const std::vector<std::string>& arguments);

struct KevraLimits {
  long long file_size = -1;  // RLIMIT_FSIZE in bytes; negative: as inherited
  // Bytes the console pipe holds, rounded up to a page by the system; 0: the
  // system's default, which is larger than one write of the echo.
  int console_capacity = 0;
  // The run meets every file's permissions, as root too: the capabilities
  // that override them are dropped before kevra starts.
  bool without_permission_override = false;
  // SIGINT is ignored when kevra starts, as a non-interactive shell starts a
  // command in the background.
  bool sigint_ignored = false;
};

// A console that is no terminal gets the echo in writes of this many list
// lines of 78 bytes, the first whole lines past 32 KiB, and the last lines at
// the end. A run whose console is not read stops inside such a write with
// exactly a multiple of this many of its records in the listing.
constexpr int kEchoLinesPerWrite = 421;
// A console capacity of one page, less than one such write.
constexpr int kOnePageConsole = 4096;

// The child's standard descriptors where they differ from the defaults.
struct StreamSetup {
  // Closed, as a shell line with `<&-`, `>&-` or `2>&-` starts it; what a
  // closed one would show stays empty.
  bool close_input = false;
  bool close_output = false;
  bool close_error = false;
  // The console file is appended to, as with `>>`, not emptied first.
  bool append_console = false;
  // Standard error is appended to this file, as with `2>>`, instead of going
  // to the pipe that Finish reads.
  std::string error_path = {};
};

// RunKevra with the standard descriptors set up as `streams` says.
RunResult RunKevra(const std::string& directory, const std::vector<std::string>& arguments, const StreamSetup& streams);

// A kevra process started and not yet waited for; its console goes to a pipe
// that Finish reads, or, when `console_path` is given, to that file; its
// standard error goes to a pipe that Finish reads unless `streams` names a file.
class KevraProcess {
 public:
  KevraProcess(const std::string& directory, const std::vector<std::string>& arguments, const KevraLimits& limits = {},
               const std::string& console_path = {}, const StreamSetup& streams = {});
  ~KevraProcess();
  KevraProcess(const KevraProcess&) = delete;
  KevraProcess& operator=(const KevraProcess&) = delete;

  int pid() const { return pid_; }
  // Reads exactly `bytes` of the console from its pipe and leaves the rest
  // unread, so that a run on a small console pipe is held in its next write;
  // Finish returns them at the front of the console. False when the console
  // ends first.
  bool ReadConsole(std::size_t bytes);
  // Waits, while the run goes on, until the file at `path` is `bytes` long.
  // False when the run ends first or the file grows past that; a give-up
  // limit of minutes only turns a hang into a failure.
  bool WaitForFileSize(const std::string& path, std::int64_t bytes) const;
  // Waits for the end; the exit code, or 128 + the signal that ended it.
  RunResult Finish();

 private:
  int pid_ = -1;
  int console_fd_ = -1;       // the console pipe's reading end
  std::string console_read_;  // what ReadConsole took from the pipe
  int error_fd_ = -1;         // the standard error pipe's reading end
  bool finished_ = false;
};

// Changes the working directory for the lifetime of the object.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& directory);
  ~ScopedChdir();

 private:
  std::string previous_;
};

}  // namespace kevra::testing
