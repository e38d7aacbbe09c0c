// Host modification times as the 16-bit time and date words of a directory
// entry.
#pragma once

#include <cstdint>

namespace kevra {

struct DosStamp {
  std::uint16_t time = 0;  // hour << 11 | minute << 5 | second / 2
  std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
};

// `mtime` (seconds since the epoch) in local time; years before 1980 become
// 1980-01-01 00:00:00 and years after 2107 become 2107-12-31 23:59:58, the
// range the date word can hold.
DosStamp EncodeDosStamp(std::int64_t mtime);

}  // namespace kevra
