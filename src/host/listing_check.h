// The check that a file met as an existing listing is one, so that a file list
// named as the output by mistake is never written into.
#pragma once

#include <cstdint>
#include <string>

#include "host/env.h"

namespace kevra {

enum class ListingVerdict {
  kListing,  // every record read ends as a listing's records do
  kNotAListing,
  kUndecided,  // the file could not be read, or is not a regular file
};

// Reads the `length` bytes of the file open on `handle`: not a listing of
// `record_length`-byte records when one of its first `max_records` whole
// records does not end in CR LF, or, when there are fewer, the part-record
// behind them holds a LF, or a CR anywhere but where a torn record keeps its
// CR. A read that fails or ends early leaves it undecided.
ListingVerdict JudgeListing(Env& env, int handle, std::int64_t length, int record_length, std::int64_t max_records);

// What an opening that is to append needs: false only for a file that
// cannot be a listing; a read that fails decides nothing.
inline bool CouldBeListing(Env& env, int handle, std::int64_t length, int record_length, std::int64_t max_records) {
  return JudgeListing(env, handle, length, record_length, max_records) != ListingVerdict::kNotAListing;
}

// The same for the file at host path `path`, looked at from outside the run
// to advise the user: only a regular file is read, it is opened so that the
// opening never waits, and every failure leaves the answer undecided.
ListingVerdict InspectListing(Env& env, const std::string& path, int record_length, std::int64_t max_records) noexcept;

}  // namespace kevra
