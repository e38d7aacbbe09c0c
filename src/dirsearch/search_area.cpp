// The directory module's state, zero-initialised at program start.
#include "dirsearch/dir_search.h"

namespace kevra {

std::array<std::uint8_t, kFindRecordSize> SearchArea{};
std::array<char, kSearchNameRoom + 1> SearchName{};
std::uint8_t CriticalErrorCode = 0;
CriticalErrorProc SavedCriticalErrorHandler = nullptr;

}  // namespace kevra
