// A run's conversion into a listing held in memory: what a run with given
// options would write from a list, without a listing on disk or an echo.
#pragma once

#include <string_view>

#include "convert/run_progress.h"
#include "host/env.h"
#include "host/memory_listing.h"
#include "run/options.h"

namespace kevra {

// Converts the list `name` (a DOS-form name) with the columns and /E of
// `options` into `listing`, counting in `progress`, until `record_limit`
// records are written, or to the end of the list (at most a full listing)
// when the limit is 0. Nothing reaches standard output or standard error;
// throws RunAborted when the error trap quits. The list is read as lines,
// or as records of `record_length` bytes when that is above 0.
void ConvertInMemory(Env& env, std::string_view name, const Options& options, MemoryListing& listing,
                     RunProgress& progress, int record_limit, int record_length = 0);

}  // namespace kevra
