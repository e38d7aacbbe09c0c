// Justification of a wrapped line: extra blanks go to the gaps from the left,
// with the per-gap share carried from line to line of one description.
#include "convert/justify_line.h"

#include <cstring>

#include "convert/text.h"

namespace kevra {

std::size_t justify_detail::SpreadOverLongWords(const char* segment, std::size_t length, std::uint64_t blanks,
                                                int widest, int added, char* line) {
  // Each word goes over with its blank, then the blanks added to that gap;
  // most words with their blank fit one chunk.
  const CharChunk blank_block = CharChunk{} + ' ';
  std::uint64_t starts = blanks << 1;  // bit k set where a word after a gap starts
  const auto step = static_cast<std::ptrdiff_t>(widest);
  const char* from = segment;
  char* to = line;
  std::ptrdiff_t left = added;
  do {
    const char* const next = segment + __builtin_ctzll(starts);
    starts &= starts - 1;
    const std::ptrdiff_t word = next - from;
    if (word <= static_cast<std::ptrdiff_t>(kChunkSize)) {
      StoreChunk(to, LoadChunk(from));
    } else {
      CopyJustifyBlock(to, from);
    }
    to += word;
    StoreChunk(to, blank_block);
    to += step;
    from = next;
    left -= step;
  } while (left > 0);
  // The last gap widened takes only what is left of the shortfall.
  to += left;
  CopyJustifyBlock(to, from);
  return length + static_cast<std::size_t>(added);
}

std::size_t JustifyLine(const char* segment, std::size_t length, std::uint64_t blanks, int& share, char* line) {
  return JustifyLine(segment, length, blanks, CountBits(blanks), share, line);
}

}  // namespace kevra
