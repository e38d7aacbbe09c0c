// The operating-system primitives the host layer is built on; tests replace
// them with a fake that can fail any call with any errno value.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kevra {

struct FileInfo {
  // kStream: a FIFO, a pipe or a socket, whose bytes go in order, at no position.
  enum class Type { kRegular, kDirectory, kStream, kOther };
  Type type = Type::kOther;
  std::int64_t size = 0;
  std::int64_t mtime = 0;  // seconds since the epoch
  std::int64_t ctime = 0;  // last change of the entry itself, seconds since the epoch
  bool owner_writable = true;
  std::uint64_t device = 0;  // with inode: which file this is; both 0 when unknown
  std::uint64_t inode = 0;
  // The parts of mtime and ctime within their second, where the file system
  // keeps them; both 0 on one that keeps whole seconds.
  std::int32_t mtime_nanoseconds = 0;
  std::int32_t ctime_nanoseconds = 0;
};

// True when both name the same known file.
inline bool SameFile(const FileInfo& a, const FileInfo& b) {
  return a.inode != 0 && a.device == b.device && a.inode == b.inode;
}

enum class OpenMode {
  kRead,       // existing file, read only
  kPeek,       // existing file, read only, and the opening never waits (for a
               // FIFO's writer, say)
  kReadWrite,  // existing file, read and write
  kWriteOnly,  // existing file, write only
  kCreateNew,  // read and write, made new: fails with EEXIST when the name is
               // taken, even by a symbolic link, which is never followed
};

// Every call returns 0 on success or an errno value, unless it says otherwise.
// The one exception a call may throw is std::bad_alloc, when memory runs out
// on its way: the real host allocates in ListDirectory, WorkingDirectory and
// Variable alone, but a host may allocate in any call.
class Env {
 public:
  virtual ~Env() = default;

  // Follows symbolic links.
  virtual int Stat(const std::string& path, FileInfo* info) = 0;
  // The names in a directory, without "." and "..", in no particular order.
  virtual int ListDirectory(const std::string& path, std::vector<std::string>* names) = 0;
  virtual int Open(const std::string& path, OpenMode mode, int* handle) = 0;
  // Reads up to n bytes at offset; *got is 0 at the end of the file.
  virtual int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) = 0;
  // Writes up to n bytes at offset; *written may be less than n.
  virtual int WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) = 0;
  // The system's own positioned write, for a host whose WriteAt is that call
  // and no more, so that a record's usual write is one call; null, and
  // WriteAt is called, for every host that wraps another or stands in for one.
  using SystemWrite = ssize_t (*)(int handle, const void* data, std::size_t n, off_t offset);
  virtual SystemWrite SystemPositionedWrite() { return nullptr; }
  virtual int Length(int handle, std::int64_t* length) = 0;
  // What the open file is, whatever its name names by now.
  virtual int StatHandle(int handle, FileInfo* info) = 0;
  // ListDirectory through a handle on the directory that is then kept, to
  // stat its entries with StatAt, with what the directory is, as StatHandle
  // tells; on a failure no handle is kept. CloseDirectory lets it go.
  virtual int ListHeldDirectory(const std::string& path, std::vector<std::string>* names, int* handle,
                                FileInfo* info) = 0;
  // Follows symbolic links, as Stat does, for the entry `name` (which holds no
  // separator) of the directory `directory_handle` holds, whatever its path
  // names by now; an empty name is that directory itself.
  virtual int StatAt(int directory_handle, const std::string& name, FileInfo* info) = 0;
  // Nothing can be lost when letting a directory handle go, so it answers nothing.
  virtual void CloseDirectory(int directory_handle) = 0;
  // Takes the exclusive lock on the whole file without waiting: EWOULDBLOCK
  // when another open of the file holds it. Closing the handle lets it go.
  virtual int LockExclusive(int handle) = 0;
  // Cuts the file, opened for writing, to `length` bytes.
  virtual int Truncate(int handle, std::int64_t length) = 0;
  virtual int Close(int handle) = 0;
  // Removes the name of a file (not of a directory).
  virtual int RemoveFile(const std::string& path) = 0;
  // Writes console bytes to standard output; *written may be less than n.
  virtual int WriteConsole(const char* data, std::size_t n, std::size_t* written) = 0;
  virtual bool ConsoleIsTerminal() = 0;
  // What standard output is, as StatHandle tells of an open file.
  virtual int StatConsole(FileInfo* info) = 0;
  // Writes the program's own words for the user to standard error; *written
  // may be less than n.
  virtual int WriteError(const char* data, std::size_t n, std::size_t* written) = 0;
  // What standard error is, as StatHandle tells of an open file.
  virtual int StatErrorStream(FileInfo* info) = 0;
  virtual bool ErrorStreamIsTerminal() = 0;
  // The text of the environment variable `name` in `*value`; false, leaving
  // `*value` as it was, when it is not set.
  virtual bool Variable(const std::string& name, std::string* value) = 0;
  // The absolute path of the working directory, to show where a name was looked up.
  virtual int WorkingDirectory(std::string* path) = 0;
  // The stop signal that has come (SIGINT, SIGTERM or SIGHUP), or 0 while none has.
  virtual int StopSignal() = 0;
  // Where a host that notes the stop signal in memory keeps it, so that the
  // poll before every record reads it without a call; null when only
  // StopSignal tells, as for every host that wraps another.
  virtual const volatile std::sig_atomic_t* StopSignalNote() { return nullptr; }
  // The wall-clock time, on the scale of FileInfo's times: whole seconds and
  // the nanoseconds within the second.
  virtual int CurrentTime(std::int64_t* seconds, std::int32_t* nanoseconds) = 0;
  // A clock that never goes back, in microseconds from an arbitrary start:
  // it paces the echo on a terminal, for which a few milliseconds' resolution
  // will do.
  virtual int SteadyTime(std::int64_t* microseconds) = 0;
};

// The real operating system.
Env& PosixEnvInstance();

}  // namespace kevra
