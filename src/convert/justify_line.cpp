// Justification of a wrapped line: extra blanks go to the gaps from the left,
// with the per-gap share carried from line to line of one description.
#include "convert/justify_line.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "convert/text.h"

namespace kevra {

namespace {

// Segments up to this length are too short to spread over the full width.
constexpr std::size_t kLongestUnjustified = 25;
// No gap takes more blanks than a line can be short of.
constexpr std::size_t kBlankBlock = 16;
static_assert(kBlankBlock >= kWrapWidth - kLongestUnjustified - 1);

}  // namespace

std::size_t JustifyLine(const char* segment, std::size_t length, std::uint64_t blanks, int& share, char* line) {
  if (length <= kLongestUnjustified || length >= kWrapWidth) {
    CopyJustifyBlock(line, segment);
    return length;
  }

  const int gaps = CountBits(blanks);
  int shortfall = static_cast<int>(kWrapWidth - length);
  if (shortfall > 2 && gaps >= 1) share = shortfall / gaps;
  // Whether a gap may take one blank beyond the share; fixed for the line.
  const bool room_for_extra = gaps * share + static_cast<int>(length) < static_cast<int>(kWrapWidth);

  // Each word goes over with its blank, then the blanks added to that gap;
  // every block written past them is overwritten by what follows. Every added
  // blank is taken from the shortfall, so the line never exceeds kWrapWidth.
  std::size_t from = 0;
  std::size_t to = 0;
  while (shortfall > 0 && blanks != 0) {
    const auto blank = static_cast<std::size_t>(std::countr_zero(blanks));
    blanks &= blanks - 1;
    CopyJustifyBlock(line + to, segment + from);
    to += blank + 1 - from;
    from = blank + 1;
    int added = 1;
    if (share > 0) {
      added = std::min(share, shortfall);
      if (shortfall > added && room_for_extra) ++added;
    }
    std::memset(line + to, ' ', kBlankBlock);
    to += static_cast<std::size_t>(added);
    shortfall -= added;
  }
  // Once the shortfall is used up, the rest of the segment goes over as it is.
  CopyJustifyBlock(line + to, segment + from);
  return to + length - from;
}

}  // namespace kevra
