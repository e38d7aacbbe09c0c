// Which characters count as letters and digits wherever the program looks
// for words: in descriptions, in names and in the text left of a column.
#pragma once

namespace kevra {

// A to Z and a to z.
constexpr bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetterOrDigit(unsigned char c) { return IsLetter(c) || IsDigit(c); }

}  // namespace kevra
