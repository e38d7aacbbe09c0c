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
  const std::string& console() const { return console_; }

  int Stat(const std::string& path, FileInfo* info) override;
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  int Open(const std::string& path, OpenMode mode, int* handle) override;
  int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) override;
  int WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) override;
  int Length(int handle, std::int64_t* length) override;
  int Close(int handle) override;
  int WriteConsole(const char* data, std::size_t n, std::size_t* written) override;
  bool ConsoleIsTerminal() override { return false; }
  int CurrentTime(std::int64_t* seconds) override {
    *seconds = clock_;
    return 0;
  }

 private:
  struct Node {
    FileInfo info;  // what Stat reports; the size follows the bytes once written
    std::string bytes;
  };
  struct Handle {
    std::string path;
    bool readable = false;
    bool writable = false;
  };

  static std::string Normalise(const std::string& path);
  // Adds the directories above `normalised` and returns its node.
  Node& Place(const std::string& normalised);
  // 0, ENOENT or ENOTDIR for the directory that holds `normalised`.
  int ParentError(const std::string& normalised) const;
  std::int64_t BytesUsed() const;

  std::map<std::string, Node> nodes_;  // "" is the root
  std::map<int, Handle> handles_;
  int next_handle_ = 3;
  std::int64_t capacity_ = -1;
  int max_open_ = 16;
  std::int64_t clock_ = 0;
  std::string console_;
};

}  // namespace kevra::testing
