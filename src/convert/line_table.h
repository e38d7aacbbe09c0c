// The table of list lines one entry produces, as strings: 26 slots, of which
// the wrap fills 1 to at most 19 from the entry's list records.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "convert/list_records.h"

namespace kevra {

inline constexpr int kLineTableSlots = 26;

struct LineTable {
  std::array<std::string, kLineTableSlots> slots;
  // The last wrap filled every slot it may and had text left over.
  bool description_cut = false;
};

}  // namespace kevra
