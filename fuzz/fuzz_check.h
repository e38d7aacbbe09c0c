// The one way a fuzz target reports a broken invariant (a message and an
// abort, which libFuzzer records as a crash with its input), and the checks
// the targets share.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kevra::fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Whether `text` holds "://" or "www." in any case, the marks of a web
// address, which keeps characters the clean-up removes elsewhere. Zero bytes
// are left out, as the line reader drops them.
inline bool HoldsAddressMark(std::string_view text) {
  std::string lower;
  for (const char c : text) {
    if (c != '\0') lower.push_back(c == 'W' ? 'w' : c);
  }
  return lower.find("://") != std::string::npos || lower.find("www.") != std::string::npos;
}

}  // namespace kevra::fuzz
