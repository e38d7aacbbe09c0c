// Console output through the host, with colours only on a terminal.
#include "host/console.h"

#include <cstring>

#include "host/code_page_437.h"
#include "host/error_numbers.h"
#include "host/terminal_character_set.h"

namespace kevra {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A terminal gets the echo at least this often while lines come, in microseconds.
constexpr std::int64_t kTerminalEchoInterval = 1000000 / 30;

// PC palette index to ANSI colour number.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string ColourSequence(int foreground, int background) {
  const int fg = (foreground & 8) ? 90 + kAnsiColour[foreground & 7] : 30 + kAnsiColour[foreground & 7];
  const int bg = 40 + kAnsiColour[background & 7];
  return "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

bool IsControl(unsigned char code) { return code < 32 || code == 127; }

// The rest of a list line on a UTF-8 terminal: each code from 128 up as its
// CP437 character, control codes as "?".
void AppendShownAsUtf8(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 128) {
      out.append(Cp437AsUtf8(code));
    } else {
      out.push_back(IsControl(code) ? '?' : c);
    }
  }
}

// Whether every byte of `text` is printable ASCII, 32 to 126, which every
// terminal shows as it stands: sixteen bytes are looked at a time, and their
// findings joined, so that a list line takes one test in all.
bool IsPrintableAscii(std::string_view text) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size < sizeof(Bytes)) {
    for (std::size_t at = 0; at < size; ++at) {
      const auto code = static_cast<unsigned char>(bytes[at]);
      if (code < 32 || code > 126) return false;
    }
    return true;
  }
  // Moved down by 32, the printable codes are the 95 lowest.
  const auto printable = [bytes](std::size_t from) {
    Bytes chunk;
    std::memcpy(&chunk, bytes + from, sizeof chunk);
    return chunk - 32 < 95;
  };
  // The last sixteen are read where they overlap the ones before.
  auto found = printable(size - sizeof(Bytes));
  for (std::size_t at = 0; at + sizeof(Bytes) < size; at += sizeof(Bytes)) found &= printable(at);
  std::uint64_t halves[2];
  std::memcpy(halves, &found, sizeof halves);
  return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

// A list line comes from the file list; on a terminal its control codes are
// shown as "?" so that they cannot drive the terminal. A UTF-8 terminal shows
// the codes from 128 up as their CP437 characters; another takes them as
// they are, but for 128 to 159, which it may read as control codes.
void AppendShown(std::string& out, std::string_view text, bool utf8) {
  const std::size_t start = out.size();
  out.append(text);
  for (std::size_t i = start; i < out.size(); ++i) {
    const auto code = static_cast<unsigned char>(out[i]);
    if (code >= 128 && utf8) {
      out.resize(i);
      AppendShownAsUtf8(out, text.substr(i - start));
      return;
    }
    if (IsControl(code) || (code >= 128 && code < 160)) out[i] = '?';
  }
}

// A message of the program's own on a UTF-8 terminal: its codes from 128 up
// as their CP437 characters.
std::string ShownAsUtf8(std::string_view text) {
  std::string shown;
  shown.reserve(text.size() + 8);
  AppendCp437AsUtf8(text, shown);
  return shown;
}

}  // namespace

Console::Console(Env& env)
    : env_(env),
      terminal_(env.ConsoleIsTerminal()),
      utf8_terminal_(terminal_ && TerminalTakesUtf8(env)),
      echo_(kEchoBufferLimit + kEchoLineRoom) {}

Console::~Console() { Finish(); }

void Console::WriteOut(std::string& bytes) {
  std::size_t size = bytes.size();
  WriteFront(bytes.data(), size);
}

void Console::WriteOutEcho() { WriteFront(echo_.data(), echo_size_); }

void Console::WriteFront(char* bytes, std::size_t& size) {
  if (silenced_) size = 0;
  std::size_t done = 0;
  while (done < size) {
    std::size_t written = 0;
    const int error = env_.WriteConsole(bytes + done, size - done, &written);
    done += written;
    if (error != 0) {
      // What went out is taken off the front; the rest waits for the retry.
      std::memmove(bytes, bytes + done, size - done);
      size -= done;
      ThrowHostError(HostOp::kOther, error);
    }
  }
  size = 0;
}

void Console::Flush() {
  WriteOutEcho();
  // A clock that cannot be read makes the next echo due at once.
  if (terminal_ && env_.SteadyTime(&last_flush_) != 0) last_flush_ = INT64_MIN / 2;
}

bool Console::EchoIsDue() {
  std::int64_t now = 0;
  if (env_.SteadyTime(&now) != 0) return true;
  return now - last_flush_ >= kTerminalEchoInterval;
}

void Console::SetColour(int foreground, int background) {
  if (!terminal_) return;
  Flush();
  std::string sequence = ColourSequence(foreground, background);
  WriteOut(sequence);
  coloured_ = true;
}

void Console::PrintLine(std::string_view text) {
  Flush();
  std::string line;
  line.reserve(text.size() + 2);
  if (utf8_terminal_) {
    line.append(ShownAsUtf8(text));
  } else {
    line.append(text);
  }
  line.append(kLineEnd);
  WriteOut(line);
}

void Console::EchoLine(std::string_view text) {
  // The buffer goes out before the line joins it, so a failed write leaves
  // this line to the retry of the echo.
  if (echo_size_ >= kEchoBufferLimit || (terminal_ && EchoIsDue())) Flush();
  if (terminal_ && !IsPrintableAscii(text)) {
    shown_.clear();
    AppendShown(shown_, text, utf8_terminal_);
    BufferLine(shown_);
  } else {
    BufferLine(text);
  }
}

void Console::Finish() noexcept {
  try {
    Flush();
    if (coloured_) {
      std::string reset = "\x1b[0m";
      WriteOut(reset);
    }
    coloured_ = false;
  } catch (...) {
    // Nowhere left to report a console that cannot be written.
    echo_size_ = 0;
  }
}

void Console::Silence() noexcept {
  silenced_ = true;
  echo_size_ = 0;
}

bool WriteAllToStandardOutput(Env& env, std::string_view text) {
  while (!text.empty()) {
    std::size_t written = 0;
    if (env.WriteConsole(text.data(), text.size(), &written) != 0 || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace kevra
