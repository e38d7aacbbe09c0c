// File-list lines and expected records for the end-to-end tests.
#include "support/list_lines.h"

#include "support/expected_output.h"

namespace kevra::testing {
namespace {

// Pads and joins fields to fixed widths, so a test can name an entry's fields and get its input
// line or expected record.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  // `text` must fit in `width`, as the difference is unsigned.
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::vector<std::string> Arguments(const std::string& input, const std::string& output,
                                   const std::vector<std::string>& extra) {
  std::vector<std::string> arguments = {input, output};
  arguments.insert(arguments.end(), kColumns.begin(), kColumns.end());
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

std::string FirstLine(const std::string& name, const std::string& size, const std::string& date,
                      const std::string& description) {
  // 13 + 8 + 1 puts the date at column 23, and 8 + 1 more the description at 32.
  return Padded(name, 13) + RightAligned(size, 8) + " " + Padded(date, 8) + " " + description;
}

std::string Continuation(const std::string& text) { return std::string(31, ' ') + text; }

std::string Listed(const std::string& name, const std::string& size, const std::string& date, const std::string& text) {
  // The fields take 13 + 1 + 8 + 2 + 8 + 2 = 34 columns, so Record leaves 42 of its 76 for `text`
  // and cuts the rest.
  return Record(Padded(name, 13) + " " + RightAligned(size, 8) + "  " + Padded(date, 8) + "  " + text);
}

}  // namespace kevra::testing
