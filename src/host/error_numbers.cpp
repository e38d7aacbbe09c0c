// errno to run-time error number, in one table.
#include "host/error_numbers.h"

#include <cerrno>

#include "host/run_error.h"

namespace kevra {

int ErrorNumberFor(HostOp op, int error) {
  switch (error) {
    case ENOENT: return op == HostOp::kCreate ? err::kPathNotFound : err::kFileNotFound;
    case ENOTDIR: return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return err::kPathFileAccessError;
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return err::kPermissionDenied;
    case EMFILE:
    case ENFILE: return err::kTooManyFiles;
    case ENOSPC:
    case EDQUOT: return op == HostOp::kCreate ? err::kTooManyFiles : err::kDiskFull;
    case EIO: return op == HostOp::kWrite ? err::kDeviceFault : err::kDeviceIoError;
    case ENXIO:
    case ENODEV: return err::kDeviceUnavailable;
    case ENOMEDIUM: return err::kDiskNotReady;
    case EMEDIUMTYPE: return err::kDiskMediaError;
    case ENAMETOOLONG: return err::kBadFileName;
    case EBADF: return err::kBadFileNumber;
    case ENOMEM: return err::kOutOfStringSpace;
    default: return err::kDeviceIoError;
  }
}

FailureCause FailureCauseFor(int error) {
  switch (error) {
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return FailureCause::kHeldElsewhere;
    case EROFS: return FailureCause::kReadOnlyDisk;
    case EFBIG: return FailureCause::kFileSizeLimit;
    case EISDIR: return FailureCause::kIsDirectory;
    case ESPIPE: return FailureCause::kNoPositions;
    default: return FailureCause::kUnstated;
  }
}

void ThrowHostError(HostOp op, int error) { throw RunError(ErrorNumberFor(op, error), FailureCauseFor(error)); }

}  // namespace kevra
