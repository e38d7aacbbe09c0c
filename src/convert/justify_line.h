// Widens one wrapped description line towards the full description width by
// adding blanks to its gaps from the left.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/text.h"

namespace kevra {

// Width of the description column of a list line.
inline constexpr std::size_t kWrapWidth = 41;
// Characters a justified line's storage holds and its segment must be
// readable for beyond the segment's end: words and the rest of a line go over
// in blocks of 16, 32 or 48, added blanks in blocks of 16.
inline constexpr std::size_t kJustifyBlock = 48;
inline constexpr std::size_t kJustifiedRoom = kWrapWidth + kJustifyBlock;

// Segments up to this length are too short to spread over the full width.
inline constexpr std::size_t kLongestUnjustified = 25;
// Whether a segment of `length` characters is widened.
constexpr bool Justified(std::size_t length) { return length > kLongestUnjustified && length < kWrapWidth; }

// Copies kJustifyBlock characters, so a piece of up to that many needs no length.
inline void CopyJustifyBlock(char* to, const char* from) { std::memcpy(to, from, kJustifyBlock); }

// The lowest and the highest bit set of `bits`, which is not 0, as offsets.
inline std::size_t LowestBitSet(std::uint64_t bits) { return static_cast<std::size_t>(__builtin_ctzll(bits)); }
inline std::size_t HighestBitSet(std::uint64_t bits) { return static_cast<std::size_t>(63 ^ __builtin_clzll(bits)); }

// Justifies the `length` characters at `segment` (at most kWrapWidth, single
// blanks between words, bit k of `blanks` set for a blank at offset k) into
// `line`, which has room for kJustifiedRoom, and returns the line's length.
// Segments of 26 to 40 characters are widened; others are copied unchanged.
// `share` is the per-gap base the previous lines of the same description
// left; it is recomputed here when the line is short by more than two blanks
// and has a gap, and kept otherwise. Only whether it is 0, 1 or more tells
// anything to a later line, so from 2 up it is left as 2.
std::size_t JustifyLine(const char* segment, std::size_t length, std::uint64_t blanks, int& share, char* line);
// The same, with the number of bits set in `blanks` given by a caller that
// knows it more cheaply.
inline std::size_t JustifyLine(const char* segment, std::size_t length, std::uint64_t blanks, int gaps, int& share,
                               char* line);
// The same for a segment that is widened (Justified, 1 to 40 gaps), with the
// share as a previous call of this function left it, or 0.
inline std::size_t WidenSegment(const char* segment, std::size_t length, std::uint64_t blanks, std::size_t gaps,
                                std::size_t& share, char* line);

namespace justify_detail {

// The most blanks a widened line can be short of; no gap takes more, which
// one chunk of blanks covers.
inline constexpr std::size_t kMostShort = kWrapWidth - kLongestUnjustified - 1;
static_assert(kChunkSize >= kMostShort);
// A widened segment holds fewer characters, so fewer gaps, than this.
inline constexpr std::size_t kMostGaps = kWrapWidth - 1;
inline constexpr std::size_t kShortestJustified = kLongestUnjustified + 1;

// How a widened line's shortfall is spread: `widest` blanks added to each
// gap from the left, `added` in all, and the share the line leaves; four
// bytes, so that an entry is found by a scaled index.
struct alignas(4) Spread {
  std::uint8_t widest;
  std::uint8_t added;
  std::uint8_t share;
};
static_assert(sizeof(Spread) == 4);

// A line short by one or two blanks keeps the share before it, and only
// whether that is 0, 1 or more tells how its blanks go.
inline constexpr std::size_t kShareClasses = 3;
constexpr std::size_t ShareClass(std::size_t share) { return std::min(share, kShareClasses - 1); }

// Each gap from the left takes the same number of blanks, the share and one
// more where the line has room for that on every gap, until the shortfall is
// used up: the last gap widened takes what is left of it. The share is
// recomputed where the line is short by more than two blanks. Worked out for
// every gap count, share and widened length, so that no line divides; the
// rows are rounded up to powers of two, so that one is found by shifts.
using SpreadRow = std::array<Spread, 16>;
static_assert(std::tuple_size_v<SpreadRow> >= kMostShort);
inline constexpr auto kSpreads = [] {
  std::array<std::array<SpreadRow, 4>, kMostGaps + 1> spreads{};
  static_assert(std::tuple_size_v<decltype(spreads)::value_type> >= kShareClasses);
  for (std::size_t gaps = 1; gaps <= kMostGaps; ++gaps) {
    for (std::size_t before = 0; before < kShareClasses; ++before) {
      for (std::size_t length = kShortestJustified; length < kWrapWidth; ++length) {
        const std::size_t shortfall = kWrapWidth - length;
        const std::size_t share = shortfall > 2 ? shortfall / gaps : before;
        const std::size_t widest = share > 0 ? share + (gaps * share < shortfall ? 1 : 0) : 1;
        spreads[gaps][before][length - kShortestJustified] = {
            static_cast<std::uint8_t>(widest), static_cast<std::uint8_t>(std::min(shortfall, gaps * widest)),
            static_cast<std::uint8_t>(ShareClass(share))};
      }
    }
  }
  return spreads;
}();

// A word with its blank goes over in two chunks, so that no word of up to 31
// characters needs a length test. A longer one with a gap behind it, in a
// widened segment of at most 40 characters, starts within the first 8 and
// so covers all of 8 to 31: a segment with a gap there has none.
inline constexpr std::size_t kWordCopy = 2 * kChunkSize;
inline constexpr std::size_t kLatestLongWord = 8;
static_assert(kWrapWidth - 2 - kWordCopy <= kLatestLongWord);
inline constexpr std::uint64_t kLongWordTest =
    ((std::uint64_t{1} << kWordCopy) - 1) ^ ((std::uint64_t{1} << kLatestLongWord) - 1);

// Spreads `added` blanks, `widest` to a gap, over the gaps of a segment that
// may hold a word too long for kWordCopy, testing each word's length.
std::size_t SpreadOverLongWords(const char* segment, std::size_t length, std::uint64_t blanks, int widest, int added,
                                char* line);

}  // namespace justify_detail

inline std::size_t JustifyLine(const char* segment, std::size_t length, std::uint64_t blanks, int gaps, int& share,
                               char* line) {
  if (!Justified(length) || gaps == 0) {
    CopyJustifyBlock(line, segment);
    return length;
  }
  std::size_t share_class = justify_detail::ShareClass(static_cast<std::size_t>(share));
  const std::size_t line_length =
      WidenSegment(segment, length, blanks, static_cast<std::size_t>(gaps), share_class, line);
  share = static_cast<int>(share_class);
  return line_length;
}

inline std::size_t WidenSegment(const char* segment, std::size_t length, std::uint64_t blanks, std::size_t gaps,
                                std::size_t& share, char* line) {
  using namespace justify_detail;
  const Spread& spread = kSpreads[gaps][share][length - kShortestJustified];
  share = spread.share;
  const int widest = spread.widest;
  const int added = spread.added;
  if ((blanks & kLongWordTest) == 0) [[unlikely]] {
    return SpreadOverLongWords(segment, length, blanks, widest, added, line);
  }

  // The character at offset k of the segment goes to `to + k`, `to` moving
  // on by the blanks each gap takes. Each word goes over with its blank, then
  // the blanks added to its gap; every block written past them is
  // overwritten by what follows.
  const CharChunk blank_block = CharChunk{} + ' ';
  const auto step = static_cast<std::size_t>(widest);
  char* to = line;
  char* const spread_end = line + added;
  std::uint64_t starts = blanks << 1;  // bit k set where a word after a gap starts
  std::size_t word = 0;                // the offset of the word before the next gap
  do {
    StoreChunk(to + word, LoadChunk(segment + word));
    StoreChunk(to + word + kChunkSize, LoadChunk(segment + word + kChunkSize));
    // The added blanks run out no later than the gaps, so `starts` is never empty here.
    word = LowestBitSet(starts);
    starts &= starts - 1;
    StoreChunk(to + word, blank_block);
    to += step;
  } while (to < spread_end);
  // The last gap widened takes only what is left of the shortfall, and the
  // rest of the segment goes over as it is.
  CopyJustifyBlock(spread_end + word, segment + word);
  return length + static_cast<std::size_t>(added);
}

}  // namespace kevra
