// An in-memory host: a file tree with read-only files, entries of any kind, a
// disk of limited size and a limited number of handles, so no real disk is needed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/env.h"

namespace kevra::testing {

class MemoryEnv final : public Env {
 public:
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
  int open_handles() const { return static_cast<int>(handles_.size()); }
  // What CurrentTime answers; 0, the date of every entry not given one, unless set.
  void set_clock(std::int64_t seconds) { clock_ = seconds; }
  // What SteadyTime answers; it moves only when a test moves it.
  void set_steady_time(std::int64_t microseconds) { steady_time_ = microseconds; }
  const std::string& console() const { return console_; }
  // Everything written to standard error.
  const std::string& errors() const { return errors_; }
  // What StopSignal answers from now on (0: no stop signal has come).
  void set_stop_signal(int signal_number) { stop_signal_ = signal_number; }

  int Stat(const std::string& path, FileInfo* info) override;
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  int Open(const std::string& path, OpenMode mode, int* handle) override;
  int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) override;
  int WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) override;
  int Length(int handle, std::int64_t* length) override;
  int StatHandle(int handle, FileInfo* info) override;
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
  // The root of the tree, "/", is the working directory.
  int WorkingDirectory(std::string* path) override;
  int StopSignal() override { return stop_signal_; }
  int CurrentTime(std::int64_t* seconds) override {
    *seconds = clock_;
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
    std::string path;
    std::uint64_t inode = 0;  // which file it opened
    bool readable = false;
    bool writable = false;
    bool locked = false;
  };

  static std::string Normalise(const std::string& path);
  // Adds the directories above `normalised` and returns its node, a new file
  // with an identity of its own.
  Node& Place(const std::string& normalised);
  // The node the handle opened, or null once that file is gone.
  Node* NodeOf(const Handle& handle);
  // 0, ENOENT or ENOTDIR for the directory that holds `normalised`.
  int ParentError(const std::string& normalised) const;
  std::int64_t BytesUsed() const;

  std::map<std::string, Node> nodes_;  // "" is the root
  std::map<int, Handle> handles_;
  int next_handle_ = 3;
  std::uint64_t next_inode_ = 1;
  std::int64_t capacity_ = -1;
  int max_open_ = 16;
  std::int64_t clock_ = 0;
  std::int64_t steady_time_ = 0;
  std::string console_;
  std::string errors_;
  int stop_signal_ = 0;
};

}  // namespace kevra::testing
