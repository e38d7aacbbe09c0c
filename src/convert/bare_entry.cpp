// The file-name test and the header-only record.
#include "convert/bare_entry.h"

#include <algorithm>
#include <cstring>

#include "convert/letters.h"
#include "host/dos_path.h"

namespace kevra {

bool IsFileName(std::string_view name) {
  constexpr std::size_t kLongestName = 12;
  if (name.empty() || name.size() > kLongestName) return false;
  if (name.find_first_of(" :/\\") != std::string_view::npos) return false;
  if (std::none_of(name.begin(), name.end(), [](char c) { return IsLetterOrDigit(c); })) return false;
  return IsValidFileName(name, NameUse::kOpen);
}

void BuildHeaderOnlyRecord(const HeaderBytes& header, ListRecords& records) {
  char* const record = records.bytes.data();
  std::memcpy(record, header.data(), kHeaderWidth);
  std::memset(record + kHeaderWidth, ' ', kListLineWidth - kHeaderWidth);
  record[kListLineWidth] = '\r';
  record[kListLineWidth + 1] = '\n';
  records.description_cut = false;
}

}  // namespace kevra
