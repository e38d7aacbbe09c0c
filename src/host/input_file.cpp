// Line and record reading of the input file list.
#include "host/input_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/code_page_437.h"
#include "host/dos_path.h"
#include "host/error_numbers.h"
#include "host/name_to_open.h"
#include "host/run_error.h"
#include "host/text_limit.h"

namespace kevra {
namespace {

// Behind the bytes read: a NUL, which stops every scan, and what a scan 16
// bytes at a time loads past it, a chunk ahead.
constexpr std::size_t kBufferSlack = 32;
// Every byte with a meaning of its own in a line is below this.
constexpr std::uint64_t kBelowSpecial = InputFile::kBelowLineStops;

bool IsSpecial(char ch) { return InputFile::StopsLineScan(static_cast<unsigned char>(ch)); }

// The first NUL, LF, CR or Ctrl-Z in [from, stop), or `stop`: one pass that
// finds a line's end and the bytes it drops, and sets `top_bits` when a byte
// before that end is from 128 up. Sixteen bytes (eight without SSE2) at a
// time are passed over while none of them is below 27, as all four are.
[[gnu::always_inline]] inline const char* FirstSpecial(const char* from, const char* stop, bool& top_bits) {
  const char* p = from;
#if defined(__SSE2__)
  const __m128i highest_below = _mm_set1_epi8(static_cast<char>(kBelowSpecial - 1));
  __m128i gathered = _mm_setzero_si128();
  while (stop - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A byte is below 27 when the smaller of it and 26 is the byte itself.
    auto below = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, highest_below), bytes)));
    while (below != 0) {
      const int place = std::countr_zero(below);
      if (IsSpecial(p[place])) {
        const auto before = (1U << place) - 1U;
        top_bits = top_bits || _mm_movemask_epi8(gathered) != 0 ||
                   (static_cast<unsigned>(_mm_movemask_epi8(bytes)) & before) != 0;
        return p + place;
      }
      below &= below - 1;
    }
    gathered = _mm_or_si128(gathered, bytes);
    p += 16;
  }
  top_bits = top_bits || _mm_movemask_epi8(gathered) != 0;
#else
  constexpr std::uint64_t kOnes = 0x0101010101010101U;
  constexpr std::uint64_t kHighBits = 0x8080808080808080U;
  std::uint64_t gathered = 0;
  while (stop - p >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    // The first byte below 27 is marked; marks may be false only after it in
    // a little-endian word, only before it in a big-endian one.
    const std::uint64_t below = (word - kOnes * kBelowSpecial) & ~word & kHighBits;
    if (below == 0) {
      gathered |= word;
      p += 8;
      continue;
    }
    // The first byte in memory is the lowest on a little-endian machine.
    const char* const marked =
        p + (std::endian::native == std::endian::little ? std::countr_zero(below) : std::countl_zero(below)) / 8;
    for (; p != marked; ++p) gathered |= static_cast<unsigned char>(*p);
    if (IsSpecial(*p)) {
      top_bits = top_bits || (gathered & kHighBits) != 0;
      return p;
    }
    gathered |= static_cast<unsigned char>(*p);
    ++p;
  }
  top_bits = top_bits || (gathered & kHighBits) != 0;
#endif
  for (; p != stop && !IsSpecial(*p); ++p) top_bits = top_bits || static_cast<unsigned char>(*p) >= 128;
  return p;
}

}  // namespace

std::unique_ptr<InputFile> InputFile::Open(Env& env, std::string_view name, int record_length) {
  const ResolvedName resolved = ResolveNameToOpen(env, name, HostOp::kOpenForReading);
  if (resolved.status == ResolvedName::Status::kLeafMissing) throw RunError(err::kFileNotFound);
  FileInfo identity;
  int error = env.Stat(resolved.Path(), &identity);
  if (error != 0) ThrowHostError(HostOp::kOpenForReading, error);
  int handle = -1;
  error = env.Open(resolved.Path(), OpenMode::kRead, &handle);
  if (error != 0) ThrowHostError(HostOp::kOpenForReading, error);
  return std::unique_ptr<InputFile>(new InputFile(env, handle, record_length, identity));
}

InputFile::InputFile(Env& env, int handle, int record_length, const FileInfo& identity)
    : env_(env),
      handle_(handle),
      record_length_(record_length),
      identity_(identity),
      buffer_(kBufferSize + kBufferSlack) {}

InputFile::~InputFile() {
  if (!open_) return;
  try {
    env_.Close(handle_);
  } catch (const std::bad_alloc&) {
    // A destructor may not throw; the handle is gone either way.
  }
}

void InputFile::Close() {
  // The handle is gone even when close reports an error, so a retried close
  // has nothing left to do.
  if (!open_) return;
  const int error = env_.Close(handle_);
  open_ = false;
  if (error != 0) ThrowHostError(HostOp::kOther, error);
}

int InputFile::Refill(std::int64_t offset) {
  if (!open_) throw RunError(err::kBadFileNumber);
  std::size_t got = 0;
  const int error = env_.ReadAt(handle_, offset, buffer_.data(), kBufferSize, &got);
  if (error != 0) {
    buffer_size_ = 0;
    ThrowHostError(HostOp::kOther, error);
  }
  buffer_start_ = offset;
  buffer_size_ = got;
  buffer_[got] = '\0';
  if (got == 0) return -1;
  return static_cast<unsigned char>(buffer_[0]);
}

std::string_view InputFile::ReadAheadView() {
  line_offset_ = offset_;
  std::string_view line;
  if (!TakeFromBuffer(line)) {
    if (record_length_ > 0) {
      ReadRecord();
    } else {
      ReadLine();
    }
    line = scratch_;
  }
  return converts_utf8_ ? Converted(line) : line;
}

std::string_view InputFile::Converted(std::string_view line) {
  converted_.clear();
  dropped_characters_ = AppendUtf8AsCp437(line, converted_);
  if (converted_.size() > kMaxTextLength) {
    offset_ = line_offset_;  // nothing is consumed
    throw RunError(err::kIllegalFunctionCall);
  }
  return converted_;
}

std::string InputFile::Head(std::size_t size, bool* goes_on) {
  std::string head;
  std::int64_t at = 0;
  for (;;) {
    const int next = ByteAt(at);
    const bool ends = next < 0 || (record_length_ == 0 && next == kEndOfText);
    if (ends || head.size() == size) {
      *goes_on = !ends;
      return head;
    }
    // The buffer holds `at`: as much as it has up to a Ctrl-Z goes in one piece.
    const auto from = static_cast<std::size_t>(at - buffer_start_);
    const char* const begin = buffer_.data() + from;
    std::size_t take = std::min(size - head.size(), buffer_size_ - from);
    if (record_length_ == 0) {
      if (const void* end = std::memchr(begin, kEndOfText, take))
        take = static_cast<std::size_t>(static_cast<const char*>(end) - begin);
    }
    head.append(begin, take);
    at += static_cast<std::int64_t>(take);
  }
}

bool InputFile::TakeFromBuffer(std::string_view& line) {
  if (offset_ < buffer_start_ || offset_ - buffer_start_ >= static_cast<std::int64_t>(buffer_size_)) return false;
  const auto from = static_cast<std::size_t>(offset_ - buffer_start_);
  const char* const begin = buffer_.data() + from;
  const char* const end = buffer_.data() + buffer_size_;
  if (record_length_ > 0) {
    const auto length = static_cast<std::size_t>(record_length_);
    if (length > buffer_size_ - from) return false;
    line = std::string_view(begin, length);
    offset_ += record_length_;
    return true;
  }
  bool top_bits = false;
  const char* const stop = FirstSpecial(begin, end, top_bits);
  // The byte behind a CR must be in the buffer as well, to tell CR LF from
  // a lone CR; a NUL is dropped, which the general reader does.
  if (end - stop < 2 || *stop == '\0') return false;
  const auto length = static_cast<std::size_t>(stop - begin);
  if (length > LongestLine()) return false;
  const int c = static_cast<unsigned char>(*stop);
  if (c == kEndOfText && length == 0) return false;
  line = std::string_view(begin, length);
  line_holds_code_from_128_ = top_bits;
  std::int64_t next = offset_ + static_cast<std::int64_t>(length);
  if (c != kEndOfText) ++next;  // the Ctrl-Z itself is never consumed
  if (c == kCarriageReturn && stop[1] == kLineFeed) ++next;
  offset_ = next;
  return true;
}

void InputFile::ReadLine() {
  const std::size_t longest = LongestLine();
  std::int64_t at = offset_;
  int c = ByteAt(at);
  if (c < 0 || c == kEndOfText) throw RunError(err::kInputPastEnd);
  std::string& line = scratch_;
  line.clear();
  bool top_bits = false;
  for (;;) {
    // The buffer holds `at`, or ends there. The bytes up to the next one with
    // a meaning of its own are taken from the buffer in one go.
    const char* const begin = buffer_.data() + (at - buffer_start_);
    const char* const end = buffer_.data() + buffer_size_;
    const char* const stop = FirstSpecial(begin, end, top_bits);
    const auto run = static_cast<std::size_t>(stop - begin);
    if (line.size() + run > longest) throw RunError(err::kIllegalFunctionCall);
    line.append(begin, run);
    at += static_cast<std::int64_t>(run);
    if (stop == end) {
      // The line goes on in the next buffer, if there is one.
      c = ByteAt(at);
      if (c < 0 || c == kEndOfText) break;
      continue;
    }
    c = static_cast<unsigned char>(*stop);
    if (c == kEndOfText) break;  // the Ctrl-Z itself is never consumed
    ++at;
    if (c == 0) continue;
    // CR, LF and CR LF each end a line, so DOS, old Mac and Unix lists all read.
    if (c == kCarriageReturn && ByteAt(at) == kLineFeed) ++at;
    break;
  }
  offset_ = at;
  line_holds_code_from_128_ = top_bits;
}

void InputFile::ReadRecord() {
  const std::size_t length = static_cast<std::size_t>(record_length_);
  std::string& record = scratch_;
  record.assign(length, '\0');
  std::size_t filled = 0;
  while (filled < length) {
    const std::int64_t at = offset_ + static_cast<std::int64_t>(filled);
    if (ByteAt(at) < 0) break;
    // The buffer now holds `at`: take as much of the record as it has.
    const auto from = static_cast<std::size_t>(at - buffer_start_);
    const std::size_t take = std::min(length - filled, buffer_size_ - from);
    std::copy_n(buffer_.data() + from, take, record.data() + filled);
    filled += take;
  }
  offset_ += static_cast<std::int64_t>(length);
}

}  // namespace kevra
