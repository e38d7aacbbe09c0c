// Where an entry's fields stand in a line of the file list.
#pragma once

#include <cstdint>

namespace kevra {

// Columns counted from 1: the start and length of the name, size and date
// fields, the column the description starts at, and the column continuation
// lines are read from (below 1: the description column).
struct ColumnLayout {
  std::int16_t name_start = 0;
  std::int16_t name_length = 0;
  std::int16_t size_start = 0;
  std::int16_t size_length = 0;
  std::int16_t date_start = 0;
  std::int16_t date_length = 0;
  std::int16_t description_column = 0;
  std::int16_t continuation_column = 0;

  // Where a continuation line's piece starts.
  std::int16_t ContinuationStart() const { return continuation_column >= 1 ? continuation_column : description_column; }
};

}  // namespace kevra
