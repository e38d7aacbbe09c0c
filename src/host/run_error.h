// The numbered failure of one action and the error numbers the program raises.
#pragma once

#include <cstdint>

namespace kevra {

// A failed action: carries the run-time error number the user sees (1 to 255).
class RunError {
 public:
  explicit RunError(int number) : number_(static_cast<std::uint8_t>(number)) {}
  int number() const { return number_; }

 private:
  std::uint8_t number_;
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
