// What the run is doing when an action fails, so that the explanation of the
// report can say it: the kind of work, and the record number while writing.
#pragma once

#include <cstdint>

#include "host/run_error.h"

namespace kevra {

enum class Operation : std::uint8_t {
  kStarting,        // the line table, the first colour, the command line
  kLookingUpInput,  // the existence check of the input list
  kOpeningInput,
  kLookingUpListing,   // the existence check of the listing
  kCreatingListing,    // opening a listing that does not exist yet
  kOpeningListing,     // opening an existing listing to append to it
  kMeasuringListing,   // the listing's length, for the first record number
  kConvertingEntries,  // reading the list and building its entries
  kEchoing,            // a list line on standard output
  kWritingRecord,      // a list record into the listing
  kClosingInput,
  kClosingListing,
  kPrintingMessage,  // a colour, a message or the closing notice
};

struct Activity {
  Operation operation = Operation::kStarting;
  std::int16_t record = 0;  // the record being echoed or written
};

// Hears of every failure the error trap reports, after its report line.
class FailureListener {
 public:
  virtual void Failed(int error_number, FailureCause cause, const Activity& activity) noexcept = 0;

 protected:
  ~FailureListener() = default;
};

}  // namespace kevra
