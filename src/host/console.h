// The text console: lines ended by CR LF, PC colours as ANSI sequences on a
// terminal only, CP437 shown as UTF-8 on a UTF-8 terminal, and an echo buffer
// so the listing echo stays cheap; on a terminal the buffer goes out at least
// every 1/30 s while lines come.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/env.h"

namespace kevra {

class Console {
 public:
  // The echo is written out once it holds this much.
  static constexpr std::size_t kEchoBufferLimit = std::size_t{32} * 1024;
  // Room past the limit for the line that reaches it: a list line shown in
  // UTF-8 and its CR LF.
  static constexpr std::size_t kEchoLineRoom = 512;

  explicit Console(Env& env);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // PC text palette: 0 black, 2 green, 15 bright white, ...
  void SetColour(int foreground, int background);
  // One message line; the echo buffer is written out first. On a UTF-8
  // terminal (TerminalTakesUtf8) its codes from 128 up are written as their
  // CP437 characters in UTF-8.
  void PrintLine(std::string_view text);
  // One echo line, buffered. On a terminal its control codes are shown as "?"
  // (on one of another character set than UTF-8, codes 128 to 159 too), on a
  // UTF-8 terminal its codes from 128 up as their CP437 characters; the
  // buffer is written out first when 1/30 s has passed since it last was, so
  // the screen keeps up with the run.
  void EchoLine(std::string_view text);
  // Writes out whatever the echo buffer holds.
  void Flush();
  // Best effort on the way out: flushes and restores the terminal's colours.
  void Finish() noexcept;
  // From now on nothing reaches standard output, the echo still buffered
  // included: standard output is a file that must stay as it is.
  void Silence() noexcept;

 private:
  // Writes all of `bytes`, a message built for the call, out.
  void WriteOut(std::string& bytes);
  // Writes out the echo buffer, which keeps what a failed write left.
  void WriteOutEcho();
  // Writes the first `size` bytes at `bytes` out; after a failed write those
  // not yet written are moved to the front and `size` counts them.
  void WriteFront(char* bytes, std::size_t& size);
  // Adds a line and its CR LF to the echo buffer, which holds less than
  // kEchoBufferLimit; the buffer grows only for a line beyond the room it
  // keeps behind that limit.
  void BufferLine(std::string_view bytes) {
    const std::size_t size = bytes.size() + 2;
    if (size > kEchoLineRoom && echo_.size() - echo_size_ < size) echo_.resize(echo_size_ + size);
    char* const at = echo_.data() + echo_size_;
    CopyLine(at, bytes);
    at[bytes.size()] = '\r';
    at[bytes.size() + 1] = '\n';
    echo_size_ += size;
  }
  // Copies a line sixteen bytes at a time, the last sixteen over those before
  // them, so that no copy of a size known in advance becomes a string move:
  // a line of up to 80 bytes, as every list line is, with no loop at all.
  static void CopyLine(char* to, std::string_view bytes) {
    constexpr std::size_t kPiece = 16;
    const char* const from = bytes.data();
    const std::size_t size = bytes.size();
    if (size < kPiece) {
      std::memcpy(to, from, size);
      return;
    }
    std::size_t at = 0;
    if (size <= 5 * kPiece) {
      std::memcpy(to, from, kPiece);
      if (size > 2 * kPiece) std::memcpy(to + kPiece, from + kPiece, kPiece);
      if (size > 3 * kPiece) std::memcpy(to + 2 * kPiece, from + 2 * kPiece, kPiece);
      if (size > 4 * kPiece) std::memcpy(to + 3 * kPiece, from + 3 * kPiece, kPiece);
    } else {
      for (; at + kPiece < size; at += kPiece) std::memcpy(to + at, from + at, kPiece);
    }
    std::memcpy(to + size - kPiece, from + size - kPiece, kPiece);
  }
  // On a terminal: whether the echo buffer has waited long enough.
  bool EchoIsDue();

  Env& env_;
  const bool terminal_;
  const bool utf8_terminal_;
  bool coloured_ = false;
  bool silenced_ = false;
  // Echo lines not yet written: the first `echo_size_` bytes of `echo_`,
  // which is written into in place.
  std::vector<char> echo_;
  std::size_t echo_size_ = 0;
  std::string shown_;            // a list line as a terminal is shown it
  std::int64_t last_flush_ = 0;  // steady time of the last write-out, on a terminal
};

// Writes all of `text` to standard output as it stands, outside any run:
// false when standard output cannot take it.
bool WriteAllToStandardOutput(Env& env, std::string_view text);

}  // namespace kevra
