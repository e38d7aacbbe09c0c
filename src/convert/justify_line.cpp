// Justification of a wrapped line: extra blanks go to the gaps from the left,
// with the per-gap share carried from line to line of one description.
#include "convert/justify_line.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "convert/text.h"

namespace kevra {

namespace {

// No gap takes more blanks than a line can be short of, which one chunk of
// blanks covers.
static_assert(kChunkSize >= kWrapWidth - kLongestUnjustified - 1);

}  // namespace

std::size_t JustifyLine(const char* segment, std::size_t length, std::uint64_t blanks, int& share, char* line) {
  return JustifyLine(segment, length, blanks, CountBits(blanks), share, line);
}

std::size_t JustifyLine(const char* segment, std::size_t length, std::uint64_t blanks, int gaps, int& share,
                        char* line) {
  if (!Justified(length) || gaps == 0) {
    CopyJustifyBlock(line, segment);
    return length;
  }

  const int shortfall = static_cast<int>(kWrapWidth - length);
  if (shortfall > 2) share = shortfall / gaps;
  // Each gap from the left takes the same number of blanks, the share and
  // one more where the line has room for that on every gap, until the
  // shortfall is used up: the last gap widened takes what is left of it.
  int widest = 1;
  if (share > 0) widest = share + (gaps * share < shortfall ? 1 : 0);
  // Known up front, so that the loop needs one test: the gaps together take
  // no more than the shortfall.
  const int added = std::min(shortfall, gaps * widest);

  // Each word goes over with its blank, then the blanks added to that gap;
  // every block written past them is overwritten by what follows. Most words
  // with their blank fit one chunk.
  const CharChunk blank_block = CharChunk{} + ' ';
  std::uint64_t starts = blanks << 1;  // bit k set where a word after a gap starts
  const auto step = static_cast<std::ptrdiff_t>(widest);
  const char* from = segment;
  char* to = line;
  std::ptrdiff_t left = added;
  do {
    // The added blanks run out no later than the gaps, so `starts` is never empty here.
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
  // Once the shortfall is used up, the rest of the segment goes over as it is.
  CopyJustifyBlock(to, from);
  return length + static_cast<std::size_t>(added);
}

}  // namespace kevra
