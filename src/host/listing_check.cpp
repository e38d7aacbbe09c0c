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

bool CouldBeListing(Env& env, int handle, std::int64_t length, int record_length, std::int64_t max_records) {
  const auto size = static_cast<std::size_t>(record_length);
  const std::int64_t whole = std::min(length / record_length, max_records);
  std::vector<char> buffer(static_cast<std::size_t>(std::min(whole, kRecordsPerRead)) * size + size);
  for (std::int64_t first = 0; first < whole; first += kRecordsPerRead) {
    const std::int64_t count = std::min(kRecordsPerRead, whole - first);
    if (!ReadWhole(env, handle, first * record_length, buffer.data(), static_cast<std::size_t>(count) * size)) {
      return true;
    }
    for (std::int64_t r = 0; r < count; ++r) {
      const char* record = buffer.data() + static_cast<std::size_t>(r) * size;
      if (record[size - 2] != '\r' || record[size - 1] != '\n') return false;
    }
  }
  if (whole == max_records) return true;
  // Behind the whole records: fewer than record_length bytes.
  const auto rest = static_cast<std::size_t>(length - whole * record_length);
  if (!ReadWhole(env, handle, whole * record_length, buffer.data(), rest)) return true;
  for (std::size_t i = 0; i < rest; ++i) {
    const char c = buffer[i];
    if (c == '\n' || (c == '\r' && i != size - 2)) return false;
  }
  return true;
}

}  // namespace kevra
