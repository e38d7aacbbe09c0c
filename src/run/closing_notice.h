// The four lines printed at the end of every run that is not cut short:
// thanks, the other tools, where they come from, and where to ask.
#pragma once

namespace kevra {

inline constexpr const char* kClosingNotice[4] = {
    "Thank you for tidying your file areas with KEVRA.",
    "Any other tools of this project are listed in its README.",
    "They come with its source; the README tells how to build and install them.",
    "Questions and bug reports: see man kevra, then the project's issue tracker.",
};

}  // namespace kevra
