// Local-time breakdown of host times into directory-entry time and date words,
// and the words taken apart again.
#include "host/dos_time.h"

#include <ctime>
#include <limits>

namespace kevra {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 1980 + 127;

DosStamp Pack(int year, int month, int day, int hour, int minute, int second) {
  DosStamp stamp;
  stamp.time = static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  stamp.date = static_cast<std::uint16_t>(((year - kFirstYear) << 9) | (month << 5) | day);
  return stamp;
}

DosStamp Earliest() { return Pack(kFirstYear, 1, 1, 0, 0, 0); }
DosStamp Latest() { return Pack(kLastYear, 12, 31, 23, 59, 58); }

}  // namespace

DosStamp EncodeDosStamp(std::int64_t mtime) {
  // A time_t narrower than the host value, or a year localtime cannot hold,
  // lies far outside the representable range either way.
  if constexpr (sizeof(std::time_t) < sizeof(std::int64_t)) {
    if (mtime > std::numeric_limits<std::time_t>::max()) return Latest();
    if (mtime < std::numeric_limits<std::time_t>::min()) return Earliest();
  }
  const std::time_t when = static_cast<std::time_t>(mtime);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return mtime < 0 ? Earliest() : Latest();
  const long long year = static_cast<long long>(local.tm_year) + 1900;
  if (year < kFirstYear) return Earliest();
  if (year > kLastYear) return Latest();
  // A leap second (60) still fits the five bits of second / 2.
  return Pack(static_cast<int>(year), local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

DosTime DecodeDosTime(std::uint16_t time) { return {time >> 11, (time >> 5) & 63, (time & 31) * 2}; }

DosDate DecodeDosDate(std::uint16_t date) { return {(date >> 9) + kFirstYear, (date >> 5) & 15, date & 31}; }

}  // namespace kevra
