// An in-memory host: a file tree with read-only files, entries of any kind, a
// disk of limited size and a limited number of handles, so no real disk is needed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/env.h"

namespace kevra::testing {

class MemoryEnv final : public Env {
 public:
  // A copy holds copies of the files, so that what is done on it leaves the
  // original as it was.
  MemoryEnv();

  // Paths are host paths as the program builds them ("IN.BBS", "FILES/A.ZIP",
  // "/x"); the working directory is the root. Missing parents are added.
  void AddFile(const std::string& path, const std::string& bytes, std::int64_t mtime = 0, bool writable = true);
  void AddDirectory(const std::string& path);
  // An entry that Stat describes by `info` alone, of any type and size: it
  // holds no bytes, so devices and files too large to store cost nothing.
  void AddEntry(const std::string& path, const FileInfo& info);
  // A symbolic link that names no file: listed and taking its name, yet
  // Stat and every opening but a new creation find nothing.
  void AddDanglingLink(const std::string& path);
  void Remove(const std::string& path);
  bool Exists(const std::string& path) const;
  // The bytes of a file; empty when there is none.
  std::string Read(const std::string& path) const;
  // Every file with its bytes, keyed by normalised path.
  std::map<std::string, std::string> Files() const;

  // Bytes all files together may hold; a write that does not fit writes what
  // fits, and one that fits nothing fails with ENOSPC. Negative: no limit.
  void set_capacity(std::int64_t bytes) { capacity_ = bytes; }
  // Handles that may be open at once; one more open fails with EMFILE.
  void set_max_open(int handles) { max_open_ = handles; }
  int open_handles() const { return static_cast<int>(storage_.handles.size() + storage_.directories.size()); }
  // What CurrentTime answers; 0, the date of every entry not given one, unless set.
  void set_clock(std::int64_t seconds, std::int32_t nanoseconds = 0) {
    clock_ = seconds;
    clock_nanoseconds_ = nanoseconds;
  }
  // What SteadyTime answers; it moves only when a test moves it.
  void set_steady_time(std::int64_t microseconds) { steady_time_ = microseconds; }
  const std::string& console() const { return console_; }
  // Everything written to standard error.
  const std::string& errors() const { return errors_; }
  // What StopSignal answers from now on (0: no stop signal has come).
  void set_stop_signal(int signal_number) { stop_signal_ = signal_number; }
  // Whether standard error is a terminal; it is not unless set.
  void set_error_terminal(bool terminal) { error_terminal_ = terminal; }
  // An environment variable the host has; none is set unless set here.
  void set_variable(const std::string& name, const std::string& value) { variables_[name] = value; }

  int Stat(const std::string& path, FileInfo* info) override;
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  int Open(const std::string& path, OpenMode mode, int* handle) override;
  int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) override;
  int WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) override;
  int Length(int handle, std::int64_t* length) override;
  int StatHandle(int handle, FileInfo* info) override;
  // A directory handle follows its path: the fake renames nothing, and a
  // directory that AddEntry gives new times is a new node in the old one's place.
  int ListHeldDirectory(const std::string& path, std::vector<std::string>* names, int* handle, FileInfo* info) override;
  int StatAt(int directory_handle, const std::string& name, FileInfo* info) override;
  void CloseDirectory(int directory_handle) override { storage_.directories.erase(directory_handle); }
  int LockExclusive(int handle) override;
  int Truncate(int handle, std::int64_t length) override;
  int Close(int handle) override;
  int RemoveFile(const std::string& path) override;
  int WriteConsole(const char* data, std::size_t n, std::size_t* written) override;
  bool ConsoleIsTerminal() override { return false; }
  // A device with no identity.
  int StatConsole(FileInfo* info) override {
    *info = FileInfo{};
    return 0;
  }
  int WriteError(const char* data, std::size_t n, std::size_t* written) override;
  // A device with no identity.
  int StatErrorStream(FileInfo* info) override {
    *info = FileInfo{};
    return 0;
  }
  bool ErrorStreamIsTerminal() override { return error_terminal_; }
  bool Variable(const std::string& name, std::string* value) override {
    const auto found = variables_.find(name);
    if (found == variables_.end()) return false;
    *value = found->second;
    return true;
  }
  // The root of the tree, "/", is the working directory.
  int WorkingDirectory(std::string* path) override;
  int StopSignal() override { return stop_signal_; }
  int CurrentTime(std::int64_t* seconds, std::int32_t* nanoseconds) override {
    *seconds = clock_;
    *nanoseconds = clock_nanoseconds_;
    return 0;
  }
  int SteadyTime(std::int64_t* microseconds) override {
    *microseconds = steady_time_;
    return 0;
  }

 private:
  struct Node {
    FileInfo info;  // what Stat reports; the size follows the bytes once written
    std::string bytes;
    bool dangling = false;  // a link to nothing
  };
  struct Handle {
    // The file it opened, which it keeps when the name is removed or given
    // to another file.
    std::shared_ptr<Node> node;
    bool readable = false;
    bool writable = false;
    bool locked = false;
  };

  // A path as the tests name it, without "." and ".." and separators at
  // either end; "" is the root.
  static std::string Normalise(const std::string& path);
  // Walks `path` as the real host does, from the root, one name after
  // another: 0 with what it names in `*normalised` (which need not exist),
  // and in `*directory_only` whether it must name a directory (a closing
  // separator, "." or ".." at its end). Otherwise the errno met on the way:
  // ENOENT for an empty path or a missing directory, ENOTDIR for a file
  // where a directory must be, ENAMETOOLONG for a path or a name longer
  // than the host takes.
  int Walk(const std::string& path, std::string* normalised, bool* directory_only) const;
  // The node at `normalised`, or null.
  Node* Find(const std::string& normalised) const;
  // Adds the directories above `normalised` and puts a new node there: a new
  // file with an identity of its own, which does not change a file a handle
  // holds open there.
  Node& Place(const std::string& normalised);
  std::int64_t BytesUsed() const;

  // The tree and the open handles, which share its files: a copy copies each
  // file once.
  struct Storage {
    std::map<std::string, std::shared_ptr<Node>> nodes;  // "" is the root
    std::map<int, Handle> handles;
    std::map<int, std::string> directories;  // the directory handles and their normalised paths

    Storage() = default;
    Storage(const Storage& other);
    Storage& operator=(const Storage& other);
    ~Storage() = default;
  };

  Storage storage_;
  int next_handle_ = 3;
  std::uint64_t next_inode_ = 1;
  std::int64_t capacity_ = -1;
  int max_open_ = 16;
  std::int64_t clock_ = 0;
  std::int32_t clock_nanoseconds_ = 0;
  std::int64_t steady_time_ = 0;
  std::string console_;
  std::string errors_;
  int stop_signal_ = 0;
  bool error_terminal_ = false;
  std::map<std::string, std::string> variables_;
};

}  // namespace kevra::testing
