// One pass over a line that the read buffer holds, finding at once where it
// ends and where its text begins, for the gathering of a description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/text.h"
#include "host/input_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kevra {

// The codes below 27 that InputFile::StopsLineScan, one bit each.
inline constexpr std::uint32_t kLineStopBits = [] {
  std::uint32_t bits = 0;
  for (unsigned c = 0; c < InputFile::kBelowLineStops; ++c) {
    if (InputFile::StopsLineScan(static_cast<unsigned char>(c))) bits |= 1U << c;
  }
  return bits;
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

// Scans the line at `line`, bytes of InputFile::BufferedAhead(). The leading
// blanks go sixteen at a time, as none of them ends the line; from the first
// other byte on, a chunk needs a closer look only when a byte in it is below
// 27 or from 128 up, which one signed comparison finds. The NUL behind the
// buffered bytes ends both loops.
inline ScannedLine ScanBufferedLine(const char* line) {
  ScannedLine scanned;
  const CharChunk blank = CharChunk{} + ' ';
  std::size_t at = 0;
  unsigned blanks = 0;
  while ((blanks = ChunkMask(LoadChunk(line + at) == blank)) == 0xFFFFU) at += kChunkSize;
  // The mask has no bit above the sixteenth, so its inverse is never zero.
  scanned.first_text = at + static_cast<std::size_t>(__builtin_ctz(~blanks));
  unsigned top_bits = 0;
  at = scanned.first_text;
  for (;;) {
    const CharChunk chunk = LoadChunk(line + at);
    const unsigned marked = BelowLineStopsOrTopBit(chunk);
    if (marked != 0) {
      const unsigned top = TopBitMask(chunk);
      for (unsigned low = marked & ~top; low != 0; low &= low - 1U) {
        const auto place = static_cast<unsigned>(__builtin_ctz(low));
        // The byte is below 27, so one bit of a mask tells whether it ends the line.
        if (((kLineStopBits >> static_cast<unsigned char>(line[at + place])) & 1U) != 0) {
          scanned.length = at + place;
          top_bits |= top & ((1U << place) - 1U);
          scanned.holds_code_from_128 = top_bits != 0;
          return scanned;
        }
      }
      top_bits |= top;
    }
    at += kChunkSize;
  }
}

}  // namespace kevra
