// One pass over a line that the read buffer holds, finding at once where it
// ends and where its text begins, for the gathering of a description.
#pragma once

#include <array>
#include <cstddef>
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
};

// Scans the line at `line`, bytes of InputFile::BufferedAhead(), and copies
// its bytes from the first that is no blank on to `copy_to` as it goes, in
// whole chunks: a continuation's piece starts there, and the pass then needs
// no copy of its own. The leading blanks go sixteen at a time, as none of them
// ends the line; from the first other byte on, a chunk needs a closer look
// only when a byte in it is below 27 or from 128 up, which one saturating
// subtraction finds. The NUL behind the buffered bytes ends both loops. False,
// with `scanned` unset, when the chunks would need more than the `room`
// bytes at `copy_to` (at least 16), which only a long line does.
inline bool ScanBufferedLine(const char* line, char* copy_to, std::size_t room, ScannedLine& scanned) {
  const CharChunk blank = CharChunk{} + ' ';
  const char* from = line;
  unsigned blanks = 0;
  while ((blanks = ChunkMask(LoadChunk(from) == blank)) == 0xFFFFU) from += kChunkSize;
  // The mask has no bit above the sixteenth, so its inverse is never zero.
  from += static_cast<unsigned>(__builtin_ctz(~blanks));
  const char* const text = from;
  char* to = copy_to;
  char* const last_chunk = copy_to + (room - kChunkSize);
  bool high = false;
  for (;;) {
    unsigned marked = 0;
    for (;;) {
      const CharChunk chunk = LoadChunk(from);
      StoreChunk(to, chunk);
      marked = BelowLineStopsOrTopBit(chunk);
      if (marked != 0) break;
      from += kChunkSize;
      to += kChunkSize;
      if (to > last_chunk) return false;
    }
    // The marked bytes in order: a byte from 128 up is noted, another
    // below 27 that does not end the line is passed over.
    for (; marked != 0; marked &= marked - 1U) {
      const auto place = static_cast<unsigned>(__builtin_ctz(marked));
      const auto c = static_cast<unsigned char>(from[place]);
      if (kStopsLineScan[c]) {
        scanned.length = static_cast<std::size_t>(from + place - line);
        scanned.first_text = static_cast<std::size_t>(text - line);
        scanned.holds_code_from_128 = high;
        return true;
      }
      high = high || c >= 128;
    }
    from += kChunkSize;
    to += kChunkSize;
    if (to > last_chunk) return false;
  }
}

}  // namespace kevra
