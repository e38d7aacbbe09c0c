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

std::string Line(const std::string& text);  // text + CR LF
std::string Repeat(const std::string& text, int times);
// The empty line and the four lines of the closing notice.
std::string ClosingText();
// A list record as the user reads it: the text padded to 76 columns, CR, LF.
std::string Record(const std::string& text);
// The report line of the error trap for a one- or two-digit error number.
std::string Report(int error_number);
inline const std::string kQuitLine = "Too many errors, quitting!\r\n";

// Changes the working directory for the lifetime of the object.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& directory);
  ~ScopedChdir();

 private:
  std::string previous_;
};

}  // namespace kevra::testing
