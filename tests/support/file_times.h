// Test files with chosen sizes and modification times, and UTC instants to
// set them to.
#pragma once

#include <cstdint>
#include <string>

namespace kevra::testing {

// Seconds since the epoch of a UTC date and time; noon by default, so the
// date survives any time zone a test may set.
std::int64_t Utc(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

// Creates (or truncates) a sparse file of `size` bytes modified at `mtime`;
// false when the file system refuses.
bool MakeSparseFile(const std::string& path, std::int64_t size, std::int64_t mtime);

}  // namespace kevra::testing
