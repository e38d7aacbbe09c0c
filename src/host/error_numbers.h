// The one table that turns a host errno value into the run-time error number
// the user sees, or a directory search's device code, and the tests of errno
// values that the host layer's decisions ask.
#pragma once

#include <cerrno>
#include <cstdint>

#include "host/run_error.h"

namespace kevra {

enum class HostOp {
  kOpenForReading,  // opening the input
  kCreate,          // opening or creating the output, and locking it
  kWrite,           // writing a list record
  kOther,           // look-ups, reads, lengths, closes, the console
};

int ErrorNumberFor(HostOp op, int error);

// What the explanation of a report can say about the errno value beyond its number.
FailureCause FailureCauseFor(HostOp op, int error);

// The RunError for a host errno value: its number and its cause.
RunError HostError(HostOp op, int error);

// Throws the RunError for a host errno value.
[[noreturn]] void ThrowHostError(HostOp op, int error);

// The device code of the failure a host errno value stands for, as a
// directory search records it: write-protected, drive not ready, unknown
// media, or the general failure of anything else.
std::uint8_t DeviceCodeFor(int error);

// Whether a host errno value says that no entry of that name is there: the
// name, or a directory on its way, is missing (a file in place of a directory
// names nothing either).
inline bool IsMissingEntry(int error) { return error == ENOENT || error == ENOTDIR; }

// Whether the name is a loop of symbolic links (or a chain of them too long
// to follow), which names no file.
inline bool IsLinkLoop(int error) { return error == ELOOP; }

// Whether a creation found the name taken.
inline bool IsNameTaken(int error) { return error == EEXIST; }

// Whether the access asked for was refused, so that another access may be tried.
inline bool IsAccessRefused(int error) { return error == EACCES || error == EPERM; }

// Whether a lock taken without waiting is held by another open of the file.
inline bool IsLockHeld(int error) { return error == EWOULDBLOCK; }

// Whether the file system or the host knows no locks.
inline bool IsLockUnsupported(int error) { return error == EOPNOTSUPP || error == ENOSYS; }

// Whether a write found no room: the disk, the quota or the file-size limit is full.
inline bool IsOutOfRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Whether the name is too long for the host to take.
inline bool IsNameTooLong(int error) { return error == ENAMETOOLONG; }

// The host error of a name that matches nothing, for a look-up that answers
// as the host would.
inline constexpr int kNoSuchEntry = ENOENT;

// Whether a call was given a descriptor that is not open.
inline bool IsClosedDescriptor(int error) { return error == EBADF; }

}  // namespace kevra
