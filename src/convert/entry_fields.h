// Formatting of an entry's header fields and the title case of its description.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kevra {

// The name cut from the line, padded or cut to 13 characters, upper case.
std::string NameField(std::string_view line, std::int16_t start, std::int16_t length);
// The size cut from the line and trimmed.
std::string SizeField(std::string_view line, std::int16_t start, std::int16_t length);
// The date cut from the line, padded or cut to 8 characters.
std::string DateField(std::string_view line, std::int16_t start, std::int16_t length);
// Every comma removed, a byte count of more than 8 digits shown in K, M, G or
// T, then right-aligned in 8 columns keeping the last 8 characters.
std::string AlignedSize(std::string_view size_field);
// The 34-character header.
std::string Header(std::string_view name, std::string_view aligned_size, std::string_view date);
// Lower-cases a description that is mostly capitals and capitalises the
// first character and every one after a blank; others are left as they are.
void ApplyTitleCase(std::string& description);

inline constexpr std::size_t kListLineWidth = 76;
// The length of a list record: the line, CR and LF.
inline constexpr std::size_t kListRecordLength = kListLineWidth + 2;
using ListRecordBytes = std::array<char, kListRecordLength>;
// A list record: the line padded with blanks or cut to 76 characters, CR, LF.
ListRecordBytes ListRecord(std::string_view line);

}  // namespace kevra
