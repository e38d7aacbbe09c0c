// Where an entry's fields stand in a line of the file list.
#pragma once

#include <cstdint>

namespace kevra {

// Columns counted from 1: the start and length of the name, size and date
// fields, and the column the description starts at.
struct ColumnLayout {
  std::int16_t name_start = 0;
  std::int16_t name_length = 0;
  std::int16_t size_start = 0;
  std::int16_t size_length = 0;
  std::int16_t date_start = 0;
  std::int16_t date_length = 0;
  std::int16_t description_column = 0;
};

}  // namespace kevra
