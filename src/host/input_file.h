// The input file list, read as text lines or as fixed-length records through
// a read buffer; a failed read consumes nothing, so a retry reads the same.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/env.h"

namespace kevra {

class InputFile {
 public:
  // Ctrl-Z: a list read as lines ends at the first one.
  static constexpr int kEndOfText = 26;

  // Opens `name` for reading; record_length above 0 selects record mode.
  // Throws RunError (64 bad name, 68 no drive, 76 no directory, 53 missing, ...).
  static std::unique_ptr<InputFile> Open(Env& env, std::string_view name, int record_length);

  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The next line or record, without a copy: a view of the read buffer when
  // it lies wholly in it, of the reader's own storage otherwise. It stays
  // valid until the next read or end test, which may refill the buffer. Line
  // mode: 62 at the end of the input, 5 for a line longer than kMaxTextLength.
  // Record mode: a record cut short by the end of the file is padded with
  // zero bytes.
  std::string_view ReadAheadView();
  // Nothing is left to read: line mode, no byte before the end or a Ctrl-Z;
  // record mode, no byte at all (every byte is data there).
  bool AtEnd() {
    const int next = ByteAt(offset_);
    if (record_length_ > 0) return next < 0;
    return next < 0 || next == kEndOfText;
  }
  void Close();
  // Whether the input is read as fixed-length records rather than lines.
  bool ReadsRecords() const { return record_length_ > 0; }
  // Which file was opened, so that the listing cannot be the same file.
  const FileInfo& identity() const { return identity_; }

 private:
  InputFile(Env& env, int handle, int record_length, const FileInfo& identity);
  // The byte at `offset`, or -1 at the end of the file; throws on a read error.
  int ByteAt(std::int64_t offset) {
    // Inline for the usual case of a byte the buffer holds.
    if (offset >= buffer_start_ && offset < buffer_start_ + static_cast<std::int64_t>(buffer_size_)) {
      return static_cast<unsigned char>(buffer_[static_cast<std::size_t>(offset - buffer_start_)]);
    }
    return Refill(offset);
  }
  // Fills the buffer from `offset`, then as ByteAt.
  int Refill(std::int64_t offset);
  // The usual case of a read: a line or record that lies wholly in the
  // buffer, with the byte behind a line's end, is taken as a view of it;
  // false, changing nothing, for any other.
  bool TakeFromBuffer(std::string_view& line);
  // Both read into scratch_, so that a read the buffer's end cuts can fail
  // half-way without touching the caller's line.
  void ReadLine();
  void ReadRecord();

  Env& env_;
  int handle_;
  bool open_ = true;
  const int record_length_;
  const FileInfo identity_;
  std::int64_t offset_ = 0;  // next unread byte
  std::string scratch_;      // the text being read
  std::vector<char> buffer_;
  std::int64_t buffer_start_ = 0;
  std::size_t buffer_size_ = 0;
};

}  // namespace kevra
