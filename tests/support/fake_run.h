// What a run through the in-memory host left behind: its exit code, what it
// said on both streams, the listing, and the host's open handles and calls.
#pragma once

#include <string>
#include <vector>

#include "support/fault_env.h"
#include "support/memory_env.h"

namespace kevra::testing {

struct FakeRun {
  int exit_code = -1;
  std::string console;  // standard output
  std::string errors;   // standard error
  bool listing_exists = false;
  std::string listing;
  int open_handles = 0;
  std::vector<Call> calls;
};

// Everything but the exit code, read off `host` and `env` after a run whose
// listing is `listing` in the host.
void ObserveRun(const MemoryEnv& host, const FaultEnv& env, const std::string& listing, FakeRun* seen);

}  // namespace kevra::testing
