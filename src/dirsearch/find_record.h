// The find calls over a directory search: find first and find next with
// error codes, each match left in the 43-byte find record, and its decoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "dirsearch/directory_search.h"
#include "host/env.h"

namespace kevra {

// Layout of the find record a match is described by, little-endian.
inline constexpr std::size_t kFindRecordSize = 43;
inline constexpr std::size_t kFindAttributeOffset = 21;  // after 21 bytes of search state
inline constexpr std::size_t kFindTimeOffset = 22;
inline constexpr std::size_t kFindDateOffset = 24;
inline constexpr std::size_t kFindSizeOffset = 26;
inline constexpr std::size_t kFindNameOffset = 30;  // 12 characters and a zero byte
inline constexpr std::size_t kFindNameSize = 13;

// The find record of a match and its decoding. Every accessor is a plain read
// of the bytes, callable any number of times in any order.
struct FindRecord {
  std::array<std::uint8_t, kFindRecordSize> bytes{};

  // The attribute byte with its top bit as the sign.
  void GetAttr(std::int16_t& attribute) const;
  // Nothing happens for a buffer shorter than 12; otherwise the name is copied
  // over the buffer's first characters and `count` receives its length.
  void GetName(std::string& buffer, std::int16_t& count) const;
  void GetSize(std::int32_t& size) const;
  // The size's low and high 16 bits, bit for bit.
  void GetSizeWords(std::int16_t& low_word, std::int16_t& high_word) const;
  // Decoded without range checks: hour 0 to 31, minute 0 to 63, second 0 to 62.
  void GetTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second) const;
  // Decoded without range checks: month 0 to 15, day 0 to 31, year 1980 to 2107.
  void GetDate(std::int16_t& month, std::int16_t& day, std::int16_t& year) const;
};

// Find first and find next over a directory search of their own, with the
// record of the last match.
class FindCalls {
 public:
  explicit FindCalls(Env& env) : search_(env) {}

  // Starts a search for `search_text` as DirectorySearch::FirstMatch does.
  // `error_code` receives 0 with the first match in the record, 3 for an
  // empty text or a path that does not resolve, 2 when nothing matches, or
  // the device code plus 19 when a device failed during the search, whatever
  // the search found besides.
  void FindFirst(const std::string& search_text, const std::int16_t& attribute_mask, std::int16_t& error_code);
  // Continues the search of the record: 0 with the next match, 18 after the
  // last (or before any search), or the device code plus 19.
  void FindNext(std::int16_t& error_code);

  // The last match, its name cut to 12 characters; all zeros before any
  // search. A call that finds nothing leaves it as it was.
  const FindRecord& match() const { return record_; }

 private:
  // Writes a match into the record and hands on the call's result.
  void Settle(const std::optional<DirectoryMatch>& match, std::int16_t& error_code);

  DirectorySearch search_;
  FindRecord record_;
};

}  // namespace kevra
