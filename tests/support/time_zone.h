// A time zone set for one test and put back afterwards, so that no test
// leaves its TZ to the tests that run after it.
#pragma once

#include <optional>
#include <string>

namespace kevra::testing {

class ScopedTimeZone {
 public:
  // Sets TZ to `zone` for this process and the runs it starts.
  explicit ScopedTimeZone(const char* zone);
  // Puts back the TZ there was, or none.
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace kevra::testing
