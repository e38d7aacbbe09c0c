// The file-name test and the header-only record.
#include "convert/bare_entry.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "convert/letters.h"
#include "host/dos_path.h"

namespace kevra {

namespace {

// What the file-name test looks for in each character: a blank, a drive or
// a separator, which no file name in a list holds, and a letter or digit,
// which every one holds. As a table, so that each character takes one load.
constexpr std::uint8_t kNoNameCharacter = 1;
constexpr std::uint8_t kLetterOrDigitCharacter = 2;
constexpr std::array<std::uint8_t, 256> kNameTest = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (IsLetterOrDigit(static_cast<unsigned char>(c))) table[c] = kLetterOrDigitCharacter;
  }
  for (const char c : {' ', ':', '/', '\\'}) table[static_cast<unsigned char>(c)] = kNoNameCharacter;
  return table;
}();

}  // namespace

bool IsFileName(std::string_view name) {
  constexpr std::size_t kLongestName = 12;
  if (name.empty() || name.size() > kLongestName) return false;
  // One pass gathers what the characters are; a name has a letter or digit and none of the others.
  std::uint8_t seen = 0;
  for (const char c : name) seen |= kNameTest[static_cast<unsigned char>(c)];
  if (seen != kLetterOrDigitCharacter) return false;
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
