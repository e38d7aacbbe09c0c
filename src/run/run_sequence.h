// The whole run: command line, checks, opening, conversion, closing notice.
#pragma once

#include <string_view>

#include "host/env.h"

namespace kevra {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitTrapQuit = 1;
inline constexpr int kExitRefused = 2;  // usage line, input not found, output exists
// After a stop signal: this plus the signal's number, as a shell reports a
// program that the signal ended.
inline constexpr int kExitBySignalBase = 128;

inline constexpr const char* kUsageLine = "Usage: KEVRA in.bbs out.lst (/N#-# /S#-# /T#-# /D#[-#]) [/FD:\\CD /X# /L#]";
inline constexpr const char* kInputNotFound = "BAD input file name, not found";
inline constexpr const char* kOutputExists = "The indicated output file already exist, pick another!";

// Runs the program on `raw_tail` (the command tail as typed) and returns the
// exit code. When a stop signal has come, the run ends after the record being
// written and returns kExitBySignalBase plus the signal's number; the caller
// then ends the process by that signal.
int RunSequence(Env& env, std::string_view raw_tail);

}  // namespace kevra
