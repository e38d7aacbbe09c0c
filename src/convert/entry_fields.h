// Formatting of an entry's header fields and the title case of its description.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// The name cut from the line, padded or cut to 13 characters, upper case
// (A to Z and the eight CP437 capitals with small letters).
NameColumn NameField(std::string_view line, std::int16_t start, std::int16_t length);
// The size cut from the line and trimmed, as a part of the line.
std::string_view SizeField(std::string_view line, std::int16_t start, std::int16_t length);
// The date cut from the line, padded or cut to 8 characters; a date written
// longer (12/16/2010, 19-Jul-91) in its shortened form instead.
DateColumn DateField(std::string_view line, std::int16_t start, std::int16_t length);
// Every comma removed, a size grouped in thousands by ".", " " or "'" made its
// digits, a byte count of more than 8 digits shown in K, M, G or T, then
// right-aligned in 8 columns keeping the last 8 characters.
SizeColumn AlignedSize(std::string_view size_field);
// The 34-character header.
HeaderBytes Header(const NameColumn& name, const SizeColumn& aligned_size, const DateColumn& date);
// Lower-cases the `size` characters at `text` when they are mostly capitals
// and capitalises the first character and every one after a blank; others
// are left as they are. Capitals are A to Z and the eight CP437 capitals
// with a small letter (Ç Ä Å É Æ Ö Ü Ñ).
void ApplyTitleCase(char* text, std::size_t size);

inline constexpr std::size_t kListLineWidth = 76;
// The length of a list record: the line padded with blanks, CR and LF.
inline constexpr std::size_t kListRecordLength = kListLineWidth + 2;

}  // namespace kevra
