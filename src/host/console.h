// The text console: lines ended by CR LF, PC colours as ANSI sequences on a
// terminal only, and an echo buffer so the listing echo stays cheap.
#pragma once

#include <string>
#include <string_view>

#include "host/env.h"

namespace kevra {

class Console {
 public:
  explicit Console(Env& env);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // PC text palette: 0 black, 2 green, 15 bright white, ...
  void SetColour(int foreground, int background);
  // One message line; the echo buffer is written out first.
  void PrintLine(std::string_view text);
  // One echo line; buffered when standard output is not a terminal, and with
  // its control codes shown as "?" when it is one.
  void EchoLine(std::string_view text);
  // Writes out whatever the echo buffer holds.
  void Flush();
  // Best effort on the way out: flushes and restores the terminal's colours.
  void Finish() noexcept;

 private:
  // Writes all of `bytes` out, taking what went out off its front, so that a
  // failed write leaves the rest to go.
  void WriteOut(std::string& bytes);

  Env& env_;
  const bool terminal_;
  bool coloured_ = false;
  std::string pending_;  // echo lines not yet written
};

}  // namespace kevra
