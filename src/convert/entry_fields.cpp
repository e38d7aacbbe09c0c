// Header fields in fixed columns, and the title case.
#include "convert/entry_fields.h"

#include <algorithm>
#include <optional>

#include "convert/letters.h"
#include "convert/short_date.h"
#include "convert/text.h"

namespace kevra {
namespace {

// The text padded with blanks or cut to the column's width.
template <std::size_t N>
std::array<char, N> PadOrCut(std::string_view text) {
  std::array<char, N> column;
  column.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), N), column.begin());
  return column;
}

// Byte counts up to this many digits are scaled; T always fits them in 8 columns.
constexpr std::size_t kMaxScaledDigits = 18;

// The byte count of a size that is digits only, leading blanks aside, and
// too long for the size column once its leading zeros go; none otherwise.
std::optional<std::uint64_t> LongByteCount(std::string_view size) {
  std::size_t at = 0;
  while (at < size.size() && size[at] == ' ') ++at;
  if (at == size.size()) return std::nullopt;
  if (!std::all_of(size.begin() + static_cast<std::ptrdiff_t>(at), size.end(), IsDigit)) return std::nullopt;
  while (at < size.size() && size[at] == '0') ++at;
  if (at == size.size()) return std::nullopt;
  const std::string_view significant = size.substr(at);
  if (significant.size() <= kSizeWidth || significant.size() > kMaxScaledDigits) return std::nullopt;
  std::uint64_t bytes = 0;
  for (const char c : significant) bytes = bytes * 10 + static_cast<std::uint64_t>(c - '0');
  return bytes;
}

// The digits of a size grouped in thousands with one separator throughout
// (".", " " or "'": "1.234.567", "1 234", "1'048'576"), written into `digits`;
// their count, or 0 when the trimmed size is not so grouped.
std::size_t UngroupedDigits(std::string_view size, char* digits) {
  size = TrimView(size);
  std::size_t lead = 0;
  while (lead < size.size() && IsDigit(size[lead])) ++lead;
  constexpr std::size_t kGroup = 4;  // the separator and three digits
  if (lead < 1 || lead > 3 || lead == size.size() || (size.size() - lead) % kGroup != 0) return 0;
  const char separator = size[lead];
  if (separator != '.' && separator != ' ' && separator != '\'') return 0;
  std::size_t count = std::copy_n(size.begin(), lead, digits) - digits;
  for (std::size_t at = lead; at < size.size(); at += kGroup) {
    if (size[at] != separator || !std::all_of(size.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                              size.begin() + static_cast<std::ptrdiff_t>(at + kGroup), IsDigit)) {
      return 0;
    }
    count = std::copy_n(size.begin() + static_cast<std::ptrdiff_t>(at) + 1, 3, digits + count) - digits;
  }
  return count;
}

// The byte count in the smallest of K, M, G and T (powers of 1024, rounded
// up) whose figure fits the size column together with its letter.
std::string ScaledSize(std::uint64_t bytes) {
  constexpr std::uint64_t kLargestFigure = 9'999'999;
  std::uint64_t unit = 1;
  std::uint64_t figure = bytes;
  char letter = ' ';
  for (const char next : {'K', 'M', 'G', 'T'}) {
    unit *= 1024;
    figure = (bytes + unit - 1) / unit;
    letter = next;
    if (figure <= kLargestFigure) break;
  }
  return std::to_string(figure) + letter;
}

}  // namespace

NameColumn NameField(std::string_view line, std::int16_t start, std::int16_t length) {
  NameColumn name = PadOrCut<kNameWidth>(CutView(line, start, length));
  for (char& c : name) c = static_cast<char>(ToCapital(static_cast<unsigned char>(c)));
  return name;
}

std::string_view SizeField(std::string_view line, std::int16_t start, std::int16_t length) {
  return TrimView(CutView(line, start, length));
}

DateColumn DateField(std::string_view line, std::int16_t start, std::int16_t length) {
  const std::string_view cut = CutView(line, start, length);
  if (const std::optional<std::string> shortened = ShortenedDate(TrimView(cut))) {
    return PadOrCut<kDateWidth>(*shortened);
  }
  return PadOrCut<kDateWidth>(cut);
}

SizeColumn AlignedSize(std::string_view size_field) {
  // A size of usual length loses its commas in place; a longer one, which
  // only an odd list gives, in a string of its own.
  std::array<char, 32> short_copy;
  std::string long_copy;
  std::string_view size;
  if (size_field.size() <= short_copy.size()) {
    const auto end = std::remove_copy(size_field.begin(), size_field.end(), short_copy.begin(), ',');
    size = std::string_view(short_copy.data(), static_cast<std::size_t>(end - short_copy.begin()));
  } else {
    long_copy.assign(size_field);
    std::erase(long_copy, ',');
    size = long_copy;
  }
  // The usual size, digits alone that the column holds (blanks before them
  // aside), is neither grouped nor too long.
  const std::string_view number = size.substr(std::min(size.find_first_not_of(' '), size.size()));
  const bool usual = number.size() <= kSizeWidth && std::all_of(number.begin(), number.end(), [](char c) {
                       return IsDigit(static_cast<unsigned char>(c));
                     });
  std::array<char, 32> ungrouped;
  std::string scaled;
  if (!usual) {
    // Grouped sizes of usual length only: no byte count needs more room.
    if (size.size() <= ungrouped.size()) {
      if (const std::size_t digits = UngroupedDigits(size, ungrouped.data()); digits > 0) {
        size = std::string_view(ungrouped.data(), digits);
      }
    }
    if (const std::optional<std::uint64_t> bytes = LongByteCount(size)) {
      scaled = ScaledSize(*bytes);
      size = scaled;
    }
  }
  SizeColumn aligned;
  aligned.fill(' ');
  const std::size_t kept = std::min(size.size(), kSizeWidth);
  std::copy_n(size.end() - static_cast<std::ptrdiff_t>(kept), kept, aligned.end() - static_cast<std::ptrdiff_t>(kept));
  return aligned;
}

HeaderBytes Header(const NameColumn& name, const SizeColumn& aligned_size, const DateColumn& date) {
  HeaderBytes header;
  header.fill(' ');
  std::copy(name.begin(), name.end(), header.begin());
  std::copy(aligned_size.begin(), aligned_size.end(), header.begin() + kNameWidth + 1);
  std::copy(date.begin(), date.end(), header.begin() + kNameWidth + 1 + kSizeWidth + 2);
  return header;
}

void ApplyTitleCase(char* const text, const std::size_t size) {
  const CharChunk capital_a = CharChunk{} + 'A';
  const CharChunk small_a = CharChunk{} + 'a';
  const CharChunk letters = CharChunk{} + 26;
  const auto capital = [](char c) { return IsCapital(static_cast<unsigned char>(c)); };

  // Left as it is unless capitals make up more than half: counting stops
  // once the other characters reach half, looked at every eight chunks,
  // whose capitals A to Z are counted in one byte per lane. A chunk with
  // codes from 128 up may hold CP437 capitals, which it counts one by one.
  const std::size_t enough_others = size / 2;
  constexpr std::size_t kChunksPerCount = 8;
  std::size_t others = 0;
  std::size_t at = 0;
  while (at + kChunkSize <= size && others < enough_others) {
    ChunkTest lanes{};
    std::size_t capitals = 0;
    std::size_t counted = 0;
    for (; counted < kChunksPerCount && at + kChunkSize <= size; ++counted, at += kChunkSize) {
      const CharChunk chunk = LoadChunk(text + at);
      lanes -= chunk - capital_a < letters;  // a lane that holds is -1
      if (TopBitMask(chunk) != 0) {
        for (std::size_t k = 0; k < kChunkSize; ++k) capitals += chunk[k] >= 128 && capital(text[at + k]) ? 1 : 0;
      }
    }
    capitals += LaneSum(lanes);
    others += counted * kChunkSize - capitals;
  }
  for (; at < size && others < enough_others; ++at) {
    if (!capital(text[at])) ++others;
  }
  if (enough_others <= others) return;

  // The first character is capitalised like one after a blank, every other
  // letter put in small letters; one that follows a blank is capitalised.
  const auto changed_letter = [](unsigned char c, bool after_blank) {
    return static_cast<char>(after_blank ? ToCapital(c) : ToSmall(c));
  };
  text[0] = changed_letter(static_cast<unsigned char>(text[0]), true);  // an empty text is left above
  // Whether a character is a blank does not change with its case, so a chunk
  // may read the character before it changed or not. Each chunk is stored
  // only once the next one is read, which keeps the reads off bytes that are
  // just being written. A chunk with codes from 128 up, where A to Z's case
  // bit does not apply, is changed one character at a time.
  const CharChunk blank = CharChunk{} + ' ';
  const CharChunk case_bit = CharChunk{} + ('a' - 'A');
  CharChunk changed{};
  for (at = 1; at + kChunkSize <= size; at += kChunkSize) {
    const CharChunk chunk = LoadChunk(text + at);
    const ChunkTest after_blank = LoadChunk(text + at - 1) == blank;
    if (at > 1) StoreChunk(text + at - kChunkSize, changed);
    if (TopBitMask(chunk) != 0) {
      for (std::size_t k = 0; k < kChunkSize; ++k) {
        changed[k] = static_cast<unsigned char>(changed_letter(chunk[k], after_blank[k] != 0));
      }
      continue;
    }
    const ChunkTest to_capital = after_blank & (chunk - small_a < letters);
    const ChunkTest to_small = ~after_blank & (chunk - capital_a < letters);
    changed = chunk ^ (case_bit & (to_capital | to_small));
  }
  if (at > 1) StoreChunk(text + at - kChunkSize, changed);
  for (; at < size; ++at) {
    text[at] = changed_letter(static_cast<unsigned char>(text[at]), text[at - 1] == ' ');
  }
}

}  // namespace kevra
