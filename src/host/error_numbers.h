// The one table that turns a host errno value into the run-time error number
// the user sees, for the kind of operation that met it.
#pragma once

#include <cerrno>

#include "host/run_error.h"

namespace kevra {

enum class HostOp {
  kOpenForReading,  // opening the input
  kCreate,          // opening or creating the output
  kWrite,           // writing a list record
  kOther,           // look-ups, reads, lengths, closes, the console
};

int ErrorNumberFor(HostOp op, int error);

// What the explanation of a report can say about the errno value beyond its number.
FailureCause FailureCauseFor(int error);

// Whether a host errno value says that no entry of that name is there: the
// name, or a directory on its way, is missing (a file in place of a directory
// names nothing either).
inline bool IsMissingEntry(int error) { return error == ENOENT || error == ENOTDIR; }

// Throws the RunError for a host errno value.
[[noreturn]] void ThrowHostError(HostOp op, int error);

}  // namespace kevra
