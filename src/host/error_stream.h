// The program's own words for the user: lines on standard error, each begun
// with "kevra: ", written once standard output is flushed so both keep their order.
#pragma once

#include <string_view>

#include "host/console.h"
#include "host/env.h"

namespace kevra {

class ErrorStream {
 public:
  ErrorStream(Env& env, Console& console);

  // Writes "kevra: ", `text` with its control codes shown as "?", and LF. On
  // a UTF-8 terminal (TerminalTakesUtf8) its codes from 128 up that do not
  // form UTF-8 are written as their CP437 characters, so a name from the list
  // shows as it is meant and a path in UTF-8 stays as it is.
  // A failure to write either stream is passed over: these lines only explain
  // a run and never change it.
  void Line(std::string_view text) noexcept;
  // From now on no line reaches standard error: it is a file that must stay
  // as it is.
  void Silence() noexcept { silenced_ = true; }

 private:
  Env& env_;
  Console& console_;
  const bool utf8_terminal_;
  bool silenced_ = false;
};

}  // namespace kevra
