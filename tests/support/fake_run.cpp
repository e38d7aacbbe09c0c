// Reading what a run through the in-memory host left behind.
#include "support/fake_run.h"

namespace kevra::testing {

void ObserveRun(const MemoryEnv& host, const FaultEnv& env, const std::string& listing, FakeRun* seen) {
  seen->console = env.console();
  seen->errors = env.errors();
  seen->listing_exists = host.Exists(listing);
  seen->listing = host.Read(listing);
  seen->open_handles = host.open_handles();
  seen->calls = env.calls();
}

}  // namespace kevra::testing
