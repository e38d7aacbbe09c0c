// Reading an existing listing back, record by record, to see that it is one.
#include "host/listing_check.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kevra {
namespace {

constexpr std::int64_t kRecordsPerRead = 840;

// Reads exactly `n` bytes at `offset`; false when the read fails or ends early.
bool ReadWhole(Env& env, int handle, std::int64_t offset, char* buffer, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    std::size_t got = 0;
    if (env.ReadAt(handle, offset + static_cast<std::int64_t>(done), buffer + done, n - done, &got) != 0 || got == 0) {
      return false;
    }
    done += got;
  }
  return true;
}

}  // namespace

ListingVerdict JudgeListing(Env& env, int handle, std::int64_t length, int record_length, std::int64_t max_records) {
  const auto size = static_cast<std::size_t>(record_length);
  const std::int64_t whole = std::min(length / record_length, max_records);
  std::vector<char> buffer(static_cast<std::size_t>(std::min(whole, kRecordsPerRead)) * size + size);
  for (std::int64_t first = 0; first < whole; first += kRecordsPerRead) {
    const std::int64_t count = std::min(kRecordsPerRead, whole - first);
    if (!ReadWhole(env, handle, first * record_length, buffer.data(), static_cast<std::size_t>(count) * size)) {
      return ListingVerdict::kUndecided;
    }
    for (std::int64_t r = 0; r < count; ++r) {
      const char* record = buffer.data() + static_cast<std::size_t>(r) * size;
      if (record[size - 2] != '\r' || record[size - 1] != '\n') return ListingVerdict::kNotAListing;
    }
  }
  if (whole == max_records) return ListingVerdict::kListing;
  // Behind the whole records: fewer than record_length bytes.
  const auto rest = static_cast<std::size_t>(length - whole * record_length);
  if (!ReadWhole(env, handle, whole * record_length, buffer.data(), rest)) return ListingVerdict::kUndecided;
  for (std::size_t i = 0; i < rest; ++i) {
    const char c = buffer[i];
    if (c == '\n' || (c == '\r' && i != size - 2)) return ListingVerdict::kNotAListing;
  }
  return ListingVerdict::kListing;
}

ListingVerdict InspectListing(Env& env, const std::string& path, int record_length, std::int64_t max_records) noexcept {
  try {
    FileInfo named;
    if (env.Stat(path, &named) != 0 || named.type != FileInfo::Type::kRegular) return ListingVerdict::kUndecided;
    int handle = -1;
    if (env.Open(path, OpenMode::kPeek, &handle) != 0) return ListingVerdict::kUndecided;
    ListingVerdict verdict = ListingVerdict::kUndecided;
    try {
      // The name may have come to name a FIFO or a device since; such a file is not read.
      FileInfo opened;
      if (env.StatHandle(handle, &opened) == 0 && opened.type == FileInfo::Type::kRegular) {
        verdict = JudgeListing(env, handle, opened.size, record_length, max_records);
      }
    } catch (...) {
      verdict = ListingVerdict::kUndecided;
    }
    env.Close(handle);
    return verdict;
  } catch (...) {
    // Out of memory: nothing is decided.
    return ListingVerdict::kUndecided;
  }
}

}  // namespace kevra
