// Setting and restoring TZ, with the C library told each time.
#include "support/time_zone.h"

#include <cstdlib>
#include <ctime>

namespace kevra::testing {

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  if (const char* before = std::getenv("TZ")) saved_ = before;
  ::setenv("TZ", zone, 1);
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (saved_) {
    ::setenv("TZ", saved_->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace kevra::testing
