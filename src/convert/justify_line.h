// Widens one wrapped description line towards the full description width by
// adding blanks to its gaps from the left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kevra {

// Width of the description column of a list line.
inline constexpr std::size_t kWrapWidth = 41;
// Characters a justified line's storage holds and its segment must be
// readable for beyond the segment's end: words and the rest of a line go over
// in blocks of 16 or 48, added blanks in blocks of 16.
inline constexpr std::size_t kJustifyBlock = 48;
inline constexpr std::size_t kJustifiedRoom = kWrapWidth + kJustifyBlock;

// Segments up to this length are too short to spread over the full width.
inline constexpr std::size_t kLongestUnjustified = 25;
// Whether a segment of `length` characters is widened.
constexpr bool Justified(std::size_t length) { return length > kLongestUnjustified && length < kWrapWidth; }

// Copies kJustifyBlock characters, so a piece of up to that many needs no length.
inline void CopyJustifyBlock(char* to, const char* from) { std::memcpy(to, from, kJustifyBlock); }

// Justifies the `length` characters at `segment` (at most kWrapWidth, single
// blanks between words, bit k of `blanks` set for a blank at offset k) into
// `line`, which has room for kJustifiedRoom, and returns the line's length.
// Segments of 26 to 40 characters are widened; others are copied unchanged.
// `share` is the per-gap base the previous lines of the same description
// left; it is recomputed here when the line is short by more than two blanks
// and has a gap, and kept otherwise.
std::size_t JustifyLine(const char* segment, std::size_t length, std::uint64_t blanks, int& share, char* line);
// The same, with the number of bits set in `blanks` given by a caller that
// knows it more cheaply.
std::size_t JustifyLine(const char* segment, std::size_t length, std::uint64_t blanks, int gaps, int& share,
                        char* line);

}  // namespace kevra
