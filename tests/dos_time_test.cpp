// Host modification times as the time and date words of a directory entry:
// the encoding and its clamping to the range the words can hold.
#include "host/dos_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "support/file_times.h"
#include "support/time_zone.h"

namespace kevra {
namespace {

using testing::ScopedTimeZone;
using testing::Utc;

// The words worked out by hand, bits as hour (5), minute (6), second / 2 (5)
// and as year - 1980 (7), month (4), day (5).
constexpr std::uint16_t kMidnight = 0x0000;    // 00000 000000 00000
constexpr std::uint16_t kAt134530 = 0x6DAF;    // 01101 101101 01111
constexpr std::uint16_t kAt235958 = 0xBF7D;    // 10111 111011 11101
constexpr std::uint16_t kOn19800101 = 0x0021;  // 0000000 0001 00001
constexpr std::uint16_t kOn19950307 = 0x1E67;  // 0001111 0011 00111
constexpr std::uint16_t kOn21071231 = 0xFF9F;  // 1111111 1100 11111

TEST(DosStampTest, ModificationTimesAreEncodedAndKeptInRange) {
  const ScopedTimeZone utc("UTC");
  struct Case {
    std::int64_t mtime;
    std::uint16_t time, date;
  };
  const std::vector<Case> cases = {
      {Utc(1995, 3, 7, 13, 45, 31), kAt134530, kOn19950307},
      {Utc(1980, 1, 1, 0), kMidnight, kOn19800101},
      {Utc(1979, 12, 31, 23, 59, 59), kMidnight, kOn19800101},
      {0, kMidnight, kOn19800101},
      {-5000000000LL, kMidnight, kOn19800101},
      {Utc(2107, 12, 31, 23, 59, 59), kAt235958, kOn21071231},
      {Utc(2108, 1, 1, 0), kAt235958, kOn21071231},
      {std::numeric_limits<std::int64_t>::max(), kAt235958, kOn21071231},
      {std::numeric_limits<std::int64_t>::min(), kMidnight, kOn19800101},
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
