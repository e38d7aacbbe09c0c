// The CP437 table and the conversions between CP437 and UTF-8.
#include "host/code_page_437.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kevra {

// The Unicode consortium's mapping of code page 437 (CP437.TXT), codes 128 to 255.
constexpr std::array<char32_t, 128> kCp437Upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

namespace {

// The UTF-8 bytes of every code's character, at most three, and how many.
struct Utf8Bytes {
  std::array<char, 3> bytes{};
  std::size_t length = 0;
};
// Three bytes are enough because every character in the code page's table lies below U+10000. Code
// 128 (U+00C7) becomes C3 87, and code 176 (U+2591) becomes E2 96 91.
constexpr std::array<Utf8Bytes, 256> MakeUtf8Table() {
  std::array<Utf8Bytes, 256> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    const char32_t c = code < 128 ? static_cast<char32_t>(code) : kCp437Upper[code - 128];
    Utf8Bytes& entry = table[code];
    if (c < 0x80) {
      entry.bytes[0] = static_cast<char>(c);
      entry.length = 1;
    } else if (c < 0x800) {
      entry.bytes[0] = static_cast<char>(0xC0U | (c >> 6));
      entry.bytes[1] = static_cast<char>(0x80U | (c & 0x3FU));
      entry.length = 2;
    } else {
      entry.bytes[0] = static_cast<char>(0xE0U | (c >> 12));
      entry.bytes[1] = static_cast<char>(0x80U | ((c >> 6) & 0x3FU));
      entry.bytes[2] = static_cast<char>(0x80U | (c & 0x3FU));
      entry.length = 3;
    }
  }
  return table;
}
// Built at compile time and kept for the whole run, so the views Cp437AsUtf8 hands out into it do
// not expire.
constexpr std::array<Utf8Bytes, 256> kUtf8Table = MakeUtf8Table();

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kFirstCombining = 0x0300;
constexpr char32_t kLastCombining = 0x036F;

// The way back from Unicode, sorted by character.
using Backward = std::array<std::pair<char32_t, unsigned char>, 128>;
// Pairs compare by character first, which gives the order that the binary search in CodeOf depends
// on.
Backward MakeBackward() {
  Backward backward{};
  for (std::size_t i = 0; i < backward.size(); ++i) {
    backward[i] = {kCp437Upper[i], static_cast<unsigned char>(128 + i)};
  }
  std::sort(backward.begin(), backward.end());
  return backward;
}

// The code of a character beyond ASCII, or 0 when the code page lacks it.
unsigned char CodeOf(char32_t code) {
  static const Backward backward = MakeBackward();
  // The search key carries code 0, lower than the stored codes of 128 and up, so lower_bound lands
  // on the character's own pair and not past it. For the same reason 0 can stand for a character
  // that is not there.
  const auto at =
      std::lower_bound(backward.begin(), backward.end(), std::make_pair(code, static_cast<unsigned char>(0)));
  return at != backward.end() && at->first == code ? at->second : 0;
}

// A letter and a combining accent that the code page has as one letter.
struct Composition {
  char letter;
  char32_t accent;
  unsigned char code;
};
constexpr Composition kCompositions[] = {
    {'A', 0x0308, 142}, {'A', 0x030A, 143}, {'C', 0x0327, 128}, {'E', 0x0301, 144}, {'N', 0x0303, 165},
    {'O', 0x0308, 153}, {'U', 0x0308, 154}, {'a', 0x0300, 133}, {'a', 0x0301, 160}, {'a', 0x0302, 131},
    {'a', 0x0308, 132}, {'a', 0x030A, 134}, {'c', 0x0327, 135}, {'e', 0x0300, 138}, {'e', 0x0301, 130},
    {'e', 0x0302, 136}, {'e', 0x0308, 137}, {'i', 0x0300, 141}, {'i', 0x0301, 161}, {'i', 0x0302, 140},
    {'i', 0x0308, 139}, {'n', 0x0303, 164}, {'o', 0x0300, 149}, {'o', 0x0301, 162}, {'o', 0x0302, 147},
    {'o', 0x0308, 148}, {'u', 0x0300, 151}, {'u', 0x0301, 163}, {'u', 0x0302, 150}, {'u', 0x0308, 129},
    {'y', 0x0308, 152},
};

// Joins a letter and an accent that arrive as two characters: 'e' with U+0301 gives 130. A pair
// outside the table gives 0, which no entry uses as its code.
unsigned char Composed(char letter, char32_t accent) {
  for (const Composition& c : kCompositions) {
    if (c.letter == letter && c.accent == accent) return c.code;
  }
  return 0;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsContinuation(unsigned char c) { return (c & 0xC0U) == 0x80U; }

}  // namespace

// `at` must lie inside `text`, as the lead byte is read unchecked. The lead sets the length and
// the first bits of the code; each later byte adds six bits.
Utf8Step ReadUtf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {Utf8Step::Kind::kValid, lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  // The second byte's range, narrower after some leads so that no overlong
  // form, surrogate or code above U+10FFFF is read as valid.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0FU;
    // E0 80 80 would spell U+0000 in three bytes, so E0 needs a second byte from A0 up; ED
    // followed by A0 or more would give a surrogate, from U+D800 on.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07U;
    // With F0, a second byte below 90 would give a code that fits in three bytes; with F4, one
    // above 8F would pass U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Reached by continuation bytes, by C0 and C1, which could begin only overlong forms, and by
    // F5 and up. The default step is invalid with length 1.
    return {};
  }
  for (std::size_t k = 1; k < length; ++k) {
    // Tested byte by byte, so a sequence is cut only if the bytes present were valid: E2 96 at the
    // end is cut with length 2, while E2 28 is invalid.
    if (at + k >= text.size()) return {Utf8Step::Kind::kCut, 0, text.size() - at};
    const auto next = static_cast<unsigned char>(text[at + k]);
    if (k == 1 ? (next < low || next > high) : !IsContinuation(next)) return {};
    // For E2 96 91 the code goes from 2 to 0x96 to 0x2591.
    code = (code << 6) | (next & 0x3FU);
  }
  return {Utf8Step::Kind::kValid, code, length};
}

std::size_t AppendUtf8AsCp437(std::string_view text, std::string& out) {
  std::size_t dropped = 0;
  // Whether the last character appended is a letter an accent may join.
  bool after_letter = false;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Step step = ReadUtf8(text, at);
    if (step.kind != Utf8Step::Kind::kValid) {
      // Advances by one byte only, so the bytes after a bad lead are read afresh and may begin a
      // valid character. A cut sequence is kept whole in this way, one byte per round.
      out.push_back(text[at++]);
      after_letter = false;
      continue;
    }
    at += step.length;
    const char32_t code = step.code;
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
      after_letter = IsAsciiLetter(static_cast<char>(code));
      continue;
    }
    // Leaves `after_letter` as it was, so an accent after the mark still joins the letter before
    // it, which is still the last character of `out`.
    if (code == kByteOrderMark) continue;
    if (code >= kFirstCombining && code <= kLastCombining) {
      // `out.back()` is read only when this call has just appended a letter, so an empty `out` is
      // never touched and an accent at the start of `text` cannot change what `out` held before.
      const unsigned char accented = after_letter ? Composed(out.back(), code) : 0;
      if (accented != 0) {
        out.back() = static_cast<char>(accented);
      } else {
        ++dropped;
      }
      // A letter takes one accent at most: after 'e' and U+0301 have become 130, a further accent
      // is dropped and counted.
      after_letter = false;
      continue;
    }
    after_letter = false;
    if (const unsigned char cp437 = CodeOf(code); cp437 != 0) {
      out.push_back(static_cast<char>(cp437));
    } else {
      ++dropped;
    }
  }
  return dropped;
}

bool IsValidUtf8(std::string_view text, bool* beyond_ascii) {
  bool beyond = false;
  for (std::size_t at = 0; at < text.size();) {
    // ASCII, as most of a line is, goes eight bytes at a time.
    constexpr std::uint64_t kTopBits = 0x8080808080808080U;
    std::uint64_t word = 0;
    if (text.size() - at >= sizeof word) {
      // Copied rather than read through a cast pointer, since `at` may have any alignment. The
      // last bytes, fewer than eight, go through ReadUtf8.
      std::memcpy(&word, text.data() + at, sizeof word);
      // The mask is the same in each byte, so the machine's byte order does not matter. `at`
      // stands at the start of a character here, so eight clear top bits mean eight whole ASCII
      // characters. A word with a top bit set is read one character at a time, and the test is
      // tried again after each.
      if ((word & kTopBits) == 0) {
        at += sizeof word;
        continue;
      }
    }
    const Utf8Step step = ReadUtf8(text, at);
    // A cut sequence fails like an invalid one, and `beyond_ascii` is then left unwritten. Empty
    // text is valid and sets it to false.
    if (step.kind != Utf8Step::Kind::kValid) return false;
    beyond = beyond || step.length > 1;
    at += step.length;
  }
  if (beyond_ascii != nullptr) *beyond_ascii = beyond;
  return true;
}

// The branches follow how many bits one, two and three bytes can carry: 7, 11 and 16. The code is
// not checked, so the caller must pass a Unicode character: U+1F600 becomes F0 9F 98 80.
void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0U | (code >> 6)));
    out.push_back(static_cast<char>(0x80U | (code & 0x3FU)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0U | (code >> 12)));
    out.push_back(static_cast<char>(0x80U | ((code >> 6) & 0x3FU)));
    out.push_back(static_cast<char>(0x80U | (code & 0x3FU)));
  } else {
    out.push_back(static_cast<char>(0xF0U | (code >> 18)));
    out.push_back(static_cast<char>(0x80U | ((code >> 12) & 0x3FU)));
    out.push_back(static_cast<char>(0x80U | ((code >> 6) & 0x3FU)));
    out.push_back(static_cast<char>(0x80U | (code & 0x3FU)));
  }
}

std::string_view Cp437AsUtf8(unsigned char code) {
  const Utf8Bytes& entry = kUtf8Table[code];
  // The stored length sets the view's end, so code 0 gives a view of one zero byte, not an empty
  // one.
  return {entry.bytes.data(), entry.length};
}

void AppendCp437AsUtf8(std::string_view text, std::string& out) {
  // `text` must not point into `out`, since appending may move that string's storage while it is
  // still being read.
  for (const char c : text) out.append(Cp437AsUtf8(static_cast<unsigned char>(c)));
}

}  // namespace kevra
