// Lines on standard error through the host, after the console's echo buffer.
#include "host/error_stream.h"

#include <string>

#include "host/code_page_437.h"
#include "host/terminal_character_set.h"

namespace kevra {
namespace {

constexpr std::string_view kPrefix = "kevra: ";

// Names and list text may hold control codes; they must not drive the
// terminal. Bytes from 128 up stay, since a path in UTF-8 is made of them.
bool IsControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

// The text of a line with its control codes shown as "?". On a UTF-8
// terminal the codes from 128 up that are not UTF-8 (the names and text of
// the list, in CP437) are written as their CP437 characters, while a path or
// a name typed in UTF-8 stays as it is.
void AppendShown(std::string_view text, bool utf8_terminal, std::string& line) {
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto code = static_cast<unsigned char>(c);
    if (code < 128 || !utf8_terminal) {
      line.push_back(IsControl(c) ? '?' : c);
      ++at;
      continue;
    }
    const Utf8Step step = ReadUtf8(text, at);
    if (step.kind == Utf8Step::Kind::kValid) {
      line.append(text.substr(at, step.length));
      at += step.length;
    } else {
      line.append(Cp437AsUtf8(code));
      ++at;
    }
  }
}

}  // namespace

ErrorStream::ErrorStream(Env& env, Console& console)
    : env_(env), console_(console), utf8_terminal_(env.ErrorStreamIsTerminal() && TerminalTakesUtf8(env)) {}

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
    AppendShown(text, utf8_terminal_, line);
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
