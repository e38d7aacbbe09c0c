// The whole run: command line, checks, opening, conversion, closing notice.
#pragma once

#include <string_view>

#include "host/env.h"

namespace kevra {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitTrapQuit = 1;
inline constexpr int kExitRefused = 2;  // usage line, input not found, output exists

inline constexpr const char* kUsageLine = "Usage: KEVRA in.bbs out.lst (/N#-# /S#-# /T#-# /D#[-#]) [/FD:\\CD /X# /L#]";
inline constexpr const char* kInputNotFound = "BAD input file name, not found";
inline constexpr const char* kOutputExists = "The indicated output file already exist, pick another!";

// Runs the program on `raw_tail` (the command tail as typed) and returns the
// exit code.
int RunSequence(Env& env, std::string_view raw_tail);

}  // namespace kevra
