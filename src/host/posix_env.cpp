// Env on the real operating system through POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/env.h"
#include "host/stop_signals.h"

namespace kevra {
namespace {

void Describe(const struct stat& st, FileInfo* info) {
  if (S_ISREG(st.st_mode)) {
    info->type = FileInfo::Type::kRegular;
  } else if (S_ISDIR(st.st_mode)) {
    info->type = FileInfo::Type::kDirectory;
  } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    info->type = FileInfo::Type::kStream;
  } else {
    info->type = FileInfo::Type::kOther;
  }
  info->size = st.st_size;
  info->mtime = st.st_mtime;
  info->ctime = st.st_ctime;
  info->mtime_nanoseconds = static_cast<std::int32_t>(st.st_mtim.tv_nsec);
  info->ctime_nanoseconds = static_cast<std::int32_t>(st.st_ctim.tv_nsec);
  info->owner_writable = (st.st_mode & S_IWUSR) != 0;
  info->device = static_cast<std::uint64_t>(st.st_dev);
  info->inode = static_cast<std::uint64_t>(st.st_ino);
}

// The names of the open directory `dir` but "." and "..", which it closes;
// 0, or the errno of a failed read with the names read before it.
int ReadNames(DIR* dir, std::vector<std::string>* names) {
  names->clear();
  // errno is this thread's, at an address that stays.
  int* const error_number = &errno;
  for (;;) {
    *error_number = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    if (entry->d_name[0] == '.' && (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)) {
      continue;
    }
    names->emplace_back(entry->d_name);
  }
  const int error = errno;
  ::closedir(dir);
  return error;
}

// The names of the directory open as `fd` but "." and "..", read in large
// batches straight from the system, with no per-name call; 0, or the errno of
// a failed read with the names read before it. The handle stays open.
int ReadNamesAt(int fd, std::vector<std::string>* names) {
  constexpr std::size_t kBatch = std::size_t{32} * 1024;
  std::vector<char> batch(kBatch);
  constexpr std::size_t kLengthAt = offsetof(struct dirent64, d_reclen);
  constexpr std::size_t kNameAt = offsetof(struct dirent64, d_name);
  for (;;) {
    ssize_t got = 0;
    do {
      got = ::getdents64(fd, batch.data(), batch.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) return errno;
    if (got == 0) return 0;
    const auto end = static_cast<std::size_t>(got);
    for (std::size_t at = 0; at < end;) {
      unsigned short length = 0;
      std::memcpy(&length, batch.data() + at + kLengthAt, sizeof length);
      if (length == 0) return EIO;  // never sent, and it would read the same entry forever
      const char* const name = batch.data() + at + kNameAt;
      at += length;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      names->emplace_back(name);
    }
  }
}

// No working directory is shown with a path longer than this.
constexpr std::size_t kLongestPath = std::size_t{1} << 20;

// Makes a system call again while a signal interrupts it; its last result,
// below 0 on a failure that errno describes.
template <class SystemCall>
auto Uninterrupted(SystemCall call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// 0 with the byte count of a read or write in *count, or its errno.
int Transferred(ssize_t result, std::size_t* count) {
  if (result < 0) return errno;
  *count = static_cast<std::size_t>(result);
  return 0;
}

// A write at a position, as a retry needs it again.
struct PositionedWrite {
  int handle;
  std::int64_t offset;
  const char* data;
  std::size_t n;
};

// The errno of a write that failed, or when a signal interrupted it, the
// outcome of writing again.
[[gnu::noinline]] int WriteAgain(const PositionedWrite& write, std::size_t* written) {
  if (errno != EINTR) return errno;
  return Transferred(
      Uninterrupted([&] { return ::pwrite(write.handle, write.data, write.n, static_cast<off_t>(write.offset)); }),
      written);
}

class PosixEnv final : public Env {
 public:
  int Stat(const std::string& path, FileInfo* info) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno;
    Describe(st, info);
    return 0;
  }

  int ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return errno;
    return ReadNames(dir, names);
  }

  int ListHeldDirectory(const std::string& path, std::vector<std::string>* names, int* handle,
                        FileInfo* info) override {
    const int fd = Uninterrupted([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK); });
    if (fd < 0) return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    // A directory's size grows with its entries; room for as many as it
    // could hold spares growing the list name by name, within a bound.
    constexpr std::size_t kShortestEntry = 24;
    constexpr std::size_t kMostRoom = std::size_t{1} << 16;
    names->clear();
    if (st.st_size > 0) names->reserve(std::min(static_cast<std::size_t>(st.st_size) / kShortestEntry, kMostRoom));
    const int error = ReadNamesAt(fd, names);
    if (error != 0) {
      ::close(fd);
      return error;
    }
    Describe(st, info);
    *handle = fd;
    return 0;
  }

  int Open(const std::string& path, OpenMode mode, int* handle) override {
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::kRead: flags |= O_RDONLY; break;
      case OpenMode::kPeek: flags |= O_RDONLY | O_NONBLOCK | O_NOCTTY; break;
      case OpenMode::kReadWrite: flags |= O_RDWR; break;
      case OpenMode::kWriteOnly: flags |= O_WRONLY; break;
      case OpenMode::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    }
    // No opening waits for another program: a FIFO or a device that would
    // hold it opens or fails at once; reads and writes then wait as usual.
    const int fd = Uninterrupted([&] { return ::open(path.c_str(), flags | O_NONBLOCK, 0666); });
    if (fd < 0) return errno;
    if (::fcntl(fd, F_SETFL, 0) != 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    *handle = fd;
    return 0;
  }

  int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    return Transferred(Uninterrupted([&] { return ::pread(handle, buffer, n, static_cast<off_t>(offset)); }), got);
  }

  int WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) override {
    // The usual write is neither interrupted nor refused; only another one
    // goes on in a function of its own, which finds the write in memory, so
    // this one keeps few registers.
    const PositionedWrite write{handle, offset, data, n};
    const ssize_t result = ::pwrite(handle, data, n, static_cast<off_t>(offset));
    if (result < 0) [[unlikely]]
      return WriteAgain(write, written);
    *written = static_cast<std::size_t>(result);
    return 0;
  }

  SystemWrite SystemPositionedWrite() override { return &::pwrite; }

  int Length(int handle, std::int64_t* length) override {
    struct stat st;
    if (::fstat(handle, &st) != 0) return errno;
    *length = st.st_size;
    return 0;
  }

  int StatHandle(int handle, FileInfo* info) override {
    struct stat st;
    if (::fstat(handle, &st) != 0) return errno;
    Describe(st, info);
    return 0;
  }

  int StatAt(int directory_handle, const std::string& name, FileInfo* info) override {
    struct stat st;
    const int result =
        name.empty() ? ::fstat(directory_handle, &st) : ::fstatat(directory_handle, name.c_str(), &st, 0);
    if (result != 0) return errno;
    Describe(st, info);
    return 0;
  }

  void CloseDirectory(int directory_handle) override { ::close(directory_handle); }

  int LockExclusive(int handle) override {
    return Uninterrupted([&] { return ::flock(handle, LOCK_EX | LOCK_NB); }) == 0 ? 0 : errno;
  }

  int Truncate(int handle, std::int64_t length) override {
    return Uninterrupted([&] { return ::ftruncate(handle, static_cast<off_t>(length)); }) == 0 ? 0 : errno;
  }

  int Close(int handle) override { return ::close(handle) == 0 ? 0 : errno; }

  int RemoveFile(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

  int WriteConsole(const char* data, std::size_t n, std::size_t* written) override {
    return Transferred(Uninterrupted([&] { return ::write(STDOUT_FILENO, data, n); }), written);
  }

  bool ConsoleIsTerminal() override { return ::isatty(STDOUT_FILENO) == 1; }

  int StatConsole(FileInfo* info) override { return StatHandle(STDOUT_FILENO, info); }

  int WriteError(const char* data, std::size_t n, std::size_t* written) override {
    return Transferred(Uninterrupted([&] { return ::write(STDERR_FILENO, data, n); }), written);
  }

  int StatErrorStream(FileInfo* info) override { return StatHandle(STDERR_FILENO, info); }

  bool ErrorStreamIsTerminal() override { return ::isatty(STDERR_FILENO) == 1; }

  bool Variable(const std::string& name, std::string* value) override {
    const char* text = ::getenv(name.c_str());
    if (text == nullptr) return false;
    *value = text;
    return true;
  }

  int WorkingDirectory(std::string* path) override {
    std::vector<char> buffer(4096);
    for (;;) {
      if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
        *path = buffer.data();
        return 0;
      }
      if (errno != ERANGE) return errno;
      if (buffer.size() >= kLongestPath) return ENAMETOOLONG;
      buffer.resize(buffer.size() * 2);
    }
  }

  int StopSignal() override { return ReceivedStopSignal(); }
  const volatile std::sig_atomic_t* StopSignalNote() override { return kevra::StopSignalNote(); }

  int CurrentTime(std::int64_t* seconds, std::int32_t* nanoseconds) override {
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return errno;
    *seconds = now.tv_sec;
    *nanoseconds = static_cast<std::int32_t>(now.tv_nsec);
    return 0;
  }

  int SteadyTime(std::int64_t* microseconds) override {
    timespec now{};
    // The echo asks before every line, so the clock of the last tick, a few
    // times cheaper to read, is precise enough to pace it by 1/30 s.
#if defined(CLOCK_MONOTONIC_COARSE)
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return errno;
#else
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return errno;
#endif
    *microseconds = static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    return 0;
  }
};

}  // namespace

Env& PosixEnvInstance() {
  static PosixEnv env;
  return env;
}

}  // namespace kevra
