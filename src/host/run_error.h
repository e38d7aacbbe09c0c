// The numbered failure of one action and the error numbers the program raises.
#pragma once

#include <cstdint>

namespace kevra {

// Why an action failed, where the error number alone leaves the user guessing;
// only the explanation on standard error uses it.
enum class FailureCause : std::uint8_t {
  kUnstated,
  kHeldElsewhere,   // busy, or locked by another run or program
  kReadOnlyDisk,    // the file system is mounted read-only
  kFileSizeLimit,   // the file reached the size limit of the process (ulimit -f)
  kIsDirectory,     // the name is a directory's
  kSameAsInput,     // the listing named is the input list itself
  kSameAsConsole,   // the listing named is the file standard output (or error) writes into
  kInputIsConsole,  // the input list named is the file standard output (or error) writes into
  kLinkLoop,        // the name is a loop of symbolic links
  kNoPositions,     // the listing takes bytes only in order, not records at their positions
};

// A failed action: carries the run-time error number the user sees (1 to 255).
class RunError {
 public:
  explicit RunError(int number, FailureCause cause = FailureCause::kUnstated)
      : number_(static_cast<std::uint8_t>(number)), cause_(cause) {}
  int number() const { return number_; }
  FailureCause cause() const { return cause_; }

 private:
  std::uint8_t number_;
  FailureCause cause_;
};

// Error numbers the program's actions can raise.
namespace err {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kDeviceFault = 25;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

}  // namespace kevra
