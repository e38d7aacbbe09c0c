// Which characters count as letters and digits wherever the program looks
// for words, which CP437 letters the clean-up keeps, and their case.
#pragma once

#include <array>

#include "host/code_page_437.h"

namespace kevra {

// A to Z, a to z, and the CP437 letters: 128 to 154 (Ç to Ü), 159 to 167
// (ƒ á í ó ú ñ Ñ ª º) and 225 (ß). The signs among the kept codes (¢ £ ¥ ₧ ¿)
// are no letters. Kept as a table, so that a scan over text tests each byte
// with one load.
inline constexpr std::array<bool, 256> kLetters = [] {
  std::array<bool, 256> table{};
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = table[c + ('a' - 'A')] = true;
  for (int c = 128; c <= 154; ++c) table[c] = true;
  for (int c = 159; c <= 167; ++c) table[c] = true;
  table[225] = true;
  return table;
}();
constexpr bool IsLetter(unsigned char c) { return kLetters[c]; }
constexpr bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline constexpr std::array<bool, 256> kLettersAndDigits = [] {
  std::array<bool, 256> table = kLetters;
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  return table;
}();
constexpr bool IsLetterOrDigit(unsigned char c) { return kLettersAndDigits[c]; }

// The CP437 letters a description keeps beyond ASCII: 128 to 168 (Ç ü é ...
// Ñ ª º ¿) and 225 (ß). Every other code from 125 up is line noise: box
// drawing, shading, Greek and mathematical signs.
constexpr bool IsKeptLetter(unsigned char c) { return (c >= 128 && c <= 168) || c == 225; }

// Case: A to Z and a to z, and the eight CP437 pairs Ç ç (128 135), Ä ä
// (142 132), Å å (143 134), É é (144 130), Æ æ (146 145), Ö ö (153 148),
// Ü ü (154 129) and Ñ ñ (165 164); the code page's own table, which the
// host's directory names follow too. No other character has a case.
// As tables, so that a name or a shouting text changes case a byte a load.
inline constexpr std::array<unsigned char, 256> kSmallOf = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = Cp437Small(static_cast<unsigned char>(c));
  return table;
}();
inline constexpr std::array<unsigned char, 256> kCapitalOf = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = Cp437Capital(static_cast<unsigned char>(c));
  return table;
}();
constexpr unsigned char ToSmall(unsigned char c) { return kSmallOf[c]; }
constexpr unsigned char ToCapital(unsigned char c) { return kCapitalOf[c]; }
constexpr bool IsCapital(unsigned char c) { return ToSmall(c) != c; }

}  // namespace kevra
