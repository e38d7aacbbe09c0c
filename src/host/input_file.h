// The input file list, read as text lines (CP437, or UTF-8 converted to
// CP437) or as fixed-length records through a read buffer; a failed read
// consumes nothing, so a retry reads the same.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/env.h"
#include "host/text_limit.h"

namespace kevra {

class InputFile {
 public:
  // Ctrl-Z: a list read as lines ends at the first one.
  static constexpr int kEndOfText = 26;
  static constexpr int kLineFeed = 10;
  static constexpr int kCarriageReturn = 13;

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
  // The first `size` bytes of the file as they are stored, zero bytes
  // included, ending before the first Ctrl-Z in line mode; `goes_on` tells
  // whether the list goes on past them. It reads through the same buffer as
  // the lines and consumes nothing.
  std::string Head(std::size_t size, bool* goes_on);
  // From now on each line is read as UTF-8 and handed out converted to CP437
  // (AppendUtf8AsCp437). The text limit holds for the converted line; a line
  // of more than kMaxUtf8LineBytes bytes as stored fails as too long too.
  void ConvertUtf8Lines() { converts_utf8_ = true; }
  bool ConvertsUtf8Lines() const { return converts_utf8_; }
  // UTF-8 takes at most four bytes for a character, and a byte-order mark may come first.
  static constexpr std::size_t kMaxUtf8LineBytes = 4 * kMaxTextLength + 3;
  // How many characters the conversion dropped from the last line read.
  std::size_t dropped_characters() const { return dropped_characters_; }
  // Whether the last line read as stored holds a byte from 128 up (line
  // mode only): found by the same pass that finds its end.
  bool line_holds_code_from_128() const { return line_holds_code_from_128_; }
  // Where in the file the last line or record read began.
  std::int64_t line_offset() const { return line_offset_; }

  // The bytes a scan for a line's end stops at: NUL, LF, CR and Ctrl-Z, all
  // of them below kBelowLineStops.
  static constexpr bool StopsLineScan(unsigned char c) {
    return c == 0 || c == kLineFeed || c == kCarriageReturn || c == kEndOfText;
  }
  static constexpr int kBelowLineStops = 27;
  // The most bytes the read buffer holds, and so BufferedAhead().
  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
  // What the read buffer holds from the next unread byte on, when the lines
  // are read as CP437 and the buffer holds that byte; empty otherwise. A NUL
  // follows it in storage, then 31 more readable bytes, so a scan 16 bytes at
  // a time always stops within storage without testing a bound, even one
  // that looks a chunk ahead.
  std::string_view BufferedAhead() const {
    if (converts_utf8_ || record_length_ > 0) return {};
    return UnreadInBuffer();
  }
  // How many bytes the end of a line takes whose scan over BufferedAhead()
  // stopped at `stop`, the first byte that StopsLineScan, `end` the end of
  // those bytes: 1 for a LF or a lone CR, 2 for CR LF, as ReadAheadView reads
  // them; 0 for a NUL, a Ctrl-Z, the end itself, and a CR as the last byte,
  // which only the general read can tell. The NUL that BufferedAhead() puts
  // behind the bytes must follow `end`.
  static std::size_t BufferedLineEnd(const char* stop, const char* end) {
    if (*stop == kCarriageReturn) {
      // The NUL behind the buffered bytes is no LF, so the usual CR LF needs no bound.
      if (stop[1] == kLineFeed) return 2;
      return end - stop < 2 ? 0 : 1;
    }
    return *stop == kLineFeed ? 1 : 0;
  }
  // Whether `text` lies in the read buffer, so that 32 readable bytes follow
  // it in storage, as they follow BufferedAhead().
  bool HoldsInBuffer(std::string_view text) const {
    const std::less_equal<const char*> not_after;
    return not_after(buffer_.data(), text.data()) &&
           not_after(text.data() + text.size(), buffer_.data() + buffer_size_);
  }
  // How many bytes the end of the line at `line` takes, a line of
  // BufferedAhead() that ends as BufferedLineEnd told and the next one
  // beginning at `next`: 2 for CR LF, else 1. A LF alone follows no CR, as
  // the line's first CR would have ended it.
  static std::size_t LineEndBefore(const char* line, const char* next) {
    return next - line >= 2 && next[-2] == kCarriageReturn && next[-1] == kLineFeed ? 2 : 1;
  }
  // Takes the first `length` bytes of BufferedAhead() as read: whole lines,
  // each ended as BufferedLineEnd tells and none over the text limit, the
  // last of them beginning `last_line` bytes in and holding a byte from 128
  // up or not as `last_holds_code_from_128` tells. The reader is then as
  // reading them one by one with ReadAheadView leaves it.
  void TakeBufferedLines(std::size_t length, std::size_t last_line, bool last_holds_code_from_128) {
    line_offset_ = offset_ + static_cast<std::int64_t>(last_line);
    offset_ += static_cast<std::int64_t>(length);
    line_holds_code_from_128_ = last_holds_code_from_128;
  }
  // What the read buffer holds from the next unread byte on, when the list is
  // read as records and the buffer holds that byte; empty otherwise. As with
  // BufferedAhead(), 32 readable bytes follow it in storage.
  std::string_view BufferedRecords() const {
    if (converts_utf8_ || record_length_ <= 0) return {};
    return UnreadInBuffer();
  }
  // The length of a record, 0 when the list is read as lines.
  std::size_t record_length() const { return record_length_ > 0 ? static_cast<std::size_t>(record_length_) : 0; }
  // Takes the first `count` whole records of BufferedRecords(), at least one,
  // as read: the reader is then as reading them one by one leaves it.
  void TakeBufferedRecords(std::size_t count) {
    const auto length = static_cast<std::int64_t>(record_length_);
    line_offset_ = offset_ + (static_cast<std::int64_t>(count) - 1) * length;
    offset_ += static_cast<std::int64_t>(count) * length;
  }
  // Where in the file the next line or record begins.
  std::int64_t offset() const { return offset_; }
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
  // The bytes of the read buffer from the next unread one on; empty when the
  // buffer does not hold it.
  std::string_view UnreadInBuffer() const {
    const std::int64_t from = offset_ - buffer_start_;
    if (from < 0 || from >= static_cast<std::int64_t>(buffer_size_)) return {};
    return {buffer_.data() + from, buffer_size_ - static_cast<std::size_t>(from)};
  }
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
  // half-way without touching the caller's line; a line longer than
  // LongestLine() fails with 5.
  void ReadLine();
  // The most bytes a line may hold as stored.
  std::size_t LongestLine() const { return converts_utf8_ ? kMaxUtf8LineBytes : kMaxTextLength; }
  // A UTF-8 line converted to CP437; 5, consuming nothing, when it is longer
  // than the text limit.
  [[gnu::noinline]] std::string_view Converted(std::string_view line);
  void ReadRecord();

  Env& env_;
  int handle_;
  bool open_ = true;
  const int record_length_;
  const FileInfo identity_;
  std::int64_t offset_ = 0;  // next unread byte
  std::string scratch_;      // the text being read
  bool converts_utf8_ = false;
  std::string converted_;  // the last UTF-8 line, converted
  std::size_t dropped_characters_ = 0;
  std::int64_t line_offset_ = 0;
  bool line_holds_code_from_128_ = false;
  // kBufferSize bytes of the file, then room for the NUL behind the bytes
  // read and the 15 bytes a scan may load past it.
  std::vector<char> buffer_;
  std::int64_t buffer_start_ = 0;
  std::size_t buffer_size_ = 0;
};

}  // namespace kevra
