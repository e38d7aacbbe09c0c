// Tests of the description clean-up against its rules applied one character
// at a time, on texts that put each rule at every place of the chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert/letters.h"
#include "host/text_limit.h"
#include "support/cleaned_text.h"

namespace kevra {
namespace {

using testing::Cleaned;

// The word (a run of characters other than blanks) of `text` holding `at`.
std::string_view WordAt(std::string_view text, std::size_t at) {
  std::size_t begin = at;
  std::size_t end = at;
  while (begin > 0 && text[begin - 1] != ' ') --begin;
  while (end < text.size() && text[end] != ' ') ++end;
  return text.substr(begin, end - begin);
}

bool InAddress(std::string_view text, std::size_t at) {
  if (text[at] == ' ') return false;
  std::string word(WordAt(text, at));
  for (char& c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return word.find("://") != std::string::npos || word.find("www.") != std::string::npos;
}

bool InKeptWord(std::string_view text, std::size_t at) {
  std::string_view word = WordAt(text, at);
  if (!word.empty() && std::string_view(".,;:!?)").find(word.back()) != std::string_view::npos) {
    word.remove_suffix(1);
  }
  if (!word.empty() && word.find_first_not_of("IVX") == std::string_view::npos) return true;
  return word.size() == 3 && word.find_first_not_of("wW") == std::string_view::npos;
}

// The clean-up's rules, one character at a time: what the fast pass must give.
std::string RulesOneByOne(std::string_view text, std::size_t enough) {
  constexpr std::string_view kDropSet = "-><=_.*+|\\/&^%$#@!~:;}]";
  constexpr std::string_view kStripSet = " -><=_.*+|\\/&^%$#@!~:;}][\"";
  std::size_t most = std::min(enough, kMaxTextLength);
  std::size_t stripped = 0;
  // The last two characters appended or dropped.
  unsigned char last = ' ';
  unsigned char before_last = '.';
  std::string result;
  for (std::size_t at = 0; at < text.size() && result.size() < most; ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    bool appended = false;
    if (((c == last && c != ' ') || c == '}' || c == '~') && InAddress(text, at)) {
      before_last = last;
      last = c;
      appended = true;
    } else if (c < 28 || (c >= 125 && !IsKeptLetter(c))) {
      appended = false;
    } else if (c == last) {
      if (c != ' ') {
        const bool kept =
            c == '+' ? IsLetterOrDigit(before_last) : IsLetter(c) && c == before_last && InKeptWord(text, at);
        const bool dropped =
            (kDropSet.find(static_cast<char>(c)) != std::string_view::npos || (c == before_last && !IsDigit(c))) &&
            !kept;
        before_last = last;
        appended = !dropped;
      }
    } else {
      before_last = last;
      last = c;
      appended = true;
    }
    if (!appended) continue;
    if (result.empty() && kStripSet.find(static_cast<char>(c)) != std::string_view::npos) {
      most = std::min(most, kMaxTextLength - ++stripped);
    } else {
      result.push_back(static_cast<char>(c));
    }
  }
  result.resize(std::min(result.size(), most));
  return result;
}

TEST(CleanUpRulesTest, TheOneByOneRulesReadAsTheyShould) {
  EXPECT_EQ(RulesOneByOne("--> Fast  and small!!! C++ and III. Hmmm... ", 100), "Fast and small! C++ and III. Hmm. ");
  EXPECT_EQ(RulesOneByOne("see http://x.org//a!! or www.y.com/~z ", 100), "see http://x.org//a!! or www.y.com/~z ");
  EXPECT_EQ(Cleaned("--> Fast  and small!!! C++ and III. Hmmm... "), "Fast and small! C++ and III. Hmm. ");
}

// Each piece of line noise, repeat and address placed at every offset of
// the first three chunks, among ordinary words.
TEST(CleanUpRulesTest, EachRuleAtEveryPlaceOfTheChunks) {
  const std::vector<std::string> pieces = {
      "***", "==", "--", "...", "!!!", "  ", "   ", "((( ", "'' ", ",,,", "??", "++", "C++", "x+++", "9++", "III",
      "VIII.", "WWW", "www", "aaa", "zzz!", "1111", "___", "||", "\\\\", "]]", "^^^", "<<>>", "\x80\x80\x80",
      "\xa8\xa8\xa8", "\x9b\x9b", "ab\x01\x01c", "}}", "~~", "\r\n ", "http://a//b", "x//http://y", "www.b.c//d!!",
      "WwW.x--", "ftp://z.y/~~q", "a:://b", "w.w.w..", "wwww.x**", "ends.www.", "::", ":/:/", "www..", "-- http://q",
      // Codes 0 to 27 between repeats, behind blanks and inside words.
      "a\r\n b", "ab  \r\n c", "x \r\n y", "x\r\nx", "aa\r\n a", "ll\r\nl", "+\r\n +", "C+\r\n+", "III\r\n I",
      "w\r\nww.x", std::string("\0 \0", 3), std::string("a\0a", 3), std::string("  \0\r\n  ", 7), "--\r\n -",
      "http://a\r\n //b", "\r\n\r\n \r\n x", " \x01 ", "!!\r\n !", "\r\n\x80\x80"};
  const std::string filler = "Fine words go here and there for all ";
  for (const std::string& piece : pieces) {
    for (std::size_t offset = 0; offset < 3 * 16; ++offset) {
      std::string text = filler.substr(0, std::min(offset, filler.size()));
      while (text.size() < offset) text += "ab ";
      text.resize(offset);
      text += piece;
      text += " and then more words, enough to fill a few chunks behind it ";
      SCOPED_TRACE(text);
      ASSERT_EQ(Cleaned(text), RulesOneByOne(text, std::string::npos));
      // Cut short at every length around the piece.
      for (std::size_t enough = offset; enough < offset + piece.size() + 3; ++enough) {
        ASSERT_EQ(Cleaned(text, enough), RulesOneByOne(text, enough)) << enough;
      }
    }
  }
}

// Pieces as records read whole give them: each padded with blanks to the
// record's end, then CR LF and the joining blank. Each piece of line noise
// goes at every place of the chunks, and the padding, the CR LF and the
// joining blank fall at every lane.
TEST(CleanUpRulesTest, RecordPiecesAtEveryPlaceOfTheChunks) {
  const std::vector<std::string> pieces = {"***",          "ab",    "x",         "all",
                                           "C++",          "III.",  "www",       "aaa",
                                           "1111",         "!!!",   "http://a/", "~~",
                                           "\x80\x80\x80", "}}",    "a \x01",    "b\x01b",
                                           "  ",           "www.x", "--",        std::string("\0", 1)};
  for (const std::string& piece : pieces) {
    for (std::size_t offset = 0; offset < 2 * 16; ++offset) {
      for (std::size_t padding = 0; padding < 20; ++padding) {
        std::string text;
        const auto add_piece = [&](const std::string& words, std::size_t blanks) {
          text += words;
          text.append(blanks, ' ');
          text += "\r\n ";
        };
        add_piece(std::string("Fine words go here and there").substr(0, offset % 29), padding);
        add_piece(piece, padding + offset % 3);
        add_piece("and then" + piece + " more words", padding / 2);
        add_piece("enough to fill", padding);
        SCOPED_TRACE(text);
        ASSERT_EQ(Cleaned(text), RulesOneByOne(text, std::string::npos));
        // Cut short at every length around the piece.
        const std::size_t around = std::min(offset, text.size());
        for (std::size_t enough = around; enough < around + piece.size() + 4; ++enough) {
          ASSERT_EQ(Cleaned(text, enough), RulesOneByOne(text, enough)) << enough;
        }
      }
    }
  }
}

// Texts drawn from a small alphabet of the characters the rules look at,
// the same draw on every run.
TEST(CleanUpRulesTest, DrawnTextsFollowTheRules) {
  const std::string alphabet =
      std::string("  aAbwW.:/-=*+!IVXC09'(,}~_|") + '\r' + '\n' + '\x01' + '\0' + "\x80\xa8\xe1\xb0";
  std::mt19937 draw(1994);
  for (int round = 0; round < 4000; ++round) {
    const std::size_t size = draw() % 200;
    std::string text;
    while (text.size() < size) {
      // Runs as well as single characters.
      const std::size_t run = draw() % 4 == 0 ? 1 + draw() % 5 : 1;
      text.append(run, alphabet[draw() % alphabet.size()]);
    }
    text += ' ';
    const std::size_t enough = draw() % 3 == 0 ? 1 + draw() % 100 : std::string::npos;
    ASSERT_EQ(Cleaned(text, enough), RulesOneByOne(text, enough)) << text;
  }
}

// Drawn pieces joined as records read whole join them, padded to a drawn
// width and each ended by CR LF and the joining blank.
TEST(CleanUpRulesTest, DrawnRecordPiecesFollowTheRules) {
  const std::string alphabet =
      std::string("   aAbwW.:/-=*+!IVXC09'(,}~_|") + '\r' + '\n' + '\x01' + '\0' + "\x80\xa8\xe1";
  std::mt19937 draw(2026);
  for (int round = 0; round < 4000; ++round) {
    const std::size_t width = 1 + draw() % 40;
    const std::size_t pieces = 1 + draw() % 8;
    std::string text;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      const std::size_t size = draw() % (width + 1);
      std::string words;
      while (words.size() < size) {
        const std::size_t run = draw() % 4 == 0 ? 1 + draw() % 5 : 1;
        words.append(run, alphabet[draw() % alphabet.size()]);
      }
      words.resize(std::min(words.size(), width));
      text += words;
      text.append(width - words.size(), ' ');
      text += "\r\n ";
    }
    const std::size_t enough = draw() % 3 == 0 ? 1 + draw() % 100 : std::string::npos;
    ASSERT_EQ(Cleaned(text, enough), RulesOneByOne(text, enough)) << text;
  }
}

}  // namespace
}  // namespace kevra
