// Code page 437, the character set of the listing: its one table to Unicode,
// its case pairs, and text converted between it and UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kevra {

// The Unicode character of each code from 128 to 255 (index code - 128), as
// the Unicode consortium's mapping of the code page publishes it; codes 0 to
// 127 are ASCII.
extern const std::array<char32_t, 128> kCp437Upper;

// The Unicode character of a CP437 code.
inline char32_t Cp437ToUnicode(unsigned char code) { return code < 128 ? code : kCp437Upper[code - 128U]; }

// The code page's small letter of a capital and capital of a small letter:
// A to Z and a to z, and eight pairs beyond ASCII (Ç ç, Ä ä, Å å, É é, Æ æ,
// Ö ö, Ü ü, Ñ ñ). Every other code is its own.
constexpr unsigned char Cp437Small(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  switch (c) {
    case 128: return 135;  // Ç ç
    case 142: return 132;  // Ä ä
    case 143: return 134;  // Å å
    case 144: return 130;  // É é
    case 146: return 145;  // Æ æ
    case 153: return 148;  // Ö ö
    case 154: return 129;  // Ü ü
    case 165: return 164;  // Ñ ñ
    default: return c;
  }
}
constexpr unsigned char Cp437Capital(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {
    case 135: return 128;
    case 132: return 142;
    case 134: return 143;
    case 130: return 144;
    case 145: return 146;
    case 148: return 153;
    case 129: return 154;
    case 164: return 165;
    default: return c;
  }
}

// Appends `text`, read as UTF-8, converted to CP437: a character the code
// page has becomes its code; one it lacks is dropped; the byte-order mark
// U+FEFF is dropped; a letter A to Z or a to z followed by a combining accent
// (U+0300 to U+036F) becomes the accented letter when the code page has it,
// and any other combining accent is dropped; a byte that does not begin a
// valid sequence (a sequence cut at the end of `text` included) is kept as it
// is. Returns how many characters were dropped: combining accents dropped
// count, byte-order marks do not.
std::size_t AppendUtf8AsCp437(std::string_view text, std::string& out);

// Whether `text` is valid UTF-8 as a whole; `beyond_ascii` (when given) is
// set to whether it holds a character beyond ASCII.
bool IsValidUtf8(std::string_view text, bool* beyond_ascii = nullptr);
// Whether `text` holds a byte from 128 up: none of ASCII alone.
bool HoldsCodeFrom128(std::string_view text);

// Appends `text`, read as CP437, as UTF-8.
void AppendCp437AsUtf8(std::string_view text, std::string& out);
// The UTF-8 bytes of a CP437 code's character.
std::string_view Cp437AsUtf8(unsigned char code);

// One step of reading UTF-8 at a position.
struct Utf8Step {
  enum class Kind {
    kValid,    // `code` read from `length` bytes
    kCut,      // the text ends inside a sequence that was valid so far
    kInvalid,  // the byte there begins no valid sequence
  };
  Kind kind = Kind::kInvalid;
  char32_t code = 0;
  std::size_t length = 1;
};
Utf8Step ReadUtf8(std::string_view text, std::size_t at);

}  // namespace kevra
