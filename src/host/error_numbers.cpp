// errno to run-time error number and to device code, in one table.
#include "host/error_numbers.h"

#include <cerrno>

#include "host/run_error.h"

namespace kevra {
namespace {

// A lock held elsewhere comes as EWOULDBLOCK, which the EAGAIN rows cover.
static_assert(EWOULDBLOCK == EAGAIN);

// Device codes of the failures a host error stands for.
constexpr std::uint8_t kWriteProtected = 0;
constexpr std::uint8_t kDriveNotReady = 2;
constexpr std::uint8_t kUnknownMedia = 7;
constexpr std::uint8_t kGeneralFailure = 12;

}  // namespace

int ErrorNumberFor(HostOp op, int error) {
  switch (error) {
    case ENOENT: return op == HostOp::kCreate ? err::kPathNotFound : err::kFileNotFound;
    case ENOTDIR: return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return err::kPathFileAccessError;
    // Where the listing is opened, a loop of links names no file.
    case ELOOP: return op == HostOp::kCreate ? err::kPathFileAccessError : err::kDeviceIoError;
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case ENOLCK: return err::kPermissionDenied;
    case EMFILE:
    case ENFILE: return err::kTooManyFiles;
    case ENOSPC:
    case EDQUOT: return op == HostOp::kCreate ? err::kTooManyFiles : err::kDiskFull;
    // The file-size limit fills a listing as a full disk does.
    case EFBIG: return op == HostOp::kWrite ? err::kDiskFull : err::kDeviceIoError;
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

FailureCause FailureCauseFor(HostOp op, int error) {
  switch (error) {
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case ENOLCK: return FailureCause::kHeldElsewhere;
    case EROFS: return FailureCause::kReadOnlyDisk;
    case EFBIG: return FailureCause::kFileSizeLimit;
    case EISDIR: return FailureCause::kIsDirectory;
    case ESPIPE: return FailureCause::kNoPositions;
    case ELOOP: return op == HostOp::kCreate ? FailureCause::kLinkLoop : FailureCause::kUnstated;
    default: return FailureCause::kUnstated;
  }
}

RunError HostError(HostOp op, int error) { return RunError(ErrorNumberFor(op, error), FailureCauseFor(op, error)); }

void ThrowHostError(HostOp op, int error) { throw HostError(op, error); }

std::uint8_t DeviceCodeFor(int error) {
  switch (error) {
    case ENOMEDIUM: return kDriveNotReady;
    case EMEDIUMTYPE: return kUnknownMedia;
    case EROFS: return kWriteProtected;
    default: return kGeneralFailure;
  }
}

}  // namespace kevra
