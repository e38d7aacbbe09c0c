// Find first and find next over host directories, with the process-wide
// transfer area and critical-error slot they work through.
#include "host/dir_services.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/dos_path.h"
#include "host/dos_time.h"
#include "host/run_error.h"
#include "host/wildcard.h"

namespace kevra {
namespace {

// Searches are kept in a small ring; a record whose search was recycled reads
// as finished.
constexpr std::size_t kSearchSlots = 8;

// Layout of the reserved bytes: search id, index of the next candidate, mask.
constexpr std::size_t kStateIdOffset = 0;
constexpr std::size_t kStateNextOffset = 4;
constexpr std::size_t kStateMaskOffset = 8;

// Answer the slot holds at start: fail, as no user is ever asked.
constexpr std::uint8_t kAnswerFail = 3;

struct Search {
  std::uint32_t id = 0;
  std::string directory;           // host path; empty is the working directory
  std::vector<std::string> names;  // names matching the pattern, in directory order
};

void AnswerFail(std::uint8_t&, std::uint8_t& answer) { answer = kAnswerFail; }

struct DirServices {
  Env* env = &PosixEnvInstance();
  std::array<std::uint8_t, 128> default_area{};
  std::uint8_t* transfer_area = default_area.data();
  CriticalErrorProc critical_error_vector = &AnswerFail;
  std::array<Search, kSearchSlots> searches;
  std::uint32_t last_id = 0;
};

DirServices& Services() {
  static DirServices services;
  return services;
}

bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

// Passes Stat and ListDirectory through and remembers the last host error that
// is not a missing entry, which the path resolution throws away.
class ErrorRecordingEnv final : public Env {
 public:
  explicit ErrorRecordingEnv(Env& inner) : inner_(inner) {}
  int last_error() const { return last_error_; }

  int Stat(const std::string& path, FileInfo* info) override { return Record(inner_.Stat(path, info)); }
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    return Record(inner_.ListDirectory(path, names));
  }
  int Open(const std::string& path, OpenMode mode, int* handle) override { return inner_.Open(path, mode, handle); }
  int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    return inner_.ReadAt(handle, offset, buffer, n, got);
  }
  int WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) override {
    return inner_.WriteAt(handle, offset, data, n, written);
  }
  int Length(int handle, std::int64_t* length) override { return inner_.Length(handle, length); }
  int Close(int handle) override { return inner_.Close(handle); }
  int WriteConsole(const char* data, std::size_t n, std::size_t* written) override {
    return inner_.WriteConsole(data, n, written);
  }
  bool ConsoleIsTerminal() override { return inner_.ConsoleIsTerminal(); }
  int WriteError(const char* data, std::size_t n, std::size_t* written) override {
    return inner_.WriteError(data, n, written);
  }
  int WorkingDirectory(std::string* path) override { return inner_.WorkingDirectory(path); }
  int StopSignal() override { return inner_.StopSignal(); }

 private:
  int Record(int error) {
    if (error != 0 && !IsMissing(error)) last_error_ = error;
    return error;
  }

  Env& inner_;
  int last_error_ = 0;
};

// Hands a host error to the installed handler. True when it answered ignore;
// otherwise `result` receives the call's error number.
bool ReportDeviceFailure(int error, int* result) {
  const std::uint8_t code = DeviceCodeFor(error);
  std::uint8_t handed = code;
  std::uint8_t answer = kAnswerFail;
  const CriticalErrorProc handler = Services().critical_error_vector;
  if (handler != nullptr) handler(handed, answer);
  if (answer == 0) return true;
  *result = code + find_error::kDeviceFailureBase;
  return false;
}

void PutLe16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLe32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return value;
}

std::uint8_t AttributesOf(const std::string& name, const FileInfo& info) {
  std::uint8_t bits = 0;
  switch (info.type) {
    case FileInfo::Type::kDirectory: bits |= attr::kDirectory; break;
    case FileInfo::Type::kRegular: bits |= attr::kArchive; break;
    case FileInfo::Type::kOther: bits |= attr::kSystem; break;
  }
  if (name.size() > 1 && name.front() == '.' && name != "..") bits |= attr::kHidden;
  if (!info.owner_writable) bits |= attr::kReadOnly;
  return bits;
}

// Normal, read-only and archive entries always match; the others need their bit.
bool Admitted(std::uint8_t entry, std::uint8_t mask) {
  constexpr std::uint8_t kGuarded = attr::kHidden | attr::kSystem | attr::kDirectory;
  return (entry & kGuarded & static_cast<std::uint8_t>(~mask)) == 0;
}

void WriteRecord(const Search& search, std::uint32_t next, std::uint8_t mask, std::uint8_t bits, const FileInfo& info,
                 const std::string& name) {
  std::uint8_t* area = Services().transfer_area;
  std::fill(area, area + kFindRecordSize, std::uint8_t{0});
  PutLe32(area + kFindReservedOffset + kStateIdOffset, search.id);
  PutLe32(area + kFindReservedOffset + kStateNextOffset, next);
  area[kFindReservedOffset + kStateMaskOffset] = mask;
  area[kFindAttributeOffset] = bits;
  const DosStamp stamp = EncodeDosStamp(info.mtime);
  PutLe16(area + kFindTimeOffset, stamp.time);
  PutLe16(area + kFindDateOffset, stamp.date);
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  PutLe32(area + kFindSizeOffset, static_cast<std::uint32_t>(std::clamp<std::int64_t>(info.size, 0, kLargest)));
  const std::size_t length = std::min(name.size(), kFindNameSize - 1);
  std::copy_n(name.begin(), length, area + kFindNameOffset);
}

// Writes the first admitted entry from position `from` on, or returns `none_left`.
int Walk(const Search& search, std::size_t from, std::uint8_t mask, int none_left) {
  Env& env = *Services().env;
  for (std::size_t i = from; i < search.names.size(); ++i) {
    const std::string& name = search.names[i];
    FileInfo info;
    const int error = env.Stat(JoinHostPath(search.directory, name), &info);
    if (error != 0) {
      int result = 0;
      if (!IsMissing(error) && !ReportDeviceFailure(error, &result)) return result;
      continue;
    }
    const std::uint8_t bits = AttributesOf(name, info);
    if (!Admitted(bits, mask)) continue;
    WriteRecord(search, static_cast<std::uint32_t>(i + 1), mask, bits, info, name);
    return 0;
  }
  return none_left;
}

// The host directory and the last component of a search name. False with the
// call's error number in `result` when the directory part cannot be resolved.
bool ResolveSearchPath(std::string_view name, std::string* directory, std::string* pattern, int* result) {
  *result = find_error::kPathNotFound;
  ResolvedName resolved;
  ErrorRecordingEnv recorder(*Services().env);
  try {
    CheckFileName(name, NameUse::kLookup);
    resolved = ResolveName(recorder, name, HostOp::kOther, /*resolve_leaf=*/false);
  } catch (const RunError&) {
    // A bad name is an unresolvable path; a host error on the way is a device failure.
    const int error = recorder.last_error();
    if (error != 0 && error != ENAMETOOLONG) ReportDeviceFailure(error, result);
    return false;
  }
  if (resolved.status == ResolvedName::Status::kNoSuchDrive ||
      resolved.status == ResolvedName::Status::kDirectoryMissing) {
    return false;
  }
  *directory = resolved.directory;
  *pattern = resolved.leaf;
  return true;
}

Search& NewSearch() {
  DirServices& services = Services();
  if (++services.last_id == 0) services.last_id = 1;
  Search& search = services.searches[services.last_id % kSearchSlots];
  search.id = services.last_id;
  search.directory.clear();
  search.names.clear();
  return search;
}

}  // namespace

Env& BindDirectoryEnv(Env& env) {
  Env& previous = *Services().env;
  Services().env = &env;
  return previous;
}

Env& DirectoryEnv() { return *Services().env; }

std::uint8_t* HostGetTransferArea() { return Services().transfer_area; }

void HostSetTransferArea(std::uint8_t* area) { Services().transfer_area = area; }

CriticalErrorProc& CriticalErrorVector() { return Services().critical_error_vector; }

std::uint8_t DeviceCodeFor(int error) {
  switch (error) {
    case ENOMEDIUM: return device::kDriveNotReady;
    case EMEDIUMTYPE: return device::kUnknownMedia;
    case EROFS: return device::kWriteProtected;
    default: return device::kGeneralFailure;
  }
}

int HostFindFirst(const char* search_name, std::uint8_t attribute) {
  std::string directory;
  std::string pattern;
  int result = 0;
  if (!ResolveSearchPath(search_name, &directory, &pattern, &result)) return result;

  std::vector<std::string> listing;
  const int error = Services().env->ListDirectory(directory.empty() ? std::string(".") : directory, &listing);
  if (error != 0) {
    if (IsMissing(error)) return find_error::kPathNotFound;
    // Ignored: carry on with whatever names were read.
    if (!ReportDeviceFailure(error, &result)) return result;
  }
  std::sort(listing.begin(), listing.end());

  Search& search = NewSearch();
  search.directory = directory;
  for (std::string& name : listing) {
    if (name != "." && name != ".." && WildcardMatch(pattern, name)) {
      search.names.push_back(std::move(name));
    }
  }
  return Walk(search, 0, attribute, find_error::kFileNotFound);
}

int HostFindNext() {
  const std::uint8_t* area = Services().transfer_area;
  const std::uint32_t id = GetLe32(area + kFindReservedOffset + kStateIdOffset);
  const std::uint32_t next = GetLe32(area + kFindReservedOffset + kStateNextOffset);
  const std::uint8_t mask = area[kFindReservedOffset + kStateMaskOffset];
  const Search& search = Services().searches[id % kSearchSlots];
  if (id == 0 || search.id != id) return find_error::kNoMoreFiles;
  return Walk(search, next, mask, find_error::kNoMoreFiles);
}

}  // namespace kevra
