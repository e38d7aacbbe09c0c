// Plain reads of the last match from the search area.
#include "dirsearch/dir_search.h"

namespace kevra {
namespace {

// Leaves out the terminating zero, so a full-length name still counts as complete without one.
constexpr std::size_t kNameLimit = kFindNameSize - 1;

// The low byte comes first: bytes 0x34, 0x12 give 0x1234.
std::uint16_t Word(std::size_t offset) {
  return static_cast<std::uint16_t>(SearchArea[offset] | (SearchArea[offset + 1] << 8));
}

std::uint32_t Size() {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Widened before the shift, since a top byte of 128 or more would not fit a signed int.
    value |= static_cast<std::uint32_t>(SearchArea[kFindSizeOffset + i]) << (8 * i);
  }
  return value;
}

}  // namespace

void DirGetAttr(std::int16_t& attribute) {
  // The top bit of the byte is its sign, so the cast through a signed byte is meant.
  attribute = static_cast<std::int8_t>(SearchArea[kFindAttributeOffset]);  // NOLINT(bugprone-signed-char-misuse)
}

void DirGetName(std::string& buffer, std::int16_t& count) {
  // `count` is left as it was here, so the caller must set it beforehand.
  if (buffer.size() < kNameLimit) return;
  std::size_t copied = 0;
  // Characters behind the name keep their old contents; only `count` tells where it ends.
  while (copied < kNameLimit && SearchArea[kFindNameOffset + copied] != 0) {
    buffer[copied] = static_cast<char>(SearchArea[kFindNameOffset + copied]);
    ++copied;
  }
  count = static_cast<std::int16_t>(copied);
}

// Sizes from 2^31 bytes up come out negative.
void DirGetSize(std::int32_t& size) { size = static_cast<std::int32_t>(Size()); }

void DirGetSizeWords(std::int16_t& low_word, std::int16_t& high_word) {
  const std::uint32_t size = Size();
  // The words are bit patterns: a size of 40000 gives low -25536, high 0.
  low_word = static_cast<std::int16_t>(size & 0xFFFFu);
  high_word = static_cast<std::int16_t>(size >> 16);
}

void DirGetTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second) {
  const std::uint16_t time = Word(kFindTimeOffset);
  hour = static_cast<std::int16_t>(time >> 11);
  minute = static_cast<std::int16_t>((time >> 5) & 63);
  // Seconds are kept in steps of two: 0x6DAF reads as 13:45:30.
  second = static_cast<std::int16_t>((time & 31) * 2);
}

void DirGetDate(std::int16_t& month, std::int16_t& day, std::int16_t& year) {
  const std::uint16_t date = Word(kFindDateOffset);
  month = static_cast<std::int16_t>((date >> 5) & 15);
  day = static_cast<std::int16_t>(date & 31);
  // A zero word gives month 0, day 0, year 1980.
  year = static_cast<std::int16_t>((date >> 9) + 1980);
}

}  // namespace kevra
