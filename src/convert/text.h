// Text primitives of the listing: 8-bit strings of at most kMaxTextLength
// characters, columns counted from 1, blanks-only trimming and A-Z-only case
// changes, and the 16-character chunks the passes over whole descriptions work in.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/text_limit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kevra {

// The n characters from column `start`, as a part of `text`: fewer when the
// text ends sooner, none beyond its end. Error 5 for a start below 1 or a
// negative count.
std::string_view CutView(std::string_view text, int start, int count);
// Everything from column `start` to the end; error 5 for a start below 1.
std::string_view CutToEndView(std::string_view text, int start);
// Removes blanks (code 32 only) at both ends. Inline, as every piece of a
// description is trimmed.
inline std::string_view TrimView(std::string_view text) {
  // A padded record ends in a long run of blanks: it is passed over eight at a time.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020U;
  const char* first = text.data();
  const char* end = first + text.size();
  while (first != end && *first == ' ') ++first;
  // Most texts end in a character other than a blank.
  if (first == end || end[-1] != ' ') return {first, static_cast<std::size_t>(end - first)};
  while (end - first >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, end - 8, sizeof word);
    if (word != kEightBlanks) break;
    end -= 8;
  }
  while (end != first && end[-1] == ' ') --end;
  return {first, static_cast<std::size_t>(end - first)};
}

// Removes trailing blanks only.
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);
// a + b; error 5 when the result would be longer than kMaxTextLength.
std::string Join(std::string_view a, std::string_view b);
// Appends the rest of `line` from column `start`, trimmed, and one blank to
// the `length` characters at `text`, storage with room for kMaxTextLength of
// them, so a growing text is not copied for each piece; returns the new
// length. A blank goes first when `text` holds something and does not end
// with one, so no two words are glued together. Error 5, with `text`
// unchanged, for a start below 1 or a result longer than kMaxTextLength.
std::size_t AppendPiece(char* text, std::size_t length, std::string_view line, int start);
// Appends the blank that closes a gathered description to the `length`
// characters at `text` (room for kMaxTextLength); returns the new length.
// Error 5, with the text unchanged, when it would grow beyond kMaxTextLength.
std::size_t AddClosingBlank(char* text, std::size_t length);

// Sixteen characters handled at once (a GCC and Clang vector type, which
// becomes SSE2 or NEON code where the target has it). Comparing two chunks
// gives a ChunkTest: all bits set in each lane where the comparison holds.
inline constexpr std::size_t kChunkSize = 16;
using CharChunk = unsigned char __attribute__((vector_size(kChunkSize)));
using ChunkTest = signed char __attribute__((vector_size(kChunkSize)));

inline CharChunk LoadChunk(const char* from) {
  CharChunk chunk;
  std::memcpy(&chunk, from, sizeof chunk);
  return chunk;
}

// Stored through a packed member, which may sit at any address, rather than
// copied: the compiler then keeps a constant chunk in a register through a
// loop, where a copy of it is loaded again on every pass.
struct __attribute__((packed, may_alias)) UnalignedChunk {
  CharChunk chunk;
};
inline void StoreChunk(char* to, CharChunk chunk) {
  auto* const place = reinterpret_cast<UnalignedChunk*>(to);
  place->chunk = chunk;
}

// One bit per lane of a test, the first character's lane lowest, without the
// target's own instruction for it.
inline unsigned PortableChunkMask(ChunkTest test) {
  std::uint64_t halves[2];
  std::memcpy(halves, &test, sizeof halves);
  // The multiplication gathers the top bit of each of the eight bytes into the top byte.
  const auto gather = [](std::uint64_t half) {
    // The first character's byte must be the lowest.
    if constexpr (std::endian::native == std::endian::big) half = __builtin_bswap64(half);
    constexpr std::uint64_t kTopBits = 0x8080808080808080U;
    constexpr std::uint64_t kGather = 0x0002040810204081U;
    return static_cast<unsigned>(((half & kTopBits) * kGather) >> 56);
  };
  return gather(halves[0]) | (gather(halves[1]) << 8);
}

// How many bits are set, without the target's own instruction for it, which
// a build for any x86-64 lacks.
inline int CountBits(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555U;
  bits = (bits & 0x3333333333333333U) + ((bits >> 2) & 0x3333333333333333U);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FU;
  return static_cast<int>((bits * 0x0101010101010101U) >> 56);
}

// One bit per lane of a test, the first character's lane lowest.
inline unsigned ChunkMask(ChunkTest test) {
#if defined(__SSE2__)
  __m128i lanes;
  std::memcpy(&lanes, &test, sizeof lanes);
  return static_cast<unsigned>(_mm_movemask_epi8(lanes));
#else
  return PortableChunkMask(test);
#endif
}

// The chunk's codes read as signed: those from 128 up are the negative ones.
inline ChunkTest SignedChunk(CharChunk chunk) {
  ChunkTest test;
  std::memcpy(&test, &chunk, sizeof test);
  return test;
}

// A test's lanes read as unsigned: one that holds is 255, so that taking it
// away from a count adds one, wrapping as unsigned lanes do.
inline CharChunk UnsignedChunk(ChunkTest test) {
  CharChunk chunk;
  std::memcpy(&chunk, &test, sizeof chunk);
  return chunk;
}

// One bit per character of a chunk whose code is from 128 up.
inline unsigned TopBitMask(CharChunk chunk) { return ChunkMask(SignedChunk(chunk)); }

// The sum of a chunk's lanes, each from 0 to 255, without the target's own
// instruction for it: each half's bytes are added in pairs, then the four
// pairs of both halves by one multiplication.
inline std::size_t PortableLaneSum(CharChunk lanes) {
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFU;
  const auto pairs = [](std::uint64_t half) { return (half & kLowBytes) + ((half >> 8) & kLowBytes); };
  // Each of the four 16-bit sums is at most 4 * 255, so they add up within 16 bits.
  constexpr std::uint64_t kOnes = 0x0001000100010001U;
  return static_cast<std::size_t>(((pairs(halves[0]) + pairs(halves[1])) * kOnes) >> 48);
}

// The sum of a chunk's lanes, each from 0 to 255.
inline std::size_t LaneSum(CharChunk lanes) {
#if defined(__SSE2__)
  __m128i bytes;
  std::memcpy(&bytes, &lanes, sizeof bytes);
  // The sum of the absolute differences from zero adds each half's bytes.
  const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
#else
  return PortableLaneSum(lanes);
#endif
}

}  // namespace kevra
