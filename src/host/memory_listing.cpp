// The in-memory listing.
#include "host/memory_listing.h"

#include "host/run_error.h"

namespace kevra {

void MemoryListing::WriteRecord(std::int16_t number, std::string_view record) {
  if (number < 1) throw RunError(err::kBadRecordNumber);
  // Counted after the check, so a refused number changes nothing.
  ++written_;
  // Kept in call order; with kept_ 2, a third write only raises written_ to 3.
  if (records_.size() < kept_) records_.emplace_back(record);
}

}  // namespace kevra
