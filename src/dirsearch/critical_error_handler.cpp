// The handler installed during find calls: it remembers the failure and lets
// the call go on, so no device failure ever reaches the user.
#include "dirsearch/dir_search.h"

namespace kevra {

void CriticalErrorHandler(std::uint8_t& device_code, std::uint8_t& answer) {
  CriticalErrorCode = static_cast<std::uint8_t>(device_code + 1);
  answer = 0;
}

}  // namespace kevra
