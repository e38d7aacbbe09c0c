// Tests of the CP437 table, the conversion of UTF-8 text to CP437 and back,
// and the probe that tells a UTF-8 list from a CP437 one.
#include "convert/character_set.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/letters.h"

namespace kevra {
namespace {

struct Converted {
  std::string text;
  std::size_t dropped = 0;
};

Converted FromUtf8(std::string_view utf8) {
  Converted converted;
  converted.dropped = AppendUtf8AsCp437(utf8, converted.text);
  return converted;
}

TEST(Cp437Table, EveryCodeFromTheTopHalfRoundTripsThroughUtf8) {
  for (int code = 128; code <= 255; ++code) {
    std::string utf8;
    AppendCp437AsUtf8(std::string(1, static_cast<char>(code)), utf8);
    bool beyond_ascii = false;
    ASSERT_TRUE(IsValidUtf8(utf8, &beyond_ascii)) << code;
    EXPECT_TRUE(beyond_ascii) << code;
    const Converted back = FromUtf8(utf8);
    EXPECT_EQ(back.text, std::string(1, static_cast<char>(code))) << code;
    EXPECT_EQ(back.dropped, 0U) << code;
  }
}

TEST(Cp437Table, HoldsThePublishedCharactersAtTheirCodes) {
  struct Case {
    unsigned char code;
    char32_t unicode;
  };
  // The ends of the table and of its parts, where an off-by-one shows.
  for (const Case& c : {Case{128, 0x00C7}, Case{155, 0x00A2}, Case{158, 0x20A7}, Case{159, 0x0192}, Case{168, 0x00BF},
                        Case{169, 0x2310}, Case{176, 0x2591}, Case{196, 0x2500}, Case{219, 0x2588}, Case{223, 0x2580},
                        Case{224, 0x03B1}, Case{225, 0x00DF}, Case{230, 0x00B5}, Case{250, 0x00B7}, Case{254, 0x25A0},
                        Case{255, 0x00A0}}) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << int{c.code};
  }
  for (int code = 0; code < 128; ++code) EXPECT_EQ(Cp437ToUnicode(static_cast<unsigned char>(code)), char32_t(code));
}

TEST(Utf8ToCp437, ConvertsCharactersAccentsAndKeepsWhatIsNotUtf8) {
  struct Case {
    std::string_view utf8;
    std::string_view cp437;
    std::size_t dropped;
  };
  const Case cases[] = {
      {"plain ASCII\x01\x7F", "plain ASCII\x01\x7F", 0},
      {"Caf\xC3\xA9 f\xC3\xBCr \xC3\x9C"
       "BER",
       "Caf\x82 f\x81r \x9A"
       "BER",
       0},
      {"\xC3\x9F \xE2\x82\xA7 \xC6\x92", "\xE1 \x9E \x9F", 0},
      // Box drawing has its CP437 code, which the clean-up discards later.
      {"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", "\xC9\xCD\xBB", 0},
      // A byte-order mark is dropped and not counted, wherever it stands.
      {"\xEF\xBB\xBF"
       "A\xEF\xBB\xBF"
       "B",
       "AB", 0},
      // Characters the code page lacks: the euro sign, Cyrillic, an emoji.
      {"5 \xE2\x82\xAC", "5 ", 1},
      {"\xD0\x9F\xD1\x80\xD0\xB8", "", 3},
      {"a\xF0\x9F\x98\x80"
       "b",
       "ab", 1},
      // A letter and a combining accent the code page has as one letter.
      {"Cafe\xCC\x81 CAFE\xCC\x81", "Caf\x82 CAF\x90", 0},
      {"n\xCC\x83 N\xCC\x83 a\xCC\x8A y\xCC\x88 c\xCC\xA7", "\xA4 \xA5 \x86 \x98 \x87", 0},
      // An accent the code page lacks on its letter, on a non-letter, at the
      // start, or a second one: dropped and counted.
      {"a\xCC\x84", "a", 1},
      {"1\xCC\x81", "1", 1},
      {"\xCC\x81"
       "a",
       "a", 1},
      {"a\xCC\x88\xCC\x81", "\x84", 1},
      {"\xC3\xA9\xCC\x81", "\x82", 1},
      // Bytes that are not UTF-8 stay as they are, one at a time.
      {"\x82\x81", "\x82\x81", 0},
      {"\xC0\x80", "\xC0\x80", 0},                  // an overlong zero
      {"\xED\xA0\x80", "\xED\xA0\x80", 0},          // a surrogate
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"x\xC3", "x\xC3", 0},                        // a sequence the text cuts
      {"\xE2\x82"
       "A",
       "\xE2\x82"
       "A",
       0},
      {"\xC3\xA9\xFF\xC3\xA9", "\x82\xFF\x82", 0},
      {std::string_view("\0\xC3\xA9\0", 4), std::string_view("\0\x82\0", 3), 0},
  };
  for (const Case& c : cases) {
    const Converted converted = FromUtf8(c.utf8);
    EXPECT_EQ(converted.text, c.cp437) << c.utf8;
    EXPECT_EQ(converted.dropped, c.dropped) << c.utf8;
  }
}

TEST(Utf8ToCp437, AppendsBehindWhatTheOutputHolds) {
  std::string out = "x";
  EXPECT_EQ(AppendUtf8AsCp437("\xCC\x81", out), 1U);  // an accent does not join a letter it was not given
  EXPECT_EQ(out, "x");
}

// The blocks of the look for high bytes overlap at the end: a byte from 128 up
// is found at every place of every length.
TEST(Utf8ToCp437, AByteFrom128UpIsFoundAnywhere) {
  for (std::size_t size = 0; size <= 40; ++size) {
    const std::string ascii(size, 'a');
    EXPECT_FALSE(HoldsCodeFrom128(ascii)) << size;
    EXPECT_FALSE(IsUtf8BeyondAscii(ascii)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      std::string text = ascii;
      text[at] = '\x80';
      EXPECT_TRUE(HoldsCodeFrom128(text)) << size << " " << at;
      if (at + 1 < size) {
        text[at] = '\xC3';
        text[at + 1] = '\xA9';
        EXPECT_TRUE(IsUtf8BeyondAscii(text)) << size << " " << at;
      }
    }
  }
}

TEST(CharacterSetProbe, TellsUtf8FromCp437) {
  struct Case {
    std::string_view head;
    bool text_goes_on;
    CharacterSet expected;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF", false, CharacterSet::kUtf8},
      {"\xEF\xBB\xBF"
       "plain",
       true, CharacterSet::kUtf8},
      {"\xEF\xBB\xBF\x82\xFF", false, CharacterSet::kUtf8},  // the mark decides alone
      {"", false, CharacterSet::kCp437},
      {"only ASCII", false, CharacterSet::kCp437},
      {"Caf\xC3\xA9", false, CharacterSet::kUtf8},
      {std::string_view("\0Caf\xC3\xA9\0", 7), false, CharacterSet::kUtf8},
      {"Caf\xC3\xA9 \x82", false, CharacterSet::kCp437},
      // A sequence cut at the end of the head, allowed only when more follows.
      {"Caf\xC3\xA9 \xE2\x82", true, CharacterSet::kUtf8},
      {"Caf\xC3\xA9 \xE2\x82", false, CharacterSet::kCp437},
      {"Caf\xC3\xA9 \xE2\x82\xE2", true, CharacterSet::kCp437},  // two cuts
      {"Caf\xC3\xA9 \xE2\x28", true, CharacterSet::kCp437},      // not a cut: a wrong byte
      // A cut sequence is no character beyond ASCII.
      {"ASCII \xC3", true, CharacterSet::kCp437},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProbeCharacterSet(c.head, c.text_goes_on), c.expected) << c.head << " " << c.text_goes_on;
    // ASCII before the bytes that decide, up to several chunks of it, and
    // after them, changes no verdict but that of the mark, which must come first.
    if (c.head.starts_with("\xEF\xBB\xBF")) continue;
    for (std::size_t before = 1; before <= 50; ++before) {
      const std::string ascii_first = std::string(before, 'a') + std::string(c.head);
      EXPECT_EQ(ProbeCharacterSet(ascii_first, c.text_goes_on), c.expected) << before << " " << c.head;
      const std::string ascii_around = ascii_first + std::string(before, 'z');
      if (c.text_goes_on) continue;  // behind a cut sequence it is no longer cut
      EXPECT_EQ(ProbeCharacterSet(ascii_around, false), c.expected) << before << " " << c.head;
    }
  }
}

// CP437 letters are single bytes from 128 up, which UTF-8 never has alone:
// text a CP437 list writes is not taken for UTF-8.
TEST(CharacterSetProbe, NeverTakesCp437TextForUtf8) {
  const std::string_view lists[] = {
      "CAFE.ZIP  1,234 03-15-94 Caf\x82 f\x81r S\x84ngerinnen, Gr\x94\xE1"
      "e aus M\x81nchen\r\n",
      "BOX.ZIP   1,234 03-15-94 \xC9\xCD\xCD\xBB \xBA Fancy \xBA \xC8\xCD\xCD\xBC \xB0\xB1\xB2\xDB\r\n",
      "SPAN.ZIP  1,234 03-15-94 \xA8"
      "Ma\xA4"
      "ana? \xAD"
      "S\xA1!\r\n",
      "SWED.ZIP  1,234 03-15-94 \x8F"
      "sa \x86\x84\x94 \x8E\x99\r\n",
  };
  for (const std::string_view list : lists) {
    EXPECT_EQ(ProbeCharacterSet(list, false), CharacterSet::kCp437) << list;
  }
  // Every pair of a CP437 letter and any other CP437 letter.
  for (int first = 128; first <= 255; ++first) {
    if (!IsKeptLetter(static_cast<unsigned char>(first))) continue;
    for (int second = 128; second <= 255; ++second) {
      if (!IsKeptLetter(static_cast<unsigned char>(second))) continue;
      const std::string word = {'x', static_cast<char>(first), static_cast<char>(second), 'y'};
      EXPECT_EQ(ProbeCharacterSet(word, false), CharacterSet::kCp437) << first << " " << second;
    }
  }
}

TEST(Cp437Letters, HaveTheirCaseInEightPairs) {
  struct Pair {
    unsigned char capital;
    unsigned char small;
  };
  const Pair pairs[] = {{128, 135}, {142, 132}, {143, 134}, {144, 130}, {146, 145}, {153, 148}, {154, 129}, {165, 164}};
  int capitals = 0;
  int smalls = 0;
  for (int code = 0; code <= 255; ++code) {
    const auto c = static_cast<unsigned char>(code);
    capitals += IsCapital(c) ? 1 : 0;
    smalls += (ToCapital(c) != c) ? 1 : 0;
    // A capital stays one when capitalised, a small letter when made small.
    if (IsCapital(c)) {
      EXPECT_EQ(ToCapital(c), c) << code;
    }
    if (ToCapital(c) != c) {
      EXPECT_EQ(ToSmall(c), c) << code;
    }
  }
  EXPECT_EQ(capitals, 26 + 8);
  EXPECT_EQ(smalls, 26 + 8);
  for (const Pair& p : pairs) {
    EXPECT_EQ(ToSmall(p.capital), p.small);
    EXPECT_EQ(ToCapital(p.small), p.capital);
    EXPECT_EQ(ToCapital(p.capital), p.capital);
    EXPECT_TRUE(IsKeptLetter(p.capital) && IsKeptLetter(p.small));
  }
  EXPECT_EQ(ToSmall('Q'), 'q');
  EXPECT_EQ(ToCapital(225), 225);  // ß has no capital in the code page
}

}  // namespace
}  // namespace kevra
