// Justification of a wrapped line: extra blanks go to the gaps from the left,
// with the per-gap share carried from line to line of one description.
#include "convert/justify_line.h"

#include <algorithm>

namespace kevra {

namespace {

// Segments up to this length are too short to spread over the full width.
constexpr std::size_t kLongestUnjustified = 25;

}  // namespace

WrappedLine JustifyLine(std::string_view segment, int gaps, int& share) {
  WrappedLine line;
  const std::size_t length = std::min(segment.size(), kWrapWidth);
  if (length <= kLongestUnjustified || length == kWrapWidth) {
    std::copy_n(segment.begin(), length, line.chars.begin());
    line.length = length;
    return line;
  }

  int shortfall = static_cast<int>(kWrapWidth - length);
  if (shortfall > 2 && gaps >= 1) share = shortfall / gaps;
  // Whether a gap may take one blank beyond the share; fixed for the line.
  const bool room_for_extra = gaps * share + static_cast<int>(length) < static_cast<int>(kWrapWidth);

  // Every added blank is taken from the shortfall, so the line never exceeds
  // kWrapWidth characters.
  std::size_t out = 0;
  const auto add_blanks = [&](int count) {
    std::fill_n(line.chars.begin() + static_cast<std::ptrdiff_t>(out), count, ' ');
    out += static_cast<std::size_t>(count);
    shortfall -= count;
  };
  std::size_t i = 0;
  while (i < length && shortfall > 0) {
    const char c = segment[i++];
    line.chars[out++] = c;
    if (c != ' ') continue;
    if (share > 0) {
      add_blanks(std::min(share, shortfall));
      if (shortfall > 0 && room_for_extra) add_blanks(1);
    } else {
      add_blanks(1);
    }
  }
  // Once the shortfall is used up, the rest of the segment goes over as it is.
  const std::string_view rest = segment.substr(i, length - i);
  std::copy(rest.begin(), rest.end(), line.chars.begin() + static_cast<std::ptrdiff_t>(out));
  line.length = out + rest.size();
  return line;
}

}  // namespace kevra
