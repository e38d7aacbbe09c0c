// Expected console lines and list records, built the way a user reads them.
#include "support/expected_output.h"

#include "run/closing_notice.h"

namespace kevra::testing {

std::string Line(const std::string& text) { return text + "\r\n"; }

std::string Repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

std::string ClosingText() {
  std::string text = Line("");
  for (const char* line : kClosingNotice) text += Line(line);
  return text;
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

std::string QuitAfterFive(int error_number) { return Repeat(Report(error_number), 5) + kQuitLine; }

std::string QuitAfterDiskFull() { return Report(61) + Repeat(Report(52), 4) + kQuitLine; }

}  // namespace kevra::testing
