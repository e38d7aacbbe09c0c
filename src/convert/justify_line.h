// Widens one wrapped description line towards the full description width by
// adding blanks to its gaps from the left.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kevra {

// Width of the description column of a list line.
inline constexpr std::size_t kWrapWidth = 41;

// A wrapped line held in fixed storage, so justifying never allocates.
struct WrappedLine {
  std::array<char, kWrapWidth> chars{};
  std::size_t length = 0;

  std::string_view View() const { return {chars.data(), length}; }
};

// Justifies `segment` (at most kWrapWidth characters, single blanks between
// words, `gaps` of them). Segments of 26 to 40 characters are widened; others
// are copied unchanged. `share` is the per-gap base the previous lines of the
// same description left; it is recomputed here when the line is short by more
// than two blanks and has a gap, and kept otherwise.
WrappedLine JustifyLine(std::string_view segment, int gaps, int& share);

}  // namespace kevra
