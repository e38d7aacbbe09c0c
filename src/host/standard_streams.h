// The standard descriptors 0, 1 and 2 as the program starts: any that is
// closed is opened on /dev/null, so that no file of the run can take its place.
#pragma once

namespace kevra {

// Opens /dev/null on each of standard input (read-only), standard output and
// standard error (write-only) that is closed; false when one of them stays
// closed because /dev/null cannot be opened. Must run before anything opens a file.
bool OpenClosedStandardStreams() noexcept;

}  // namespace kevra
