// Runs the kevra binary on a new pseudo-terminal: the terminal is its
// controlling terminal, standard input and standard output; standard error
// goes to a pipe, or to the terminal as well.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kevra::testing {

struct TerminalSetup {
  // Ctrl-C written to the terminal sends SIGINT, and the output not yet read
  // stays to be read.
  bool interrupt_key = false;
  // Standard error is the terminal too, instead of a pipe.
  bool errors_on_terminal = false;
  // The pipe of standard error is filled before the run starts, so that the
  // run's first line there waits until the test reads; the filling is the
  // first error_pipe_filled() bytes of the errors.
  bool fill_error_pipe = false;
  // This process keeps its copy of the terminal's side the run writes to
  // until Finish, so that a test can hold the run's output (tcflow). The
  // terminal then does not end when the run does: read it only as far as the
  // run must write.
  bool keep_terminal_side = false;
  // Environment variables of the run: set to the text, or removed when
  // there is none; the others are this process's.
  std::map<std::string, std::optional<std::string>> environment = {};
};

struct TerminalRun {
  int status = -1;       // the exit code, or 128 + the signal that ended it
  int wait_status = 0;   // as waitpid gave it
  std::string terminal;  // what the program wrote to its terminal
  std::string errors;    // standard error, when it has a pipe of its own
};

// Reads what `fd` has into `text`; false at its end (or EIO, as a terminal's
// master side reads once the program has closed the terminal).
bool ReadSome(int fd, std::string& text);

class TerminalProcess {
 public:
  // Starts kevra with `arguments` in working directory `directory`.
  TerminalProcess(const std::string& directory, const std::vector<std::string>& arguments,
                  const TerminalSetup& setup = {});
  // A run that was not finished is killed and waited for.
  ~TerminalProcess();
  TerminalProcess(const TerminalProcess&) = delete;
  TerminalProcess& operator=(const TerminalProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The terminal's master side, which the test reads and may type into.
  int master() const { return master_; }
  // The run's side, with keep_terminal_side; -1 otherwise.
  int terminal_side() const { return slave_; }
  // The reading end of the standard error pipe; -1 when errors go to the terminal.
  int error_fd() const { return error_fd_; }
  std::size_t error_pipe_filled() const { return filled_; }
  // What was read so far; the test may read more into them itself.
  std::string& terminal() { return terminal_; }
  std::string& errors() { return errors_; }

  // Reads the terminal until it holds `bytes`; false when it ends first.
  bool ReadTerminal(std::size_t bytes);
  // Reads standard error until it holds `bytes`; false when it ends first.
  bool ReadErrors(std::size_t bytes);
  // Gives up this process's side of the terminal, reads the terminal and
  // standard error to their ends and waits for the run.
  TerminalRun Finish();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
  int error_fd_ = -1;
  std::size_t filled_ = 0;
  std::string terminal_;
  std::string errors_;
  bool finished_ = false;
};

}  // namespace kevra::testing
