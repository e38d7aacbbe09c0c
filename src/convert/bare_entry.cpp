// The file-name test and the header-only record.
#include "convert/bare_entry.h"

#include <cstring>

#include "convert/letters.h"
#include "host/dos_path.h"

namespace kevra {

bool IsFileName(std::string_view name) {
  constexpr std::size_t kLongestName = 12;
  if (name.empty() || name.size() > kLongestName) return false;
  // One pass tests each character for a blank, a drive or separator, and a letter or digit.
  bool letter_or_digit = false;
  for (const char c : name) {
    if (c == ' ' || c == ':' || c == '/' || c == '\\') return false;
    letter_or_digit = letter_or_digit || IsLetterOrDigit(static_cast<unsigned char>(c));
  }
  if (!letter_or_digit) return false;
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
