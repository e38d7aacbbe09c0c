// One pass over a line that the read buffer holds, finding at once where it
// ends and where its text begins, for the gathering of a description.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/text.h"
#include "host/input_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kevra {

// Whether InputFile::StopsLineScan, for each code: a scan looks it up with one load.
inline constexpr std::array<bool, 256> kStopsLineScan = [] {
  std::array<bool, 256> table{};
  for (unsigned c = 0; c < table.size(); ++c) table[c] = InputFile::StopsLineScan(static_cast<unsigned char>(c));
  return table;
}();

// One bit per byte of `chunk` below 27 or from 128 up: read as signed, those
// are the bytes from which a saturating subtraction of 27 leaves a negative.
inline unsigned BelowLineStopsOrTopBit(CharChunk chunk) {
#if defined(__SSE2__)
  __m128i lanes;
  std::memcpy(&lanes, &chunk, sizeof lanes);
  const __m128i below = _mm_set1_epi8(static_cast<char>(InputFile::kBelowLineStops));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_subs_epi8(lanes, below)));
#else
  const ChunkTest below = ChunkTest{} + static_cast<signed char>(InputFile::kBelowLineStops);
  return ChunkMask(SignedChunk(chunk) < below);
#endif
}

// What ScanBufferedLine found.
struct ScannedLine {
  // Up to the first byte that InputFile::StopsLineScan.
  std::size_t length = 0;
  // The first byte that is no blank, `length` when there is none: a line
  // continues an entry when it lies beyond the first two.
  std::size_t first_text = 0;
  bool holds_code_from_128 = false;
  // 2 when the line ends with CR LF, as most do; 0 when
  // InputFile::BufferedLineEnd must tell.
  std::size_t line_end = 0;
};

// The first byte of the line at `line` that is no blank: the blanks go
// sixteen at a time, as none of them ends the line, and the NUL behind the
// buffered bytes ends the loop.
inline std::size_t FirstNonBlank(const char* line) {
  const CharChunk blank = CharChunk{} + ' ';
  std::size_t at = 0;
  unsigned blanks = 0;
  while ((blanks = ChunkMask(LoadChunk(line + at) == blank)) == 0xFFFFU) at += kChunkSize;
  // The mask has no bit above the sixteenth, so its inverse is never zero.
  return at + static_cast<unsigned>(__builtin_ctz(~blanks));
}

// Tells the lines of a pass whose continuations have their text at `column`
// bytes in: on most of them the bytes before it are blanks and the one at it
// is not, which the chunk at the line's first byte and the one ending at the
// column test at once when the column is 16 to 31 bytes in. For any other
// column the test never holds, and each line takes the general skip.
class ColumnProbe {
 public:
  explicit ColumnProbe(std::size_t column)
      : tail_(InReach(column) ? column - (kChunkSize - 1) : 0),
        // No mask of a chunk has the seventeenth bit.
        lead_(InReach(column) ? 0xFFFFU : 0x10000U) {}

  // Whether FirstNonBlank(line) is the column, for a line of
  // InputFile::BufferedAhead(). Both chunks are read before either is
  // tested, which the 31 readable bytes behind the NUL allow, as neither
  // reaches past the line's first 32 bytes; when that NUL comes before the
  // column the test fails.
  bool TextAtColumn(const char* line) const {
    const CharChunk blank = CharChunk{} + ' ';
    const unsigned lead = ChunkMask(LoadChunk(line) == blank);
    const unsigned tail = ChunkMask(LoadChunk(line + tail_) == blank);
    return ((lead ^ lead_) | (tail ^ 0x7FFFU)) == 0;
  }

 private:
  static constexpr bool InReach(std::size_t column) { return column >= kChunkSize && column < 2 * kChunkSize; }
  std::size_t tail_;  // where the chunk that ends at the column begins, or 0
  unsigned lead_;     // the first chunk's mask on a line whose text is at the column
};

// Copies `text` to `copy_to` in whole chunks up to the first chunk that holds
// a byte below 27 or from 128 up, that one included, and returns the place of
// that byte. No bound is tested, which would cost a test on every chunk: the
// NUL behind the buffered bytes stops the copy, so the storage at `copy_to`
// must hold as many bytes as are buffered from `text` on, and 16 more.
inline std::size_t CopyToFirstMark(const char* text, char* copy_to) {
  std::size_t k = 0;
  for (;;) {
    const CharChunk chunk = LoadChunk(text + k);
    StoreChunk(copy_to + k, chunk);
    const unsigned marked = BelowLineStopsOrTopBit(chunk);
    if (marked != 0) return k + static_cast<unsigned>(__builtin_ctz(marked));
    k += kChunkSize;
  }
}

// Whether the bytes at `stop` are a CR LF, as most lines end; one load of the
// pair tests both.
inline bool IsCrLf(const char* stop) {
  constexpr auto kCrLf = std::bit_cast<std::uint16_t>(
      std::array<char, 2>{static_cast<char>(InputFile::kCarriageReturn), static_cast<char>(InputFile::kLineFeed)});
  std::uint16_t pair = 0;
  std::memcpy(&pair, stop, sizeof pair);
  return pair == kCrLf;
}

// The general part of ScanFromMark: from the chunk `k` bytes past the
// line's first byte that is no blank on, each byte that a chunk marks is
// looked at in turn, as a byte from 128 up or one below 27 that does not end
// the line may come before its end.
[[gnu::noinline]] inline bool ScanMarkedLine(const char* line, std::size_t first_text, std::size_t k, char* copy_to,
                                             std::size_t last_chunk, ScannedLine& scanned) {
  const char* const text = line + first_text;
  bool high = false;
  for (; k <= last_chunk; k += kChunkSize) {
    const CharChunk chunk = LoadChunk(text + k);
    StoreChunk(copy_to + k, chunk);
    for (unsigned marked = BelowLineStopsOrTopBit(chunk); marked != 0; marked &= marked - 1U) {
      const auto place = static_cast<unsigned>(__builtin_ctz(marked));
      const auto c = static_cast<unsigned char>(text[k + place]);
      if (kStopsLineScan[c]) {
        scanned.length = first_text + k + place;
        scanned.first_text = first_text;
        scanned.holds_code_from_128 = high;
        return true;
      }
      high = high || c >= 128;
    }
  }
  return false;
}

// The scan of a line from its first byte below 27 or from 128 up past its
// text, `at` bytes past its first byte that is no blank, when that byte is no
// CR of a CR LF: the chunks up to its end are copied to `copy_to`, which has
// `room` bytes (at least 16). Sets `scanned` but its line end; false when the
// copy would need more room.
inline bool ScanFromMark(const char* line, std::size_t first_text, std::size_t at, char* copy_to, std::size_t room,
                         ScannedLine& scanned) {
  const std::size_t stop = first_text + at;
  if (kStopsLineScan[static_cast<unsigned char>(line[stop])]) {
    scanned.length = stop;
    scanned.first_text = first_text;
    scanned.holds_code_from_128 = false;
    return true;
  }
  return ScanMarkedLine(line, first_text, at & ~(kChunkSize - 1), copy_to, room - kChunkSize, scanned);
}

// ScanFromMark with the line end as InputFile::BufferedLineEnd tells it,
// `end` the end of the buffered bytes; false too when that is 0.
[[gnu::noinline]] inline bool ScanUnusualLine(const char* line, std::size_t first_text, std::size_t at, char* copy_to,
                                              std::size_t room, const char* end, ScannedLine& scanned) {
  if (!ScanFromMark(line, first_text, at, copy_to, room, scanned)) return false;
  scanned.line_end = InputFile::BufferedLineEnd(line + scanned.length, end);
  return scanned.line_end != 0;
}

// The whole scan of one line, which GatherFromBuffer makes in the parts
// above, with a path of its own for the usual line. It scans the line at
// `line`, bytes of InputFile::BufferedAhead(), and copies its bytes from the
// first that is no blank on to `copy_to` as it goes, in whole chunks: a
// continuation's piece starts there, and the pass then needs no copy of its
// own. From the first byte that is no blank on, a chunk needs a closer look
// only when a byte in it is below 27 or from 128 up, which one saturating
// subtraction finds, and most lines need none but at their end. The NUL
// behind the buffered bytes ends both loops. False, with `scanned` unset,
// when the chunks would need more than the `room` bytes at `copy_to` (at
// least 16), which only a long line does.
inline bool ScanBufferedLine(const char* line, char* copy_to, std::size_t room, ScannedLine& scanned) {
  const std::size_t first_text = FirstNonBlank(line);
  const char* const text = line + first_text;
  const std::size_t last_chunk = room - kChunkSize;
  std::size_t k = 0;
  unsigned marked = 0;
  for (;;) {
    const CharChunk chunk = LoadChunk(text + k);
    StoreChunk(copy_to + k, chunk);
    marked = BelowLineStopsOrTopBit(chunk);
    if (marked != 0) break;
    k += kChunkSize;
    if (k > last_chunk) return false;
  }
  const auto place = static_cast<unsigned>(__builtin_ctz(marked));
  const char* const stop = text + k + place;
  // A CR ends the scan; the NUL behind the buffered bytes is no LF.
  if (IsCrLf(stop)) [[likely]] {
    scanned.length = first_text + k + place;
    scanned.first_text = first_text;
    scanned.holds_code_from_128 = false;
    scanned.line_end = 2;
    return true;
  }
  // A copy, so that the usual case keeps its findings in registers.
  ScannedLine marked_line;
  if (!ScanFromMark(line, first_text, k + place, copy_to, room, marked_line)) return false;
  scanned = marked_line;
  return true;
}

}  // namespace kevra
