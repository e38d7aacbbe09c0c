// Size and date completion from the "/F" directory.
#include "convert/fill_from_directory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "convert/text.h"
#include "host/dos_path.h"
#include "host/dos_time.h"
#include "host/run_error.h"
#include "host/text_limit.h"

namespace kevra {
namespace {

// Fewer than 3 characters once trailing blanks go; leading blanks count.
bool IsShort(std::string_view field) {
  const std::size_t last = field.find_last_not_of(' ');
  return last == std::string_view::npos || last < 2;
}

// "00" to "99", one after another.
constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (std::size_t n = 0; n < 100; ++n) {
    digits[2 * n] = static_cast<char>('0' + n / 10);
    digits[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return digits;
}();

// The last two digits of n (never negative), with a leading zero.
void PutTwoDigits(int n, char* at) {
  const auto last_two = static_cast<std::size_t>(n % 100);
  at[0] = kTwoDigits[2 * last_two];
  at[1] = kTwoDigits[2 * last_two + 1];
}

// The name of a field of 8 to 16 characters, its trailing blanks cut, and
// its NameCharacters, worked out at once from the field's first and last
// eight characters taken as one chunk, when it holds nothing but capitals,
// small letters, digits, dots and blanks, and its last eight characters are
// not all blanks, as a usual name field; false for any other, which takes
// the general way.
bool QuickName(std::string_view field, std::string_view* name, std::uint8_t* characters) {
  const std::size_t size = field.size();
  if (size < 8 || size > kChunkSize) return false;
  std::array<char, kChunkSize> halves;
  std::memcpy(halves.data(), field.data(), 8);
  std::memcpy(halves.data() + 8, field.data() + size - 8, 8);
  const CharChunk chunk = LoadChunk(halves.data());
  const ChunkTest blank = chunk == (CharChunk{} + ' ');
  // The lanes from the eighth on hold the field's last eight characters.
  const unsigned tail = (ChunkMask(~blank) >> 8) & 0xFFU;
  if (tail == 0) return false;
  const ChunkTest capital = chunk - (CharChunk{} + 'A') < (CharChunk{} + 26);
  const ChunkTest small = chunk - (CharChunk{} + 'a') < (CharChunk{} + 26);
  const ChunkTest digit = chunk - (CharChunk{} + '0') < (CharChunk{} + 10);
  const ChunkTest dot = chunk == (CharChunk{} + '.');
  if (ChunkMask(capital | small | digit | dot | blank) != 0xFFFFU) return false;
  // The blanks behind the name are of no kind, so only a small letter counts.
  *name = field.substr(0, size - 8 + static_cast<std::size_t>(std::bit_width(tail)));
  *characters = ChunkMask(small) != 0 ? name_characters::kSmallOrBeyondAscii : 0;
  return true;
}

}  // namespace

bool TakesFromDirectory(std::string_view size, std::string_view date, std::string_view directory_path) {
  return !directory_path.empty() && (IsShort(size) || IsShort(date));
}

SizeAndDate FillFromDirectory(DirectorySearch& search, std::string_view name_field, SizeAndDate given,
                              std::string_view directory_path) {
  if (!TakesFromDirectory(given.size, given.date, directory_path)) return given;
  std::optional<SizeAndDate> found = LookUpInDirectory(search, name_field, directory_path);
  return found ? *std::move(found) : given;
}

namespace {

// MatchInDirectory with the match the search holds, or null.
const DirectoryMatch* FoundInDirectory(DirectorySearch& search, std::string_view name_field,
                                       std::string_view directory_path) {
  // The name comes from the file list: with a separator in it the search
  // would reach beyond the directory, so it is treated as not found.
  std::string_view name;
  std::uint8_t characters = 0;
  if (!QuickName(name_field, &name, &characters)) {
    const std::size_t last = name_field.find_last_not_of(' ');
    name = last == std::string_view::npos ? std::string_view() : name_field.substr(0, last + 1);
    characters = NameCharacters(name);
  }
  if ((characters & name_characters::kSeparator) != 0) return nullptr;
  // Without a name, behind a path that ends in a separator, whole and
  // without a zero byte, the search's pattern would be empty, and no entry
  // has an empty name: nothing is found, and the directory need not be asked.
  if (name.empty() && directory_path.size() <= kSearchTextRoom &&
      (directory_path.empty() || IsSeparator(directory_path.back())) &&
      directory_path.find('\0') == std::string_view::npos) {
    return nullptr;
  }
  // The search text is the path and the name joined, under the text limit.
  if (directory_path.size() + name.size() > kMaxTextLength) throw RunError(err::kIllegalFunctionCall);
  // Normal, read-only and archive files are always found, and hidden ones
  // are admitted; system files and directories are not.
  constexpr std::uint8_t kAdmitted = attr::kHidden;
  const DirectoryMatch* match = search.FindFirstIn(directory_path, name, characters, kAdmitted);
  // A device that failed during the search leaves the fields as given, even
  // when a match was found besides.
  if (search.last_result() != 0) return nullptr;
  return match;
}

}  // namespace

std::optional<DirectoryMatch> MatchInDirectory(DirectorySearch& search, std::string_view name_field,
                                               std::string_view directory_path) {
  const DirectoryMatch* match = FoundInDirectory(search, name_field, directory_path);
  if (match == nullptr) return std::nullopt;
  return *match;
}

std::optional<FoundFields> LookUpFields(DirectorySearch& search, std::string_view name_field,
                                        std::string_view directory_path) {
  const DirectoryMatch* match = FoundInDirectory(search, name_field, directory_path);
  if (match == nullptr) return std::nullopt;
  FoundFields fields;
  // The blank stands where the sign of a size would, which is never negative.
  fields.size_text[0] = ' ';
  char* const digits = fields.size_text.data() + 1;
  const std::to_chars_result written =
      std::to_chars(digits, fields.size_text.data() + fields.size_text.size(), match->size);
  fields.size_length = static_cast<std::size_t>(written.ptr - fields.size_text.data());
  const DosDate date = DecodeDosDate(match->modified.date);
  PutTwoDigits(date.month, fields.date.data());
  fields.date[2] = '-';
  PutTwoDigits(date.day, fields.date.data() + 3);
  fields.date[5] = '-';
  PutTwoDigits(date.year, fields.date.data() + 6);
  return fields;
}

std::optional<SizeAndDate> LookUpInDirectory(DirectorySearch& search, std::string_view name_field,
                                             std::string_view directory_path) {
  const std::optional<FoundFields> found = LookUpFields(search, name_field, directory_path);
  if (!found) return std::nullopt;
  return SizeAndDate{std::string(found->size()), std::string(AsText(found->date))};
}

}  // namespace kevra
