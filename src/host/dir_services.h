// The host's DOS-style directory services: the transfer area, find first and
// find next over a host directory, and the critical-error handler slot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/env.h"

namespace kevra {

// The find record the services write into the transfer area, little-endian.
inline constexpr std::size_t kFindRecordSize = 43;
inline constexpr std::size_t kFindReservedOffset = 0;  // 21 bytes of search state
inline constexpr std::size_t kFindReservedSize = 21;
inline constexpr std::size_t kFindAttributeOffset = 21;
inline constexpr std::size_t kFindTimeOffset = 22;
inline constexpr std::size_t kFindDateOffset = 24;
inline constexpr std::size_t kFindSizeOffset = 26;
inline constexpr std::size_t kFindNameOffset = 30;  // 12 characters and a zero byte
inline constexpr std::size_t kFindNameSize = 13;

// Attribute bits of a directory entry.
namespace attr {
inline constexpr std::uint8_t kReadOnly = 1;
inline constexpr std::uint8_t kHidden = 2;
inline constexpr std::uint8_t kSystem = 4;
inline constexpr std::uint8_t kVolumeLabel = 8;
inline constexpr std::uint8_t kDirectory = 16;
inline constexpr std::uint8_t kArchive = 32;
}  // namespace attr

// Device error codes handed to the critical-error handler.
namespace device {
inline constexpr std::uint8_t kWriteProtected = 0;
inline constexpr std::uint8_t kDriveNotReady = 2;
inline constexpr std::uint8_t kUnknownMedia = 7;
inline constexpr std::uint8_t kGeneralFailure = 12;
}  // namespace device

// Find-call results besides 0.
namespace find_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kNoMoreFiles = 18;
// A device failure that the handler did not answer with ignore ends the call
// with the device code plus this.
inline constexpr int kDeviceFailureBase = 19;
}  // namespace find_error

// A critical-error handler: receives the device error code and writes its
// answer; 0 is ignore, anything else fails the find call.
using CriticalErrorProc = void (*)(std::uint8_t& device_code, std::uint8_t& answer);

// Binds the directory services to `env` and returns the Env bound before;
// the real operating system is bound at start.
Env& BindDirectoryEnv(Env& env);
Env& DirectoryEnv();

// Binds the directory services to an Env for the object's lifetime.
class ScopedDirectoryEnv {
 public:
  explicit ScopedDirectoryEnv(Env& env) : previous_(BindDirectoryEnv(env)) {}
  ~ScopedDirectoryEnv() { BindDirectoryEnv(previous_); }
  ScopedDirectoryEnv(const ScopedDirectoryEnv&) = delete;
  ScopedDirectoryEnv& operator=(const ScopedDirectoryEnv&) = delete;

 private:
  Env& previous_;
};

// The transfer area: where find calls write their record (at least
// kFindRecordSize bytes). At start it is a host-owned area.
std::uint8_t* HostGetTransferArea();
void HostSetTransferArea(std::uint8_t* area);

// The critical-error handler slot, read and written directly. At start it holds
// a host handler that answers fail.
CriticalErrorProc& CriticalErrorVector();

// Device error code for a host errno value met while reading a directory.
std::uint8_t DeviceCodeFor(int error);

// Starts a search for the zero-terminated DOS-form name `search_name`, whose
// last component may hold * and ?. `attribute` admits hidden, system and
// directory entries by their bits. Returns 0 with the first match in the
// transfer area, or 2, 3 or 18; on failure the transfer area is not written.
// Host errors while reading directories go to the critical-error handler.
int HostFindFirst(const char* search_name, std::uint8_t attribute);

// Continues the search whose record is in the transfer area: 0 with the next
// match written there, or 18 after the last (or for a record no find first
// wrote).
int HostFindNext();

}  // namespace kevra
