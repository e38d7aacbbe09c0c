// Where the entry loop puts its records: the listing on disk, or a listing
// held in memory that shows what a run would write.
#pragma once

#include <cstdint>
#include <string_view>

namespace kevra {

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // Puts one whole record at record `number`, counted from 1; throws
  // RunError as the record file does.
  virtual void WriteRecord(std::int16_t number, std::string_view record) = 0;
};

}  // namespace kevra
