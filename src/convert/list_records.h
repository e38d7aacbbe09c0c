// The list records of one entry, built in place by the wrap and then echoed
// and written as they stand: up to 19 records of 78 bytes, one behind another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/entry_fields.h"
#include "convert/justify_line.h"

namespace kevra {

inline constexpr std::int16_t kMaxListLines = 19;

struct ListRecords {
  // Justification writes whole blocks past a line's end; behind the last
  // record there is room for them.
  static constexpr std::size_t kBlockRoom = kHeaderWidth + kJustifiedRoom - kListRecordLength;

  // Record `number`, from 1: the line padded with blanks, CR and LF.
  std::string_view Record(std::int16_t number) const {
    return {bytes.data() + RecordOffset(number), kListRecordLength};
  }
  static std::size_t RecordOffset(std::int16_t number) {
    return static_cast<std::size_t>(number - 1) * kListRecordLength;
  }

  std::array<char, kMaxListLines * kListRecordLength + kBlockRoom> bytes;
  // The last wrap filled every record it may and had text left over.
  bool description_cut = false;
};

}  // namespace kevra
