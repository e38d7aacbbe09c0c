// The find calls as a layer over the directory search: the match encoded into
// the find record's bytes, and the bytes decoded again.
#include "dirsearch/find_record.h"

#include <algorithm>

#include "host/dos_time.h"

namespace kevra {
namespace {

// Runs find first and find next on the directory search and keeps the last match as bytes that the
// accessors decode again. Both calls pass the search's answer through Settle, which sets the error
// code and rewrites the record only when there is a match, so after a call without one the
// accessors still read the match before it. The limit here is the name field less its closing
// zero, 12 characters.
constexpr std::size_t kNameLimit = kFindNameSize - 1;

void PutLe16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t* at, std::uint32_t value) {
  // Lowest byte first: a size of 100000 (0x186A0) is stored as A0 86 01 00.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t GetLe16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

std::uint32_t GetLe32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return value;
}

}  // namespace

void FindRecord::GetAttr(std::int16_t& attribute) const {
  // The top bit of the byte is its sign, so the cast through a signed byte is meant.
  attribute = static_cast<std::int8_t>(bytes[kFindAttributeOffset]);  // NOLINT(bugprone-signed-char-misuse)
}

void FindRecord::GetName(std::string& buffer, std::int16_t& count) const {
  // On this return `count` keeps the caller's old value. Otherwise the buffer is overwritten in
  // place and never resized, so what stood after the first `count` characters remains.
  if (buffer.size() < kNameLimit) return;
  std::size_t copied = 0;
  while (copied < kNameLimit && bytes[kFindNameOffset + copied] != 0) {
    buffer[copied] = static_cast<char>(bytes[kFindNameOffset + copied]);
    ++copied;
  }
  count = static_cast<std::int16_t>(copied);
}

void FindRecord::GetSize(std::int32_t& size) const {
  size = static_cast<std::int32_t>(GetLe32(bytes.data() + kFindSizeOffset));
}

void FindRecord::GetSizeWords(std::int16_t& low_word, std::int16_t& high_word) const {
  const std::uint32_t size = GetLe32(bytes.data() + kFindSizeOffset);
  // Each half keeps its bits, so it can come out negative: 100000 gives low word 0x86A0, read as
  // -31072, and high word 1.
  low_word = static_cast<std::int16_t>(size & 0xFFFFu);
  high_word = static_cast<std::int16_t>(size >> 16);
}

void FindRecord::GetTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second) const {
  const DosTime time = DecodeDosTime(GetLe16(bytes.data() + kFindTimeOffset));
  hour = static_cast<std::int16_t>(time.hour);
  minute = static_cast<std::int16_t>(time.minute);
  second = static_cast<std::int16_t>(time.second);
}

void FindRecord::GetDate(std::int16_t& month, std::int16_t& day, std::int16_t& year) const {
  const DosDate date = DecodeDosDate(GetLe16(bytes.data() + kFindDateOffset));
  month = static_cast<std::int16_t>(date.month);
  day = static_cast<std::int16_t>(date.day);
  year = static_cast<std::int16_t>(date.year);
}

void FindCalls::FindFirst(const std::string& search_text, const std::int16_t& attribute_mask,
                          std::int16_t& error_code) {
  Settle(search_.FirstMatch(search_text, static_cast<std::uint8_t>(attribute_mask)), error_code);
}

void FindCalls::FindNext(std::int16_t& error_code) { Settle(search_.NextMatch(), error_code); }

void FindCalls::Settle(const std::optional<DirectoryMatch>& match, std::int16_t& error_code) {
  // Taken before the match is looked at, since a device failure can leave a nonzero result beside
  // a match, which is still recorded.
  error_code = search_.last_result();
  if (!match) return;
  std::uint8_t* area = record_.bytes.data();
  // Clearing first removes a longer earlier name and supplies the zero after the new one, which
  // fills at most 12 of the 13 bytes.
  record_.bytes.fill(0);
  area[kFindAttributeOffset] = match->attributes;
  PutLe16(area + kFindTimeOffset, match->modified.time);
  PutLe16(area + kFindDateOffset, match->modified.date);
  PutLe32(area + kFindSizeOffset, static_cast<std::uint32_t>(match->size));
  std::copy_n(match->name.begin(), std::min(match->name.size(), kNameLimit), area + kFindNameOffset);
}

}  // namespace kevra
