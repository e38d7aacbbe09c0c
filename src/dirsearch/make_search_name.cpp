// The search text in the zero-terminated, length-limited form the host takes.
#include <algorithm>

#include "dirsearch/dir_search.h"

namespace kevra {

void MakeSearchName(const std::string& search_text) {
  const std::size_t length = std::min(search_text.size(), kSearchNameRoom);
  std::copy_n(search_text.begin(), length, SearchName.begin());
  SearchName[length] = '\0';
}

}  // namespace kevra
