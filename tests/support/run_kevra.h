// Runs the built kevra binary in a directory and captures what the user sees.
#pragma once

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
};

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
  // Waits for the end; the exit code, or 128 + the signal that ended it.
  RunResult Finish();

 private:
  int pid_ = -1;
  int console_fd_ = -1;  // the console pipe's reading end
  int error_fd_ = -1;    // the standard error pipe's reading end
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
