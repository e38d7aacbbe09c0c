// An archive file read by the archive library through the host: every byte
// comes from the Env (open, read at an offset, close), so the host decides
// what is read, and a test's host can fail any of it. Nothing is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/env.h"

struct archive;

namespace kevra {

// The formats and filters registered: ZIP (read as a stream, one member
// after another, without loading the central directory), LHA/LZH, RAR 4 and
// 5, 7z, CAB and tar, and the gzip and bzip2 filters.
class HostArchive {
 public:
  // At most this much of the file is read, and, behind a filter, at most
  // this much of the stream it gives.
  static constexpr std::int64_t kReadCeiling = std::int64_t{64} * 1024 * 1024;

  explicit HostArchive(Env& env) : env_(env) {}
  // Frees the library's state and closes the file; a failing close changes nothing.
  ~HostArchive();
  HostArchive(const HostArchive&) = delete;
  HostArchive& operator=(const HostArchive&) = delete;

  // Opens the file at `host_path` and reads its first bytes to know the
  // format. False when it cannot be opened, read, or recognised; the reasons
  // below tell which.
  bool Open(const std::string& host_path);
  // The library's handle, valid after an Open that succeeded.
  struct archive* handle() const {
    return archive_;
  }

  // A read of the host failed.
  bool read_failed() const { return read_failed_; }
  // The read ceiling was reached.
  bool ceiling_reached() const { return ceiling_reached_; }
  // The library could not even set itself up (no memory).
  bool not_set_up() const { return not_set_up_; }

 private:
  // The library's callbacks, which reach the members below.
  friend struct HostArchiveCallbacks;

  Env& env_;
  struct archive* archive_ = nullptr;
  int file_ = -1;
  std::int64_t offset_ = 0;      // where the next read starts
  std::int64_t bytes_read_ = 0;  // from the file so far
  bool read_failed_ = false;
  bool ceiling_reached_ = false;
  bool not_set_up_ = false;
  std::string buffer_;
};

}  // namespace kevra
