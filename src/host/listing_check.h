// The check that a file met as an existing listing is one, so that a file list
// named as the output by mistake is never written into.
#pragma once

#include <cstdint>

#include "host/env.h"

namespace kevra {

// Reads the `length` bytes of the file open on `handle` and answers false
// when they cannot be a listing of `record_length`-byte records: one of its
// first `max_records` whole records does not end in CR LF, or, when there are
// fewer, the part-record behind them holds a LF, or a CR anywhere but where a
// torn record keeps its CR. A read that fails or ends early decides nothing.
bool CouldBeListing(Env& env, int handle, std::int64_t length, int record_length, std::int64_t max_records);

}  // namespace kevra
