// Whether an entry's description cleans to nothing, told as a run tells it:
// by the run's own gathering of the pieces and its clean-up.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/column_layout.h"
#include "convert/list_records.h"

namespace kevra {

class DescriptionProbe {
 public:
  DescriptionProbe();

  // Whether the entry whose first line is `first`, followed by the
  // continuation lines `continuations`, gives no record of a description
  // when read with `columns`.
  bool CleansToNothing(std::string_view first, const std::vector<std::string_view>& continuations,
                       const ColumnLayout& columns);

 private:
  std::string text_;  // room for the longest description
  std::unique_ptr<ListRecords> records_;
};

}  // namespace kevra
