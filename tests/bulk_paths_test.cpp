// The bulk paths of the line reader, the record reader, the clean-up pass, the
// wrap, the title case and the piece joining give exactly what the
// character-by-character rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "convert/entry_fields.h"
#include "convert/list_records.h"
#include "convert/text.h"
#include "convert/wrap_description.h"
#include "host/env.h"
#include "host/input_file.h"
#include "host/run_error.h"
#include "host/text_limit.h"
#include "support/cleaned_text.h"
#include "support/expected_output.h"
#include "support/temp_dir.h"

namespace kevra {
namespace {

using testing::Cleaned;
using testing::Record;

constexpr std::size_t kReadBuffer = 64 * 1024;  // the reader's buffer, where runs are cut

// The line rules one byte at a time: CR ends a line and takes a LF behind it
// along, any other LF ends a line too, NUL is dropped, Ctrl-Z ends the input.
// `too_long` is set, and reading stops, at the first line over the text limit.
std::vector<std::string> ReferenceLines(const std::string& bytes, bool* too_long) {
  std::vector<std::string> lines;
  *too_long = false;
  std::size_t at = 0;
  const auto at_end = [&](std::size_t i) { return i >= bytes.size() || bytes[i] == '\x1a'; };
  while (!at_end(at)) {
    std::string line;
    while (!at_end(at)) {
      const char c = bytes[at++];
      if (c == '\0') continue;
      if (c == '\r') {
        if (at < bytes.size() && bytes[at] == '\n') ++at;
        break;
      }
      if (c == '\n') break;
      line.push_back(c);
    }
    if (line.size() > kMaxTextLength) {
      *too_long = true;
      return lines;
    }
    lines.push_back(line);
  }
  return lines;
}

// Every line through InputFile the way the entry loop asks: end test, read.
std::vector<std::string> ReadLines(const std::string& bytes, bool* too_long) {
  testing::TempDir dir;
  dir.Write("LIST.BBS", bytes);
  auto input = InputFile::Open(PosixEnvInstance(), dir.Join("LIST.BBS"), 0);
  std::vector<std::string> lines;
  *too_long = false;
  try {
    while (!input->AtEnd()) {
      lines.emplace_back(input->ReadAheadView());
      // The pass that finds the line's end also tells whether it holds a byte from 128 up.
      const bool high = std::any_of(lines.back().begin(), lines.back().end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 128; });
      EXPECT_EQ(input->line_holds_code_from_128(), high) << "line " << lines.size();
    }
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), 5);
    *too_long = true;
  }
  return lines;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

// Special bytes placed on both sides of the buffer's end and of 8-byte steps.
std::vector<ReaderCase> BoundaryCases() {
  std::vector<ReaderCase> cases;
  const std::vector<std::pair<const char*, std::string>> tails = {
      {"CrLf", "\r\nnext\r\n"},
      {"LfCr", "x\n\rmore\r\n"},
      {"LoneLf", "\nx\n\nmore\n"},
      {"Nul", std::string("a\0b\r\n", 5)},
      {"CtrlZ",
       "end\x1a"
       "after\r\n"},
      {"LoneCr", "\rz\r"},
      {"Tab", "a\tb\x1c\r\n"},
  };
  for (const auto& [tail_name, tail] : tails) {
    for (std::size_t before : {kReadBuffer - 9, kReadBuffer - 2, kReadBuffer - 1, kReadBuffer, kReadBuffer + 7}) {
      std::string bytes(before, 'a');
      bytes[before / 2] = '\r';  // one earlier line, so the long one does not reach the limit
      bytes += tail;
      cases.push_back({tail_name, bytes});
    }
  }
  // Lines of exactly the limit and one over, across the buffer's end.
  cases.push_back(
      {"AtLimit", std::string(kReadBuffer - 100, 'b') + "\r\n" + std::string(kMaxTextLength, 'c') + "\r\nx\r\n"});
  cases.push_back(
      {"OverLimit", std::string(kReadBuffer - 100, 'b') + "\r\n" + std::string(kMaxTextLength + 1, 'c') + "\r\nx\r\n"});
  cases.push_back({"OverLimitWithNuls", std::string(kMaxTextLength, 'd') + std::string(3, '\0') + "\r\n"});
  // Random lists with rare special bytes, so long ordinary runs meet them
  // anywhere, and control bytes that have no meaning in a line beside them.
  std::mt19937 random(7);
  const std::string rare = std::string("\r\n\0\x1a\t\x19\x1b", 7);
  for (int n = 0; n < 6; ++n) {
    std::string bytes;
    while (bytes.size() < 3 * kReadBuffer) {
      const auto roll = random() % 100;
      bytes.push_back(roll < 3 ? rare[random() % (n == 0 ? 4 : rare.size())] : roll < 20 ? ' ' : 'e');
    }
    cases.push_back({"Random", bytes});
  }
  // Bytes from 128 up, now and then, at every place of the lines; no Ctrl-Z,
  // so that the list goes on through several buffers.
  const std::string line_bytes = std::string("\r\n\0\t\x19\x1b", 6);
  for (int n = 0; n < 3; ++n) {
    std::string bytes;
    while (bytes.size() < 3 * kReadBuffer) {
      const auto roll = random() % 1000;
      bytes.push_back(roll < 30    ? line_bytes[random() % line_bytes.size()]
                      : roll < 32  ? '\xe9'
                      : roll < 200 ? ' '
                                   : 'e');
    }
    cases.push_back({"RandomHigh", bytes});
  }
  return cases;
}

class LineReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(LineReaderTest, ReadsWhatTheByteRulesRead) {
  bool expected_too_long = false;
  bool too_long = false;
  const std::vector<std::string> expected = ReferenceLines(GetParam().bytes, &expected_too_long);
  const std::vector<std::string> lines = ReadLines(GetParam().bytes, &too_long);
  EXPECT_EQ(too_long, expected_too_long);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], expected[i]) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LineReaderTest, ::testing::ValuesIn(BoundaryCases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                           return std::string(info.param.name) + std::to_string(info.index);
                         });

TEST(RecordReaderTest, RecordsAcrossTheBufferEndArePaddedOnlyAtTheEnd) {
  std::string bytes;
  std::mt19937 random(11);
  for (std::size_t i = 0; i < 2 * kReadBuffer + 5; ++i) bytes.push_back(static_cast<char>(random()));
  testing::TempDir dir;
  dir.Write("LIST.BBS", bytes);
  // 1 divides the length of the file; the others leave a part-record.
  for (int length : {1, 7, 73, 4096, 70000}) {
    auto input = InputFile::Open(PosixEnvInstance(), dir.Join("LIST.BBS"), length);
    const auto size = static_cast<std::size_t>(length);
    std::size_t offset = 0;
    while (!input->AtEnd()) {
      std::string expected = bytes.substr(offset, size);
      expected.resize(size, '\0');
      ASSERT_EQ(input->ReadAheadView(), expected) << "length " << length << " at " << offset;
      offset += size;
    }
    // Reading ends with the last byte: a part-record is read, an empty one is not.
    EXPECT_EQ(offset, (bytes.size() + size - 1) / size * size) << "length " << length;
  }
}

// Whether the blank-delimited word around `at` holds "://" or "www." in any case.
bool InAddressWord(std::string_view text, std::size_t at) {
  const std::size_t blank_before = text.rfind(' ', at);
  const std::size_t begin = blank_before == std::string_view::npos ? 0 : blank_before + 1;
  const std::size_t end = std::min(text.find(' ', at), text.size());
  std::string word(text.substr(begin, end - begin));
  for (char& c : word) {
    if (c == 'W') c = 'w';
  }
  return word.find("://") != std::string::npos || word.find("www.") != std::string::npos;
}

// Whether the blank-delimited word around `at`, without one closing mark of
// ".,;:!?)", is made of the capitals I, V and X alone or is "WWW" in any case.
bool InNumeralOrWww(std::string_view text, std::size_t at) {
  const std::size_t blank_before = text.rfind(' ', at);
  const std::size_t begin = blank_before == std::string_view::npos ? 0 : blank_before + 1;
  const std::size_t end = std::min(text.find(' ', at), text.size());
  std::string word(text.substr(begin, end - begin));
  if (!word.empty() && std::string_view(".,;:!?)").find(word.back()) != std::string_view::npos) word.pop_back();
  bool numeral = !word.empty();
  for (const char c : word) numeral = numeral && (c == 'I' || c == 'V' || c == 'X');
  for (char& c : word) {
    if (c == 'W') c = 'w';
  }
  return numeral || word == "www";
}

// The CP437 letters from 128 up that are kept: Ç to ¿, and ß.
bool KeptHighLetter(unsigned char c) { return (c >= 0x80 && c <= 0xA8) || c == 0xE1; }

// The clean-up rules one character at a time.
std::string ReferenceClean(std::string_view text) {
  const std::string_view drop_set = "-><=_.*+|\\/&^%$#@!~:;}]";
  const std::string_view strip_set = " -><=_.*+|\\/&^%$#@!~:;}][\"";
  std::string cleaned;
  unsigned char last = ' ';
  unsigned char before_last = '.';
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char ch = text[at];
    const auto c = static_cast<unsigned char>(ch);
    if (c != ' ' && InAddressWord(text, at)) {
      if (c <= 27 || (c >= 127 && !KeptHighLetter(c))) continue;
      if (cleaned.size() < kMaxTextLength) cleaned.push_back(ch);
      before_last = last;
      last = c;
      continue;
    }
    if ((c == ' ' && last == ' ') || c <= 27 || (c >= 125 && !KeptHighLetter(c))) continue;
    const bool digit = c >= '0' && c <= '9';
    const bool letter_or_digit = std::isalnum(before_last) != 0;
    const bool kept = (c == '+' && letter_or_digit) || (std::isalpha(c) != 0 && InNumeralOrWww(text, at));
    const bool dropped = !kept && ((c == last && c == before_last && !digit) ||
                                   (c == last && drop_set.find(static_cast<char>(c)) != std::string_view::npos));
    if (!dropped && cleaned.size() < kMaxTextLength) cleaned.push_back(ch);
    before_last = last;
    last = c;
  }
  const std::size_t first = cleaned.find_first_not_of(strip_set);
  return first == std::string::npos ? std::string() : cleaned.substr(first);
}

TEST(CleanDescriptionBulkTest, MatchesTheCharacterRulesAndStopsOnlyWhereAsked) {
  std::mt19937 random(3);
  // Mostly letters that rarely repeat, so whole 16-character chunks pass, with
  // every kind of character the rules single out now and then.
  const std::string rare = std::string("aa  ..--11\t\x1c\x7d\x7e\x7f\x80\xff\"[//\x82\x82\xa8\xa9\xe0\xe1", 27);
  // Now and then a web address mark, so that words holding one meet every rule.
  const std::vector<std::string> marks = {"://", "www.", "WwW.", "ww.", ":/", "http://x.y///a~~~}"};
  for (int n = 0; n < 300; ++n) {
    std::string text;
    const std::size_t length = n < 10 ? 40000 : random() % 3000;
    if (n % 7 == 0) text.append(random() % 600, n % 2 ? '-' : ' ');  // a long run of decoration first
    while (text.size() < length) {
      const auto roll = random() % 1000;
      if (roll < 4 && n % 3 != 0) {
        text += marks[random() % marks.size()];
      } else {
        text.push_back(roll < 80 ? rare[random() % rare.size()] : static_cast<char>('b' + random() % 20));
      }
    }
    const std::string expected = ReferenceClean(text);
    ASSERT_EQ(Cleaned(text), expected) << "case " << n;
    for (std::size_t enough : {std::size_t{0}, std::size_t{1}, std::size_t{798}, std::size_t{2000}}) {
      ASSERT_EQ(Cleaned(text, enough), expected.substr(0, enough)) << "case " << n << " enough " << enough;
    }
  }
}

// Pieces of records read whole: words, then padding blanks, CR LF or zero
// bytes in runs of every length (with code 28, the first code kept), so the runs start and end at every place of
// a chunk, after a blank or not, and inside web addresses.
TEST(CleanDescriptionBulkTest, PaddingAndLineEndsOfWholeRecordsFollowTheRules) {
  std::mt19937 random(5);
  const std::vector<std::string> words = {"word", "ab", "x", "http://a.b/~~", "www.c.d", "!!", "--", "\x82\x82"};
  const std::string vanishing = std::string("  \r\n\0\x1a\x1b\x1c", 8);
  for (int n = 0; n < 200; ++n) {
    std::string text;
    const std::size_t length = random() % 2500;
    while (text.size() < length) {
      text += words[random() % words.size()];
      const std::size_t run = random() % 40;
      for (std::size_t k = 0; k < run; ++k)
        text.push_back(random() % 3 == 0 ? vanishing[random() % vanishing.size()] : ' ');
    }
    const std::string expected = ReferenceClean(text);
    ASSERT_EQ(Cleaned(text), expected) << "case " << n;
    ASSERT_EQ(Cleaned(text, 798), expected.substr(0, 798)) << "case " << n;
  }
}

// A text whose end holds a LF, as records read whole give, has its chunks
// look for a blank run first: runs of every length behind every kind of
// repeat or discarded code, at every place of a chunk.
TEST(CleanDescriptionBulkTest, TextsEndingInALineEndFollowTheRules) {
  std::mt19937 random(7);
  const std::vector<std::string> words = {"word",     "all", "x",      "http://a.b/~~", "www.c.d", "!!",  "--", "C++",
                                          "\x82\x82", "III", "ab\x05", "1100",          "a\x7f",   "...", "zz"};
  const std::string vanishing = std::string("  \r\n\0\x1a\x1b\x1c", 8);
  for (int n = 0; n < 300; ++n) {
    std::string text;
    const std::size_t length = random() % 2500;
    while (text.size() < length) {
      text += words[random() % words.size()];
      const std::size_t run = random() % 4 == 0 ? 1 + random() % 3 : random() % 40;
      for (std::size_t k = 0; k < run; ++k)
        text.push_back(random() % 4 == 0 ? vanishing[random() % vanishing.size()] : ' ');
    }
    text += n % 2 == 0 ? "\r\n " : "  \r\n  ";
    const std::string expected = ReferenceClean(text);
    ASSERT_EQ(Cleaned(text), expected) << "case " << n;
    ASSERT_EQ(Cleaned(text, 798), expected.substr(0, 798)) << "case " << n;
  }
}

// Every kind of repeat at every place of a 16-character chunk, also right
// after characters that leave the history behind the text (discarded ones, a
// blank run), and at the start of the cleaned text.
TEST(CleanDescriptionBulkTest, RepeatsAtEveryPlaceOfAChunkFollowTheRules) {
  const std::vector<std::string> patterns = {
      "aa",       "aab",          "aaab",         "AAA",        "11",           "1111",
      "!!",       "!!!",          "  a",          "   ",        "a\001a",       "a\001a\001a",
      "a  a",     "a  aa",        "\001\001b",    "x\x7f\x7fx", "}}",           "~~",
      "\"\"",     "[[",           "www.",         "aa://bb",    "C++",          "g+++",
      " ++",      "III",          "XXIII.",       "(VIII",      "WwW",          "wwww,",
      "\x82\x82", "\x82\x82\x82", "\xe1\xe1\xe1", "a\xb0\x61",  "\xa8\xa9\xa8", "www.\x84\x84\x84~"};
  const std::string plain = "bcdefghijklmnopqrstuvwxyzBCDEFGHIJKLMNOPQRSTUVWXYZbcdefghij";
  for (const std::string& pattern : patterns) {
    for (std::size_t offset = 0; offset < 36; ++offset) {
      for (const std::string& after :
           {plain.substr(0, 20), pattern + plain.substr(3, 17), std::string(" ") + pattern}) {
        const std::string text = plain.substr(0, offset) + pattern + after;
        ASSERT_EQ(Cleaned(text), ReferenceClean(text)) << "\"" << text << "\"";
      }
    }
  }
}

// The text's last chunk, which the clean-up reads from a block of zeros
// behind its last characters, and a cut by `enough` inside a chunk: each
// kind of rule at every place of the last sixteen characters of texts of
// every length around one and two chunks, and cuts all along their start.
TEST(CleanDescriptionBulkTest, RulesAtTheEndAndCutsInsideAChunkFollowTheRules) {
  const std::vector<std::string> patterns = {"aa", "AAA", "  ",  "   x",   "!!!", "1111",    "\001",   "\x82\x82\x82",
                                             "}}", "C++", "a--", "a\001a", "--",  "www.a--", "x  \x7f"};
  const std::string plain = "bcdefghijklmnopqrstuvwxyzBCDEFGHIJKLMNOPQRSTUVWXYZbcdefghij";
  for (const std::string& pattern : patterns) {
    for (std::size_t length = 17; length <= 50; ++length) {
      for (std::size_t tail = 0; tail < 16 && pattern.size() + tail <= length; ++tail) {
        const std::string text = plain.substr(0, length - pattern.size() - tail) + pattern + plain.substr(0, tail);
        const std::string expected = ReferenceClean(text);
        ASSERT_EQ(Cleaned(text), expected) << "\"" << text << "\"";
        for (std::size_t enough = 1; enough <= 40; enough += 3) {
          ASSERT_EQ(Cleaned(text, enough), expected.substr(0, enough)) << "\"" << text << "\" enough " << enough;
        }
      }
    }
  }
}

// A repeat the rules would drop is kept in a web address, which the clean-up
// tells by a look at the sixteen characters on either side of it: marks and
// near misses at every distance from it, in its word or the next, and words
// longer than the look, at every place of a chunk.
TEST(CleanDescriptionBulkTest, RepeatsNearAddressMarksFollowTheRules) {
  const std::vector<std::string> marks = {"://", "www.", "WwW.", ":/", "ww.", "w.", ":", "."};
  for (const std::string& mark : marks) {
    for (std::size_t distance = 0; distance <= 40; ++distance) {
      const std::string filler(distance, 'k');
      for (const std::string& word : {"ab--" + filler + mark + "cd", "ab" + mark + filler + "!!x",
                                      "ab--" + filler + " " + mark, mark + filler + " ==x"}) {
        for (std::size_t lead = 0; lead < 20; lead += 3) {
          const std::string text = std::string("go ") + std::string(lead, 'q') + " " + word + " tail--end ";
          ASSERT_EQ(Cleaned(text), ReferenceClean(text)) << "\"" << text << "\"";
        }
      }
    }
  }
}

// Runs of one character that the rules leave out, at the start, where the
// clean-up takes one character at a time, and further on.
TEST(CleanDescriptionBulkTest, RunsOfOneCharacterFollowTheRules) {
  for (const char c : std::string("-~}+!\001 a1\x82\"[:", 13)) {
    for (std::size_t run = 1; run <= 20; ++run) {
      const std::string many(run, c);
      for (const std::string& text : {many + "x" + many + " www.y" + many + " z ", "C" + many + " " + many,
                                      many + "C++ " + many + "abcdefghijklmnop" + many}) {
        ASSERT_EQ(Cleaned(text), ReferenceClean(text)) << "\"" << text << "\"";
      }
    }
  }
}

// Decoration at the start counts against the text limit though it is stripped.
TEST(CleanDescriptionBulkTest, DecorationAtTheStartCountsAgainstTheTextLimit) {
  std::string decoration;
  for (int i = 0; i < 16383; ++i) decoration += "- ";  // 32,766 characters, all kept before the strip
  const std::vector<std::pair<std::string, std::string>> cases = {
      {decoration + "abc", "a"},
      {decoration + "-abc", ""},
      {decoration.substr(2) + "abc", "abc"},
      {decoration + decoration + "abc", ""},
  };
  for (const auto& [text, cleaned] : cases) {
    EXPECT_EQ(Cleaned(text), cleaned) << text.size();
    EXPECT_EQ(ReferenceClean(text), cleaned) << text.size();
  }
}

// Lines of the wrap, from the cleaned text, one character at a time.
std::vector<std::string> ReferenceWrap(const std::string& cleaned) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  int share = 0;
  while (cleaned.size() > start + 1 && lines.size() < 19) {
    std::size_t end = std::string::npos;  // the last blank within 42 columns
    int blanks = 0;
    for (std::size_t p = start; p < cleaned.size() && p - start < 42; ++p) {
      if (cleaned[p] == ' ') {
        end = p;
        ++blanks;
      }
    }
    if (end == std::string::npos) {
      lines.push_back(cleaned.substr(start, 41));
      start += 41;
      continue;
    }
    const std::string segment = cleaned.substr(start, end - start);
    start = end + 1;
    const int length = static_cast<int>(segment.size());
    const int gaps = blanks - 1;
    if (length <= 25 || length == 41) {
      lines.push_back(segment);
      continue;
    }
    int shortfall = 41 - length;
    if (shortfall > 2 && gaps >= 1) share = shortfall / gaps;
    std::string line;
    for (const char c : segment) {
      line.push_back(c);
      if (c != ' ' || shortfall == 0) continue;
      if (share > 0) {
        const int added = std::min(share, shortfall);
        line.append(static_cast<std::size_t>(added), ' ');
        shortfall -= added;
        if (shortfall > 0 && gaps * share + length < 41) {
          line.push_back(' ');
          --shortfall;
        }
      } else {
        line.push_back(' ');
        --shortfall;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(WrapDescriptionBulkTest, BuildsWhatTheCharacterRulesGive) {
  std::mt19937 random(5);
  const std::string header = "GAME.ZIP        123456  03-15-94  ";
  ListRecords records;
  for (int n = 0; n < 3000; ++n) {
    // Words from one to 45 characters, mostly short, some separated by runs
    // of blanks or noise, so every segment length and gap count comes up.
    std::string text;
    const std::size_t length = n % 10 == 0 ? 2000 : random() % 500;
    while (text.size() < length) {
      const std::size_t word = random() % 8 == 0 ? 1 + random() % 45 : 1 + random() % 9;
      for (std::size_t i = 0; i < word; ++i) text.push_back(static_cast<char>('a' + random() % 26));
      text.append(random() % 10 == 0 ? "  " : random() % 20 == 0 ? "!!! " : " ");
    }
    if (n % 3 != 0) text.push_back(' ');
    const std::vector<std::string> expected = ReferenceWrap(ReferenceClean(text));
    ASSERT_EQ(WrapDescription(text, header, records), static_cast<std::int16_t>(expected.size())) << text;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(records.Record(static_cast<std::int16_t>(k + 1)),
                Record((k == 0 ? header : std::string(34, ' ')) + expected[k]))
          << text;
    }
  }
}

// The CP437 capitals with a small letter, and their small letters, in order.
constexpr std::string_view kHighCapitals = "\x80\x8e\x8f\x90\x92\x99\x9a\xa5";
constexpr std::string_view kHighSmalls = "\x87\x84\x86\x82\x91\x94\x81\xa4";

// The title case one character at a time.
void ReferenceTitleCase(std::string& description) {
  const auto capital = [](char c) { return (c >= 'A' && c <= 'Z') || kHighCapitals.find(c) != std::string_view::npos; };
  const auto capitals = std::count_if(description.begin(), description.end(), capital);
  if (description.size() / 2 <= description.size() - static_cast<std::size_t>(capitals)) return;
  for (std::size_t i = 0; i < description.size(); ++i) {
    char& c = description[i];
    const bool after_blank = i == 0 || description[i - 1] == ' ';
    if (after_blank && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!after_blank && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (after_blank && kHighSmalls.find(c) != std::string_view::npos) c = kHighCapitals[kHighSmalls.find(c)];
    if (!after_blank && kHighCapitals.find(c) != std::string_view::npos) c = kHighSmalls[kHighCapitals.find(c)];
  }
}

TEST(TitleCaseBulkTest, ChangesWhatTheCharacterRulesChange) {
  std::mt19937 random(9);
  // Capitals first: A to Z and the CP437 ones, then the others.
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x80\x8e\x8f\x90\x92\x99\x9a\xa5  "
      "abz@[`{09-\xc1\xe1\x87\x84\x86\x82\x91\x94\x81\xa4\xa8\x9b";
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const std::size_t length = n < 100 ? static_cast<std::size_t>(n) : random() % 300;
    // From all capitals to about half, where the rule turns.
    const unsigned others = random() % 60;
    while (text.size() < length) {
      text.push_back(random() % 100 < others ? alphabet[34 + random() % (alphabet.size() - 34)]
                                             : alphabet[random() % 34]);
    }
    std::string expected = text;
    ReferenceTitleCase(expected);
    std::string changed = text;
    ApplyTitleCase(changed.data(), changed.size());
    ASSERT_EQ(changed, expected) << "\"" << text << "\"";
  }
}

// Long texts are counted in several rounds of chunks and end in fewer
// characters than a chunk; near half capitals the rule turns wherever the
// capitals stand: spread, all at the front or all at the back.
TEST(TitleCaseBulkTest, LongTextsNearTheTurnFollowTheRules) {
  std::mt19937 random(21);
  const std::string capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x80\x8e\x8f\x90\x92\x99\x9a\xa5";
  const std::string others = "  abz@[`{09-\xc1\xe1\x87\x84\x86\x82\x91\x94\x81\xa4\xa8\x9b";
  for (int n = 0; n < 600; ++n) {
    const std::size_t length = 480 + random() % 1700;
    // Within a few characters of half.
    const std::size_t capital_count = length / 2 + random() % 7 - 3;
    const bool high = n % 4 == 0;
    // Without codes from 128 up, only the ASCII characters at the front of each set.
    const auto pick = [&](const std::string& from, std::size_t ascii) {
      return from[random() % (high ? from.size() : ascii)];
    };
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
      const bool capital = n % 3 == 0   ? i < capital_count
                           : n % 3 == 1 ? i >= length - capital_count
                                        : random() % length < capital_count;
      text.push_back(capital ? pick(capitals, 26) : pick(others, 12));
    }
    std::string expected = text;
    ReferenceTitleCase(expected);
    std::string changed = text;
    ApplyTitleCase(changed.data(), changed.size());
    ASSERT_EQ(changed, expected) << n << ": \"" << text << "\"";
  }
}

// Texts longer than a round of chunks can count are decided over several
// rounds, some as soon as their capitals outnumber whatever is left, and
// codes from 128 up may first come in any round.
TEST(TitleCaseBulkTest, TextsOfManyRoundsFollowTheRules) {
  std::mt19937 random(34);
  const std::string capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x80\x8e\x8f\x90\x92\x99\x9a\xa5";
  const std::string others = "  abz@[`{09-\xc1\xe1\x87\x84\x86\x82\x91\x94\x81\xa4\xa8\x9b";
  for (int n = 0; n < 160; ++n) {
    const std::size_t length = 3000 + random() % 9000;
    // From well below half capitals to well above it, and within one of half.
    const std::size_t capital_count = n % 5 == 0 ? length / 2 + random() % 3 - 1 : length * (30 + random() % 41) / 100;
    // Codes from 128 up nowhere, or only from some point on.
    const std::size_t high_from = n % 3 == 0 ? length : random() % length;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
      const bool capital = n % 4 == 0   ? i < capital_count
                           : n % 4 == 1 ? i >= length - capital_count
                                        : random() % length < capital_count;
      const std::string& from = capital ? capitals : others;
      text.push_back(from[random() % (i >= high_from ? from.size() : capital ? 26 : 12)]);
    }
    std::string expected = text;
    ReferenceTitleCase(expected);
    std::string changed = text;
    ApplyTitleCase(changed.data(), changed.size());
    ASSERT_EQ(changed, expected) << n << ": " << length << " characters, " << capital_count << " capitals";
  }
}

// The lane sum without the target's instruction gives the same sum, for
// every count a lane can hold.
TEST(LaneSumTest, PortableSumMatches) {
  std::mt19937 random(17);
  for (int n = 0; n < 2000; ++n) {
    CharChunk lanes;
    std::size_t expected = 0;
    for (std::size_t k = 0; k < kChunkSize; ++k) {
      const unsigned count = n % 7 == 0 ? 255 : random() % 256;
      lanes[k] = static_cast<unsigned char>(count);
      expected += count;
    }
    ASSERT_EQ(LaneSum(lanes), expected);
    ASSERT_EQ(PortableLaneSum(lanes), expected);
  }
}

// The lane mask without the target's instruction gives the same bits.
TEST(ChunkMaskTest, PortableMaskMatches) {
  std::mt19937 random(13);
  for (int n = 0; n < 2000; ++n) {
    char bytes[kChunkSize];
    for (char& b : bytes) b = static_cast<char>(random() % 4 == 0 ? 'x' : random());
    const ChunkTest test = LoadChunk(bytes) == (CharChunk{} + 'x');
    unsigned expected = 0;
    for (std::size_t k = 0; k < kChunkSize; ++k) expected |= bytes[k] == 'x' ? 1U << k : 0U;
    ASSERT_EQ(ChunkMask(test), expected);
    ASSERT_EQ(PortableChunkMask(test), expected);
  }
}

struct PieceCase {
  const char* name;
  std::string text;
  std::string line;
  int start;
  std::string result;  // empty with `fails`: text unchanged
  bool fails = false;
};

void PrintTo(const PieceCase& c, std::ostream* out) { *out << c.name; }

class AppendPieceTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(AppendPieceTest, AppendsTheTrimmedRestAndABlankBehindAJoiningBlank) {
  const PieceCase& c = GetParam();
  // Storage with room for the text limit, as the entry loop's; the mark
  // behind the text shows what the call writes.
  std::string storage(kMaxTextLength, '~');
  std::copy(c.text.begin(), c.text.end(), storage.begin());
  if (c.fails) {
    try {
      AppendPiece(storage.data(), c.text.size(), c.line, c.start);
      FAIL() << "no error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.number(), 5);
    }
    EXPECT_EQ(storage, c.text + std::string(kMaxTextLength - c.text.size(), '~'));
  } else {
    const std::size_t length = AppendPiece(storage.data(), c.text.size(), c.line, c.start);
    EXPECT_EQ(storage.substr(0, length), c.result);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendPieceTest,
                         ::testing::Values(PieceCase{"Trimmed", "GAME", "    FOR  ALL  ", 3, "GAME FOR  ALL "},
                                           PieceCase{"FromColumn", "", "xxabc", 3, "abc "},
                                           PieceCase{"AfterABlankNoJoiningBlank", "GAME ", "  FOR", 3, "GAME FOR "},
                                           PieceCase{"BeyondTheLine", "a ", "short", 32, "a  "},
                                           PieceCase{"OnlyBlanks", "a", "      ", 1, "a  "},
                                           PieceCase{"JustFits", std::string(32759, 'a'), "  123456", 1,
                                                     std::string(32759, 'a') + " 123456 "},
                                           PieceCase{"JoiningBlankCounts", std::string(32760, 'a'), "123456", 1, "",
                                                     true},
                                           PieceCase{"OneOver", std::string(32761, 'a') + " ", "12345", 1, "", true},
                                           PieceCase{"AtTheLimit", std::string(32767, 'a'), "", 1, "", true},
                                           PieceCase{"ColumnBelowOne", "keep", "abc", 0, "", true}),
                         [](const ::testing::TestParamInfo<PieceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kevra
