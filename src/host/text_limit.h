// The longest text the program holds: a line of the file list, a description
// gathered from its pieces, any string built from them.
#pragma once

#include <cstddef>

namespace kevra {

inline constexpr std::size_t kMaxTextLength = 32767;

}  // namespace kevra
