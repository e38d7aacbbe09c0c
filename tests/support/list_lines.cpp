// File-list lines and expected records for the end-to-end tests.
#include "support/list_lines.h"

#include "support/run_kevra.h"

namespace kevra::testing {
namespace {

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string FirstLine(const std::string& name, const std::string& size, const std::string& date,
                      const std::string& description) {
  return Padded(name, 13) + RightAligned(size, 8) + " " + Padded(date, 8) + " " + description;
}

std::string Continuation(const std::string& text) { return std::string(31, ' ') + text; }

std::string Listed(const std::string& name, const std::string& size, const std::string& date, const std::string& text) {
  return Record(Padded(name, 13) + " " + RightAligned(size, 8) + "  " + Padded(date, 8) + "  " + text);
}

}  // namespace kevra::testing
