// The four lines printed at the end of every run that is not cut short.
#pragma once

namespace kevra {

inline constexpr const char* kClosingNotice[4] = {
    "Thank you for tidying your file areas with KEVRA.",
    "More small utilities for bulletin-board operators come from the same bench.",
    "Look for them in the sysop utilities area of our support board.",
    "Questions and support: leave a message for the sysop on that board.",
};

}  // namespace kevra
