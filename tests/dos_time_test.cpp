// Host modification times as the time and date words of a directory entry:
// the encoding and its clamping to the range the words can hold.
#include "host/dos_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

#include "support/file_times.h"

namespace kevra {
namespace {

using testing::Utc;

std::uint16_t Time(int hour, int minute, int second) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

std::uint16_t Date(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

TEST(DosStampTest, ModificationTimesAreEncodedAndKeptInRange) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  struct Case {
    std::int64_t mtime;
    std::uint16_t time, date;
  };
  const std::vector<Case> cases = {
      {Utc(1995, 3, 7, 13, 45, 31), Time(13, 45, 30), Date(1995, 3, 7)},
      {Utc(1980, 1, 1, 0), Time(0, 0, 0), Date(1980, 1, 1)},
      {Utc(1979, 12, 31, 23, 59, 59), Time(0, 0, 0), Date(1980, 1, 1)},
      {0, Time(0, 0, 0), Date(1980, 1, 1)},
      {-5000000000LL, Time(0, 0, 0), Date(1980, 1, 1)},
      {Utc(2107, 12, 31, 23, 59, 59), Time(23, 59, 58), Date(2107, 12, 31)},
      {Utc(2108, 1, 1, 0), Time(23, 59, 58), Date(2107, 12, 31)},
      {std::numeric_limits<std::int64_t>::max(), Time(23, 59, 58), Date(2107, 12, 31)},
      {std::numeric_limits<std::int64_t>::min(), Time(0, 0, 0), Date(1980, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mtime);
    const DosStamp stamp = EncodeDosStamp(c.mtime);
    EXPECT_EQ(stamp.time, c.time);
    EXPECT_EQ(stamp.date, c.date);
  }
}

}  // namespace
}  // namespace kevra
