// Sparse files with set modification times, and UTC instants.
#include "support/file_times.h"

#include <sys/time.h>
#include <unistd.h>

#include <ctime>

#include "support/temp_dir.h"

namespace kevra::testing {

// Gives tests fixed UTC instants and files of a chosen size and age, without writing their data.
std::int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  // A tm counts years from 1900 and months from 0, so March 1994 is 94 and 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<std::int64_t>(::timegm(&tm));
}

bool MakeSparseFile(const std::string& path, std::int64_t size, std::int64_t mtime) {
  WriteFileBytes(path, "");
  if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0) return false;
  // Sets both access and modification time, after truncate, which would itself change the latter.
  const timeval times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
  return ::utimes(path.c_str(), times) == 0;
}

}  // namespace kevra::testing
