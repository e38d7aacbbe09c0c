// The archive library's read, skip and seek callbacks over the Env.
#include "archive/host_archive.h"

#include <archive.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

namespace kevra {
namespace {

// Bytes asked of the host in one read.
constexpr std::size_t kReadSize = std::size_t{64} * 1024;

}  // namespace

// Static functions have the plain signatures libarchive calls; `self` is the HostArchive that Open
// registers as callback data.
struct HostArchiveCallbacks {
  static la_ssize_t Read(struct archive* archive, void* self, const void** buffer);
  static la_int64_t Skip(struct archive* archive, void* self, la_int64_t request);
  static la_int64_t Seek(struct archive* archive, void* self, la_int64_t offset, int whence);
};

// The guards cover an Open that stopped early: a null handle or a file of -1 was never acquired.
HostArchive::~HostArchive() {
  if (archive_ != nullptr) archive_read_free(archive_);
  if (file_ >= 0) env_.Close(file_);
}

// Call it once per object: a second call would overwrite the file and the handle. Early returns
// release nothing themselves and leave that to the destructor.
bool HostArchive::Open(const std::string& host_path) {
  if (env_.Open(host_path, OpenMode::kRead, &file_) != 0) {
    file_ = -1;
    read_failed_ = true;
    return false;
  }
  archive_ = archive_read_new();
  if (archive_ == nullptr) {
    not_set_up_ = true;
    return false;
  }
  // The chain stops at the first result other than ARCHIVE_OK. That includes ARCHIVE_WARN, which
  // libarchive gives when a filter would need an external program.
  const bool registered = archive_read_support_format_zip_streamable(archive_) == ARCHIVE_OK &&
                          archive_read_support_format_lha(archive_) == ARCHIVE_OK &&
                          archive_read_support_format_rar(archive_) == ARCHIVE_OK &&
                          archive_read_support_format_rar5(archive_) == ARCHIVE_OK &&
                          archive_read_support_format_7zip(archive_) == ARCHIVE_OK &&
                          archive_read_support_format_cab(archive_) == ARCHIVE_OK &&
                          archive_read_support_format_tar(archive_) == ARCHIVE_OK &&
                          archive_read_support_filter_gzip(archive_) == ARCHIVE_OK &&
                          archive_read_support_filter_bzip2(archive_) == ARCHIVE_OK;
  if (!registered) {
    not_set_up_ = true;
    return false;
  }
  try {
    buffer_.resize(kReadSize);
  } catch (const std::bad_alloc&) {
    not_set_up_ = true;
    return false;
  }
  // The library keeps `this`, and the open below already calls Read to detect the format, so the
  // callbacks and the buffer must be ready first.
  archive_read_set_callback_data(archive_, this);
  archive_read_set_read_callback(archive_, &HostArchiveCallbacks::Read);
  archive_read_set_skip_callback(archive_, &HostArchiveCallbacks::Skip);
  archive_read_set_seek_callback(archive_, &HostArchiveCallbacks::Seek);
  return archive_read_open1(archive_) == ARCHIVE_OK;
}

la_ssize_t HostArchiveCallbacks::Read(struct archive* archive, void* self, const void** buffer) {
  auto& host = *static_cast<HostArchive*>(self);
  // Behind a filter the stream given counts as well: a small gzip file can
  // hold a huge member, and skipping it means decompressing it.
  const bool filtered = archive_filter_count(archive) > 1;
  // The filter count includes the library's own pass-through for the raw file, so 1 means no
  // filter. Filter 0 is the last one, whose bytes are the decompressed stream.
  if (host.bytes_read_ >= HostArchive::kReadCeiling ||
      (filtered && archive_filter_bytes(archive, 0) >= HostArchive::kReadCeiling)) {
    host.ceiling_reached_ = true;
    archive_set_error(archive, EFBIG, "read ceiling reached");
    return ARCHIVE_FATAL;
  }
  // Near the ceiling the read shrinks: with 67,100,000 of the 67,108,864 bytes read, it asks for
  // 8,864 instead of 65,536. The test above keeps this above zero.
  const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(host.buffer_.size()),
                                                                      HostArchive::kReadCeiling - host.bytes_read_));
  std::size_t got = 0;
  if (host.env_.ReadAt(host.file_, host.offset_, host.buffer_.data(), wanted, &got) != 0) {
    host.read_failed_ = true;
    archive_set_error(archive, EIO, "read error");
    return ARCHIVE_FATAL;
  }
  host.offset_ += static_cast<std::int64_t>(got);
  // Only bytes delivered count, so skipped ones are free and those read again after a seek back
  // count twice. A return of 0 tells the library the file has ended.
  host.bytes_read_ += static_cast<std::int64_t>(got);
  *buffer = host.buffer_.data();
  return static_cast<la_ssize_t>(got);
}

// Skipping reads nothing: the next read starts further on.
la_int64_t HostArchiveCallbacks::Skip(struct archive* /*archive*/, void* self, la_int64_t request) {
  auto& host = *static_cast<HostArchive*>(self);
  if (request < 0) return 0;
  host.offset_ += request;
  return request;
}

// SEEK_SET keeps the base at 0. With SEEK_END, a length of 1000 and an offset of -22 lead to 978.
la_int64_t HostArchiveCallbacks::Seek(struct archive* archive, void* self, la_int64_t offset, int whence) {
  auto& host = *static_cast<HostArchive*>(self);
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = host.offset_;
  if (whence == SEEK_END) {
    if (host.env_.Length(host.file_, &base) != 0) {
      host.read_failed_ = true;
      archive_set_error(archive, EIO, "read error");
      return ARCHIVE_FATAL;
    }
  }
  // A target before the start is refused with the offset unchanged and no read failure noted.
  if (base + offset < 0) return ARCHIVE_FATAL;
  host.offset_ = base + offset;
  return host.offset_;
}

}  // namespace kevra
