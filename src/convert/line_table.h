// The table of list lines one entry produces: 26 slots, of which the wrap
// fills 1 to at most 19.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kevra {

inline constexpr int kLineTableSlots = 26;
inline constexpr std::int16_t kMaxListLines = 19;

struct LineTable {
  std::array<std::string, kLineTableSlots> slots;
  // The last wrap filled every slot it may and had text left over.
  bool description_cut = false;
};

}  // namespace kevra
