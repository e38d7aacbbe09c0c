// Which of the 256 codes are letters and digits, and the case pairs, as the
// words of a description, a name and a date are read with them.
#include "convert/letters.h"

#include <gtest/gtest.h>

#include <set>

namespace kevra::testing {
namespace {

TEST(Letters, EveryCodeIsALetterADigitOrNeither) {
  std::set<int> letters;
  for (int c = 'A'; c <= 'Z'; ++c) letters.insert({c, c + 32});
  for (int c = 0x80; c <= 0x9A; ++c) letters.insert(c);  // Ç to Ü
  for (int c = 0x9F; c <= 0xA7; ++c) letters.insert(c);  // ƒ á í ó ú ñ Ñ ª º
  letters.insert(0xE1);                                  // ß
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<unsigned char>(c);
    const bool digit = c >= '0' && c <= '9';
    EXPECT_EQ(IsLetter(code), letters.count(c) == 1) << c;
    EXPECT_EQ(IsDigit(code), digit) << c;
    EXPECT_EQ(IsLetterOrDigit(code), letters.count(c) == 1 || digit) << c;
  }
}

TEST(Letters, CaseChangesOnlyTheCodePagesPairs) {
  std::set<std::pair<int, int>> pairs = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
                                         {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};
  for (int c = 'A'; c <= 'Z'; ++c) pairs.insert({c, c + 32});
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<unsigned char>(c);
    int small = c;
    int capital = c;
    for (const auto& [big, little] : pairs) {
      if (c == big) small = little;
      if (c == little) capital = big;
    }
    EXPECT_EQ(ToSmall(code), small) << c;
    EXPECT_EQ(ToCapital(code), capital) << c;
    EXPECT_EQ(IsCapital(code), small != c) << c;
  }
}

}  // namespace
}  // namespace kevra::testing
