// Formatting of an entry's header fields and the title case of its description.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/text.h"

namespace kevra {

inline constexpr std::size_t kNameWidth = 13;
inline constexpr std::size_t kSizeWidth = 8;
inline constexpr std::size_t kDateWidth = 8;
// Name, blank, size, two blanks, date, two blanks.
inline constexpr std::size_t kHeaderWidth = 34;
using NameColumn = std::array<char, kNameWidth>;
using SizeColumn = std::array<char, kSizeWidth>;
using DateColumn = std::array<char, kDateWidth>;
using HeaderBytes = std::array<char, kHeaderWidth>;

// The characters of a column or header.
template <std::size_t N>
std::string_view AsText(const std::array<char, N>& bytes) {
  return {bytes.data(), N};
}

// The sixteen characters of `line` from column `start`, when the line holds
// them all and the field of `length` characters there fits in them: then
// every field of a usual line is cut from one chunk, with no test of where
// the line ends. A field that starts behind the line's end, as every field
// of an empty line does, is sixteen blanks. False for any other field, which
// is cut as any text.
inline bool FieldChunk(std::string_view line, std::int16_t start, std::int16_t length, CharChunk* chunk) {
  if (start < 1 || length < 0 || static_cast<std::size_t>(length) > kChunkSize) return false;
  const auto from = static_cast<std::size_t>(start) - 1;
  if (line.size() >= from + kChunkSize) {
    *chunk = LoadChunk(line.data() + from);
    return true;
  }
  if (line.size() > from) return false;
  *chunk = CharChunk{} + ' ';
  return true;
}

// The lanes of a chunk whose codes are from kFirst to kLast, both ASCII.
// Moved so that kLast becomes 127 and read as signed, those codes alone are
// above kFirst moved, less one: higher codes wrap to negative ones, or past
// 255 to small ones. Tested so, with the chunk on the left, a lane takes two
// steps, where an unsigned range test takes three or four.
template <unsigned char kFirst, unsigned char kLast>
ChunkTest InRange(CharChunk chunk) {
  static_assert(kFirst >= 1 && kFirst <= kLast && kLast <= 127);
  constexpr auto kShift = static_cast<unsigned char>(127 - kLast);
  constexpr auto kBeforeFirst = static_cast<signed char>(kFirst + kShift - 1);
  return SignedChunk(chunk + (CharChunk{} + kShift)) > (ChunkTest{} + kBeforeFirst);
}

// Whether a date field's chunk, its lanes a bit each in `field`, holds a
// date with no long form: no letter, no code from 128 up, and no four
// digits in a row.
inline bool WithoutLongForm(CharChunk chunk, unsigned field) {
  const ChunkTest letter = InRange<'a', 'z'>(chunk | (CharChunk{} + ('a' - 'A')));
  const unsigned digits = ChunkMask(InRange<'0', '9'>(chunk)) & field;
  const unsigned pairs = digits & (digits >> 1);
  return (ChunkMask(letter | (SignedChunk(chunk) < 0)) & field) == 0 && (pairs & (pairs >> 2)) == 0;
}

// The lanes before the first `count` of a chunk (at most 16).
inline ChunkTest LanesBefore(std::size_t count) {
  // Lane k holds k, so that comparing it with the count marks the lanes before it.
  constexpr ChunkTest kLaneNumbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  return kLaneNumbers < (ChunkTest{} + static_cast<signed char>(count));
}

// The `kept` lanes of a chunk, blanks in the others.
inline CharChunk KeepLanes(CharChunk chunk, ChunkTest kept) { return (chunk & kept) | ((CharChunk{} + ' ') & ~kept); }

// The first `count` characters of a chunk (at most 16), blanks in the lanes behind them.
inline CharChunk KeepBefore(CharChunk chunk, std::size_t count) { return KeepLanes(chunk, LanesBefore(count)); }

// The name in capitals: A to Z and the eight CP437 capitals with small letters.
NameColumn CapitalName(NameColumn name);
// NameField for a field that FieldChunk does not give: the name cut from a
// short line, or a field of unusual columns.
NameColumn CutName(std::string_view line, std::int16_t start, std::int16_t length);

// A chunk without codes from 128 up in capitals: in ASCII only a to z
// change, by their case bit.
inline CharChunk AsciiCapitals(CharChunk chunk) {
  return chunk ^ (InRange<'a', 'z'>(chunk) & (CharChunk{} + ('a' - 'A')));
}

// NameLanes of a name field's chunk, its `kept` lanes those of the name's
// first 13 characters at most.
inline CharChunk ChunkName(CharChunk chunk, ChunkTest kept) {
  chunk = KeepLanes(chunk, kept);
  if (TopBitMask(chunk) == 0) return AsciiCapitals(chunk);
  NameColumn name;
  std::memcpy(name.data(), &chunk, kNameWidth);
  name = CapitalName(name);
  chunk = CharChunk{} + ' ';
  std::memcpy(&chunk, name.data(), kNameWidth);
  return chunk;
}

// The name cut from the line, padded or cut to 13 characters, upper case
// (A to Z and the eight CP437 capitals with small letters), in the first 13
// lanes of a chunk and blanks in the other three: a name the header takes
// with one store. Inline, as a usual name is cut from one chunk.
inline CharChunk NameLanes(std::string_view line, std::int16_t start, std::int16_t length) {
  CharChunk chunk;
  if (FieldChunk(line, start, length, &chunk)) {
    return ChunkName(chunk, LanesBefore(std::min<std::size_t>(static_cast<std::size_t>(length), kNameWidth)));
  }
  const NameColumn name = CutName(line, start, length);
  chunk = CharChunk{} + ' ';
  std::memcpy(&chunk, name.data(), kNameWidth);
  return chunk;
}
// The name as NameLanes gives it, in a column of its own.
inline NameColumn NameField(std::string_view line, std::int16_t start, std::int16_t length) {
  const CharChunk lanes = NameLanes(line, start, length);
  NameColumn name;
  std::memcpy(name.data(), &lanes, kNameWidth);
  return name;
}
// The size cut from the line and trimmed, as a part of the line.
std::string_view SizeField(std::string_view line, std::int16_t start, std::int16_t length);
// The size field as SizeField cuts it, and its column as AlignedSize gives it.
struct SizeFields {
  std::string_view field;
  SizeColumn aligned;
};
SizeFields CutSize(std::string_view line, std::int16_t start, std::int16_t length);
// Every comma removed, a size grouped in thousands by ".", " " or "'" made its
// digits, a byte count of more than 8 digits shown in K, M, G or T, then
// right-aligned in 8 columns keeping the last 8 characters.
SizeColumn AlignedSize(std::string_view size_field);
// The column of a size field of 8 characters in the first lanes of
// `chunk`, whose characters other than blanks are `others` (a lane a bit),
// when the field is as most lists write a size: filled up to its last
// column, with digits alone or with a comma before the last three and no
// blank among them, or with neither a digit nor a comma, as a rule is.
// Then the field, the comma taken out, is its column already. False for
// any other field, which AlignedSize aligns.
inline bool AlignedUsualSize(CharChunk chunk, unsigned others, SizeColumn* aligned) {
  if constexpr (std::endian::native != std::endian::little) return false;
  constexpr unsigned kLastLane = 1U << (kSizeWidth - 1);
  constexpr unsigned kCommaLane = 1U << (kSizeWidth - 4);
  if ((others & kLastLane) == 0) return false;
  const unsigned digits = ChunkMask(InRange<'0', '9'>(chunk)) & others;
  const unsigned commas = ChunkMask(chunk == (CharChunk{} + ',')) & others;
  std::uint64_t word = 0;
  std::memcpy(&word, &chunk, sizeof word);
  if ((digits | commas) != 0) {
    // No blank between the characters, which could group thousands, and none
    // but digits and that comma.
    if ((others | (others - 1)) != 0xFFU || (others & ~digits & ~(commas & kCommaLane)) != 0) return false;
    // The characters before the comma move up one lane onto it, a blank into the first.
    if (commas != 0) word = ((word & 0xFFFFFFFFU) << 8) | (word & 0xFFFFFF0000000000U) | ' ';
  }
  std::memcpy(aligned->data(), &word, sizeof word);
  return true;
}

// CutSize of a size field's chunk, which starts at `field`, for a field of
// at most 16 characters that the line holds whole. Inline, as every usual
// line's size is cut so.
inline SizeFields ChunkSize(CharChunk chunk, const char* const field, std::int16_t length) {
  const unsigned others = ~ChunkMask(chunk == (CharChunk{} + ' ')) & ((1U << length) - 1);
  if (others == 0) {
    SizeColumn blank;
    blank.fill(' ');
    return {{}, blank};
  }
  const auto first = static_cast<std::size_t>(std::countr_zero(others));
  const auto end = static_cast<std::size_t>(std::bit_width(others));
  SizeFields size{{field + first, end - first}, {}};
  if (static_cast<std::size_t>(length) != kSizeWidth || !AlignedUsualSize(chunk, others, &size.aligned)) {
    size.aligned = AlignedSize(size.field);
  }
  return size;
}

// The date cut from the line, padded or cut to 8 characters; a date written
// longer (12/16/2010, 19-Jul-91) in its shortened form instead.
DateColumn DateField(std::string_view line, std::int16_t start, std::int16_t length);
// DateField of a date field's chunk, for a field of at most 16 characters
// that the line holds whole; `kept` are the lanes of its first 8 at most.
DateColumn ChunkDate(CharChunk chunk, ChunkTest kept, std::string_view line, std::int16_t start, std::int16_t length);

// Where a run's header fields lie, for cutting each from one chunk of the
// line: made once a run, as the layout does not change. With `fits`, a line
// of `least_line` characters or more holds the chunks of all three fields,
// which then need no test of where the line ends; without it, as for a field
// longer than a chunk or before the first column, every line is cut field
// by field.
struct HeaderChunks {
  bool fits = false;
  bool size_of_eight = false;  // the size field is as wide as its column
  std::size_t least_line = 0;
  std::size_t first_from = 0;  // where the first of the fields starts
  std::size_t name_from = 0;
  std::size_t size_from = 0;
  std::size_t date_from = 0;
  unsigned date_field = 0;  // the date field's lanes, a bit each
  ChunkTest name_kept{};
  ChunkTest date_kept{};
};
HeaderChunks FieldChunks(std::int16_t name_start, std::int16_t name_length, std::int16_t size_start,
                         std::int16_t size_length, std::int16_t date_start, std::int16_t date_length);
// The header of a line that holds the chunks of every field, as `chunks`
// tells, when each field is as most lists write it: a name without codes
// from 128 up, a size field of 8 characters that AlignedUsualSize aligns or
// of blanks, and a date with no long form; or of a line that ends before
// every field, as an empty one does, whose fields are blanks. Then
// `header` is the header the fields give one by one, cut in one pass with
// no call; false, with `header` left as it is, for any other line.
bool UsualHeader(std::string_view line, const HeaderChunks& chunks, HeaderBytes* header);
// The 34-character header.
HeaderBytes Header(const NameColumn& name, const SizeColumn& aligned_size, const DateColumn& date);
// The header of a name as NameLanes gives it.
HeaderBytes Header(CharChunk name_lanes, const SizeColumn& aligned_size, const DateColumn& date);
// Lower-cases the `size` characters at `text` when they are mostly capitals
// and capitalises the first character and every one after a blank; others
// are left as they are. Capitals are A to Z and the eight CP437 capitals
// with a small letter (Ç Ä Å É Æ Ö Ü Ñ).
void ApplyTitleCase(char* text, std::size_t size);

inline constexpr std::size_t kListLineWidth = 76;
// The length of a list record: the line padded with blanks, CR and LF.
inline constexpr std::size_t kListRecordLength = kListLineWidth + 2;

}  // namespace kevra
