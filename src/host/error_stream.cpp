// Lines on standard error through the host, after the console's echo buffer.
#include "host/error_stream.h"

#include <string>

namespace kevra {
namespace {

constexpr std::string_view kPrefix = "kevra: ";

// Names and list text may hold control codes; they must not drive the
// terminal. Bytes from 128 up stay, since a path in UTF-8 is made of them.
bool IsControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

}  // namespace

void ErrorStream::Line(std::string_view text) noexcept {
  if (silenced_) return;
  try {
    console_.Flush();
  } catch (...) {
    // The echo stays buffered for the console's own next write.
  }
  try {
    std::string line;
    line.reserve(kPrefix.size() + text.size() + 1);
    line.append(kPrefix);
    for (const char c : text) line.push_back(IsControl(c) ? '?' : c);
    line.push_back('\n');
    std::string_view rest = line;
    while (!rest.empty()) {
      std::size_t written = 0;
      if (env_.WriteError(rest.data(), rest.size(), &written) != 0 || written == 0) return;
      rest.remove_prefix(written);
    }
  } catch (...) {
    // Without memory for the line there is nothing to say.
  }
}

}  // namespace kevra
