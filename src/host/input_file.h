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
  // Longest line or text the program holds.
  static constexpr std::size_t kMaxText = 32767;

  // Opens `name` for reading; record_length above 0 selects record mode.
  // Throws RunError (64 bad name, 68 no drive, 76 no directory, 53 missing, ...).
  static std::unique_ptr<InputFile> Open(Env& env, std::string_view name, int record_length);

  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The next line or record. Line mode: 62 at the end of the input, 5 for a
  // line longer than kMaxText.
  std::string ReadAhead();
  // Line mode: no byte is left before the end or a Ctrl-Z. Record mode: the
  // last read came up short.
  bool AtEnd();
  void Close();

 private:
  InputFile(Env& env, int handle, int record_length);
  // The byte at `offset`, or -1 at the end of the file; throws on a read error.
  int ByteAt(std::int64_t offset);
  std::string ReadLine();
  std::string ReadRecord();

  Env& env_;
  int handle_;
  bool open_ = true;
  const int record_length_;
  std::int64_t offset_ = 0;  // next unread byte
  bool short_read_ = false;
  std::vector<char> buffer_;
  std::int64_t buffer_start_ = 0;
  std::size_t buffer_size_ = 0;
};

}  // namespace kevra
