// Host modification times as the 16-bit time and date words of a directory
// entry, and the words' fields.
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

// The fields of a time word, without range checks: hour 0 to 31, minute 0 to
// 63, second 0 to 62.
struct DosTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
};
DosTime DecodeDosTime(std::uint16_t time);

// The fields of a date word, without range checks: year 1980 to 2107, month 0
// to 15, day 0 to 31.
struct DosDate {
  int year = 0;
  int month = 0;
  int day = 0;
};
DosDate DecodeDosDate(std::uint16_t date);

}  // namespace kevra
