// Tests of the description clean-up, line breaking, justification and the
// list records the wrap builds.
#include "convert/wrap_description.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert/list_records.h"
#include "host/text_limit.h"
#include "support/cleaned_text.h"
#include "support/expected_output.h"

namespace kevra {
namespace {

using testing::Cleaned;
using testing::Record;
using testing::Repeat;

// Tables write a blank as "·" so that runs of blanks can be counted by eye.
std::string Dots(std::string_view text) {
  // The dot is two bytes in UTF-8, so the loop compares two bytes at a time, writes one blank and
  // skips both: "A·B" has four bytes and becomes the three characters "A B". Other bytes are
  // copied singly, and a text without dots comes back unchanged. At the last byte substr gives a
  // shorter piece, which simply does not match.
  static constexpr std::string_view kDot = "\xC2\xB7";
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, kDot.size()) == kDot) {
      result.push_back(' ');
      i += kDot.size();
    } else {
      result.push_back(text[i++]);
    }
  }
  return result;
}

// 34 characters: the description starts at index 34 of a record. kIndent is as wide, so that the
// later records' text stands below that of the first.
const std::string kHeader = "GAME.ZIP        123456  03-15-94  ";
const std::string kIndent(34, ' ');
// The clean-up drops '~' outside web addresses, and no text wrapped here holds an address. A '~'
// among the records is therefore a byte that the wrap did not write.
constexpr char kUntouched = '~';

// Records whose every byte is marked, as an earlier entry leaves them, so that
// what the wrap writes shows; the mark of a cut description is set too.
ListRecords MarkedRecords() {
  ListRecords records;
  records.bytes.fill(kUntouched);
  // Set to true so that a wrap which forgets to clear it for a description that fits is caught.
  records.description_cut = true;
  return records;
}

// The wrap writes the records it builds and, behind the last one, no more
// than the room its blocks take: the rest stays as the earlier entry left it.
void ExpectUntouchedBehind(const ListRecords& records, std::int16_t count) {
  // Without records nothing at all may be written, so the check starts at byte 0. Otherwise it
  // starts kBlockRoom bytes behind the place of the record after the last, and if that lies past
  // the end there is nothing to check.
  const std::size_t from = count == 0 ? 0 : ListRecords::RecordOffset(count + 1) + ListRecords::kBlockRoom;
  for (std::size_t i = from; i < records.bytes.size(); ++i) {
    ASSERT_EQ(records.bytes[i], kUntouched) << "byte " << i << " behind " << count << " records";
  }
}

// The lines of records 1 to `count`, each checked to be padded with blanks to
// 76 columns and ended by CR LF; the padding is left out.
std::vector<std::string> Lines(const ListRecords& records, std::int16_t count) {
  std::vector<std::string> lines;
  for (std::int16_t k = 1; k <= count; ++k) {
    const std::string_view record = records.Record(k);
    // The search starts at index 75, the last column of the line, so the CR LF behind it is not
    // taken for text. A line of blanks alone gives npos, and npos + 1 is 0, which makes it an
    // empty line.
    const std::string_view line = record.substr(0, record.find_last_not_of(' ', kListLineWidth - 1) + 1);
    // Building the record again from the trimmed line and comparing all of it checks the padding
    // and the CR LF in one step.
    EXPECT_EQ(record, Record(std::string(line))) << "record " << k;
    lines.emplace_back(line);
  }
  return lines;
}

// The text is given as gathered, before the clean-up, which WrapDescription does itself. The
// length of `wrapped` is also the expected number of records, so an empty list means that none is
// built.
struct WrapCase {
  const char* name;
  std::string text;
  std::vector<std::string> wrapped;  // expected description part of each record
};

// GoogleTest finds this by the type's namespace and prints the name for a failed case; without it
// the report would show the bytes of the struct.
void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

// A description line has 41 columns. It breaks at the last blank within 42, so a word may end in
// column 41 with its blank in column 42, and a word longer than 41 is cut: 100 letters give 41, 41
// and 18. Lines of several words with 26 characters or more are widened towards 41; 25 characters
// stay as they are. A last word without a closing blank gets a line of its own, as "ALPHA BETA"
// shows.
std::vector<WrapCase> WrapCases() {
  // Thirty letters fall in the range that is widened, but one word has no gap to widen, so the
  // line must stay as it is. The 31 letters below are lengthened in the rows to words of 32 and
  // 33.
  const std::string word30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";
  const std::string word31 = word30 + "E";
  // The share is the missing blanks divided by the gaps, rounded down. A gap takes the share, plus
  // one if share times gaps is too little, from the left until the blanks run out. "THE QUICK
  // BROWN FOX JUMPS OVER" lacks 11 in 5 gaps: share 2, and 10 is too little, so the gaps gain 3,
  // 3, 3, 2 and 0. A line that lacks only two keeps the share of an earlier line: after a share of
  // 5 the first gap gains both, after 1 two gaps gain one each. With share 0 a single gap gains
  // one, and the line ends a column short.
  return {
      {"DecorationRepeatsAndJustifiedFirstLine",
       Dots("-->·Great·new·game!!!·Sooo·much·fun...··1000·levels,·BOOKKEEPER·mode·"),
       {Dots("Great···new···game!···Soo··much·fun.·1000"), Dots("levels,·BOOKKEEPER·mode")}},
      {"SingleLineJustifiedWithRemainderToTheLeft",
       Dots("THE·QUICK·BROWN·FOX·JUMPS·OVER·"),
       {Dots("THE····QUICK····BROWN····FOX···JUMPS·OVER")}},
      {"ShortfallDividesEvenly",
       Dots("FILES·SORTED·ALPHABETICALLY·QUICKLY·INSIDE·ARCHIVES·"),
       {Dots("FILES···SORTED···ALPHABETICALLY···QUICKLY"), Dots("INSIDE·ARCHIVES")}},
      {"ShareCarriesIntoLineThatComputesNone",
       Dots("QUICKLY·SORTS·FILES·ALPHABETICALLY·WITHOUT·ANY·FUSS·AND·KEEPS·ALL·COMMENTS·IN·PLACE·"),
       {Dots("QUICKLY····SORTS····FILES··ALPHABETICALLY"), Dots("WITHOUT···ANY·FUSS·AND·KEEPS·ALL·COMMENTS"),
        Dots("IN·PLACE")}},
      {"ZeroShareGivesOneBlankPerGap",
       Dots("WITHOUT·ANY·FUSS·AND·KEEPS·ALL·COMMENTS·IN·PLACE·"),
       {Dots("WITHOUT··ANY··FUSS·AND·KEEPS·ALL·COMMENTS"), Dots("IN·PLACE")}},
      {"SingleGapZeroShareEndsShort",
       Dots("INCOMPREHENSIBILITIES·COUNTERREVOLUTION·AND·MORE·"),
       {Dots("INCOMPREHENSIBILITIES··COUNTERREVOLUTION"), Dots("AND·MORE")}},
      {"ClosingBlankInColumn42IsAccepted",
       Dots("Great·new·game!·Soo·much·fun.·1000·levels·"),
       {Dots("Great·new·game!·Soo·much·fun.·1000·levels")}},
      {"GatheredDescriptionOfTypicalEntry",
       Dots("Great·New·Game·For·All·(shareware)·By·The·Author·"),
       {Dots("Great·New·Game·For·All·(shareware)·By·The"), "Author"}},
      {"OpeningBraceStaysClosingVanishes",
       Dots("{braces}·(parens)·[brackets]·"),
       {Dots("{braces········(parens)········[brackets]")}},
      {"RunsCut", Dots("aaaa·bbb·cc·0000·----·.....·==>·--·"), {Dots("aa·bb·cc·0000·-·.·=>·-")}},
      {"TabJoinsWords", "NEW\tTOOL ", {"NEWTOOL"}},
      {"Code28Stays", "NEW\x1CTOOL ", {"NEW\x1CTOOL"}},
      {"LeadingQuoteStrippedInnerKept", "\"Best\" tool ", {"Best\" tool"}},
      {"EmptyDescription", " ", {}},
      {"OnlyDashesAndBlanks", Dots("----·--·-----·"), {}},
      {"Segment25Unchanged", Dots("ABCDEFGHIJKL·MNOPQRSTUVWX·"), {Dots("ABCDEFGHIJKL·MNOPQRSTUVWX")}},
      {"Segment26Widened", Dots("ABCDEFGHIJKLM·NOPQRSTUVWXY·"), {Dots("ABCDEFGHIJKLM················NOPQRSTUVWXY")}},
      {"Segment41Unchanged",
       Dots("ABCDEFGHIJKLMNOPQRST·ABCDEFGHIJKLMNOPQRST·XY·"),
       {Dots("ABCDEFGHIJKLMNOPQRST·ABCDEFGHIJKLMNOPQRST"), "XY"}},
      {"OneWordSegmentUnchanged", word30 + " ", {word30}},
      {"OneWordSegmentKeepsEarlierShare",
       Dots("QUICKLY·SORTS·FILES·ALPHABETICALLY·") + word30 + Dots("·ALPHABETICAL·SORTING·OF·ALL·FILES·TODAY·"),
       {Dots("QUICKLY····SORTS····FILES··ALPHABETICALLY"), word30, Dots("ALPHABETICAL···SORTING·OF·ALL·FILES·TODAY")}},
      {"LongWordCutAtFullWidth",
       Repeat("ABCDEFGHIJ", 10) + " ",
       {Repeat("ABCDEFGHIJ", 4) + "A", "BCDEFGHIJ" + Repeat("ABCDEFGHIJ", 3) + "AB", "CDEFGHIJABCDEFGHIJ"}},
      {"WordOf42LeavesOneCharacter", Repeat("ABCDEFGHIJ", 4) + "AB ", {Repeat("ABCDEFGHIJ", 4) + "A", "B"}},
      {"LongWordAfterShortOne",
       "TOOL " + Repeat("ABCDEFGHIJ", 5) + " END ",
       {"TOOL", Repeat("ABCDEFGHIJ", 4) + "A", "BCDEFGHIJ END"}},
      {"MissingClosingBlankLosesNothing", "ALPHA BETA", {"ALPHA", "BETA"}},
      // Words of many lengths before a widened gap.
      {"WordOf24BeforeAWidenedGap",
       Dots("ABCDEFGHIJKLMNOPQRSTUVWX·YZ·AB·"),
       {Dots("ABCDEFGHIJKLMNOPQRSTUVWX·······YZ······AB")}},
      {"WordOf31BeforeAWidenedGap", Dots(word31 + "·HI·JK·"), {Dots(word31 + "···HI···JK")}},
      {"WordOf32BeforeTheOnlyGap", Dots(word31 + "F·HI·"), {Dots(word31 + "F·······HI")}},
      {"WordOf33BeforeWidenedGaps", Dots(word31 + "FG·HI·JK·"), {Dots(word31 + "FG··HI··JK")}},
      // A share of 1 left by one line, then lines short by two blanks.
      {"ShareOfOneGivesTwoGapsOneBlankEach",
       Dots("ABCDEFGH·IJKLMNOP·QRSTUVWX·YZABCD·FG·HIJKLMNOPQ·RSTUVWXYZA·BCDEFGHIJK·LMNOPQ·END·"),
       {Dots("ABCDEFGH···IJKLMNOP···QRSTUVWX··YZABCD·FG"), Dots("HIJKLMNOPQ··RSTUVWXYZA··BCDEFGHIJK·LMNOPQ"), "END"}},
      {"ShareOfOneGivesTheOnlyGapTwoBlanks",
       Dots("ABCDEFGH·IJKLMNOP·QRSTUVWX·YZABCD·FG·HIJKLMNOPQRSTUVWXYZ·ABCDEFGHIJKLMNOPQRS·END·"),
       {Dots("ABCDEFGH···IJKLMNOP···QRSTUVWX··YZABCD·FG"), Dots("HIJKLMNOPQRSTUVWXYZ···ABCDEFGHIJKLMNOPQRS"), "END"}},
      // A share of 5, then a line short by two blanks: the first gap takes both.
      {"LargeShareGivesTheFirstGapBothBlanks",
       Dots("ABCDEFGHIJ·KLMNOPQRST·UVWXYZABC·HIJKLMNOPQ·RSTUVWXYZA·BCDEFGHIJK·LMNOPQ·END·"),
       {Dots("ABCDEFGHIJ······KLMNOPQRST······UVWXYZABC"), Dots("HIJKLMNOPQ···RSTUVWXYZA·BCDEFGHIJK·LMNOPQ"), "END"}},
  };
}

// The fixture holds nothing; it only gives the cases a test name of their own. Each case makes its
// own records, so no share or mark passes from one to the next.
class WrapDescriptionTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapDescriptionTest, BuildsExpectedRecords) {
  const WrapCase& c = GetParam();
  ListRecords records = MarkedRecords();
  const std::int16_t count = WrapDescription(c.text, kHeader, records);

  // The loop reads as many records as the case expects, so a wrong count must stop the test before
  // it.
  ASSERT_EQ(count, static_cast<std::int16_t>(c.wrapped.size()));
  for (std::size_t k = 0; k < c.wrapped.size(); ++k) {
    // The header opens only the first record, and the others start with the same width of blanks.
    const std::string& prefix = k == 0 ? kHeader : kIndent;
    EXPECT_EQ(records.Record(static_cast<std::int16_t>(k + 1)), Record(prefix + c.wrapped[k])) << "record " << k + 1;
  }
  ExpectUntouchedBehind(records, count);
  EXPECT_FALSE(records.description_cut);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, WrapDescriptionTest, ::testing::ValuesIn(WrapCases()),
                         [](const ::testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

// The clean-up is checked apart from the wrap here, so that a wrong character can be told from a
// wrong line break.
struct CleanCase {
  const char* name;
  std::string text;
  std::string cleaned;
};

void PrintTo(const CleanCase& c, std::ostream* out) { *out << c.name; }

class CleanDescriptionTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanDescriptionTest, Cleans) { EXPECT_EQ(Cleaned(GetParam().text), GetParam().cleaned); }

// Letters keep two of a run and most other characters one, so "xxxxxxxxxx ====== 1111111" gives
// "xx = 1111111". Dropped characters do not part a run: three A with code 1 between them still
// count as three and leave "AA". The exceptions go by whole words: "III" stays, but "III.." is no
// numeral and becomes "II.". Some literals are split because a hex escape takes in all hex digits
// that follow it: "\x01A" would be one character, not code 1 and an A.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanDescriptionTest,
    ::testing::Values(CleanCase{"Decoration",
                                Dots("-->·Great·new·game!!!·Sooo·much·fun...··1000·levels,·BOOKKEEPER·mode·"),
                                Dots("Great·new·game!·Soo·much·fun.·1000·levels,·BOOKKEEPER·mode·")},
                      CleanCase{"BlankRunsAndLeadingBlanks", Dots("···A····B··"), Dots("A·B·")},
                      CleanCase{"DiscardedCharactersInvisibleToRepeats",
                                "A\x01"
                                "A\x01"
                                "A",
                                "AA"},
                      CleanCase{"HighCodesDiscarded", "x\x7D\x7E\x7F\xA9\xB0\xC4\xDB\xE0\xE2\xFFy", "xy"},
                      // The CP437 letters 128 to 168 and 225 are kept, repeats cut as any letter's.
                      CleanCase{"Cp437LettersKept",
                                "Caf\x82 \x80\x81\x9F\xA7\xA8 Stra\xE1"
                                "e \x82\x82\x82\x82 \x84\x84",
                                "Caf\x82 \x80\x81\x9F\xA7\xA8 Stra\xE1"
                                "e \x82\x82 \x84\x84"},
                      CleanCase{"Cp437LettersAreNotStripped",
                                "--\x8F"
                                "sa",
                                "\x8F"
                                "sa"},
                      CleanCase{"Codes28To31Pass", "a\x1C\x1D\x1E\x1F", "a\x1C\x1D\x1E\x1F"},
                      CleanCase{"DroppedCharactersCutLongRuns", "xxxxxxxxxx ====== 1111111", "xx = 1111111"},
                      CleanCase{"StripSetAtStartOnly", "[\"*=-> |\\/&^%$#@!:;] OK [x] -- \"q\"", "OK [x] - \"q\""},
                      CleanCase{"OnlyStripSet", "---- ## [[ ", ""}, CleanCase{"Empty", "", ""},
                      // A word holding "://" or "www." in any case is a web address.
                      CleanCase{"AddressKeepsRepeatsAndTilde", "see http://www.x.com/~a//b--c...}!!! now!!! ",
                                "see http://www.x.com/~a//b--c...}!!! now! "},
                      CleanCase{"AddressMarkInAnyCase", "x <WwW.A..B>>> HTTPS://Z ", "x <WwW.A..B>>> HTTPS://Z "},
                      CleanCase{"AddressLosesControlsAndHighCodes", "http://a\tb\x7F\xB0/\x1C ", "http://ab/\x1C "},
                      CleanCase{"AddressKeepsCp437Letters",
                                "www.\x9A\x9A\x9A"
                                "ber.de/\xE1 ",
                                "www.\x9A\x9A\x9A"
                                "ber.de/\xE1 "},
                      CleanCase{"NearMissesAreCleaned", "ww..a http:/x!! :/ /b!! ", "ww.a http:/x! :/ /b! "},
                      CleanCase{"WordsBesideAnAddressAreCleaned", "a--b www.x--y c--d ", "a-b www.x--y c-d "},
                      // The leading strip takes decoration from an address too.
                      CleanCase{"LeadingStripStillApplies", "--> <www.x.y> ", "www.x.y> "},
                      CleanCase{"BlankRunAfterAnAddress", "www.a.b    c ", "www.a.b c "},
                      // "++" after a letter or digit, Roman numerals and "WWW" keep their repeats.
                      CleanCase{"PlusPlusAfterALetterOrDigit", "C++ g++ Notepad++ 1++ C+++ a ++ b ",
                                "C++ g++ Notepad++ 1++ C++ a + b "},
                      CleanCase{"RomanNumeralsAndWww", "III XXIII. VIII) WWW, www wWw III.. (VIII IIIa MMM wwww Iii ",
                                "III XXIII. VIII) WWW, www wWw II. (VII IIa MM ww Iii "}),
    [](const ::testing::TestParamInfo<CleanCase>& info) { return info.param.name; });

TEST(CleanDescriptionLimitTest, LeavesOutCharactersBeyondTheTextLimit) {
  // 45,000 characters that the clean-up has no reason to change, so the expected result is simply
  // the start of the text, cut at the limit.
  const std::string text = Repeat("ab ", 15000);
  EXPECT_EQ(Cleaned(text), text.substr(0, kMaxTextLength));
}

TEST(WrapDescriptionLongTest, KeepsFirstNineteenLines) {
  const std::string full_line = "ABCDEFGHIJKLMNOPQRST ABCDEFGHIJKLMNOPQRST";
  // Distinct last lines show which of the many lines end up stored.
  std::string text;
  // A word of 20 letters, a blank, 18 letters, the marking letter and Z make 41 characters: each
  // piece fills a line exactly, is not widened, and its closing blank stands in column 42. Thirty
  // pieces are 11 more than the records hold.
  for (int i = 0; i < 30; ++i) text += full_line.substr(0, 39) + static_cast<char>('A' + i % 26) + "Z ";
  ListRecords records = MarkedRecords();
  ASSERT_EQ(WrapDescription(text, kHeader, records), 19);
  for (std::int16_t k = 1; k <= 19; ++k) {
    // Record k must end in the letter of piece k, from A in the first to S in the nineteenth. A
    // wrap that went on storing past the last record would show a later letter.
    const std::string expected = full_line.substr(0, 39) + static_cast<char>('A' + (k - 1) % 26) + "Z";
    EXPECT_EQ(records.Record(k), Record((k == 1 ? kHeader : kIndent) + expected));
  }
  EXPECT_TRUE(records.description_cut);
}

TEST(WrapDescriptionLongTest, TellsWhetherTextWasLeftOverAfterTheLastRecord) {
  // 41 characters and a closing blank, so each repeat makes exactly one record and the counts
  // below can be read from the number of repeats.
  const std::string full_line = "ABCDEFGHIJKLMNOPQRST ABCDEFGHIJKLMNOPQRST ";
  struct Case {
    std::string text;
    std::int16_t count;
    bool cut;
  };
  // The edge is at 19 full lines. They fit without a cut, one more word sets the mark, and one
  // more blank does not, since the clean-up removes it and no text is left over.
  const std::vector<Case> cases = {
      {Repeat(full_line, 18), 18, false},       {Repeat(full_line, 19), 19, false},
      {Repeat(full_line, 19) + "X ", 19, true}, {Repeat(full_line, 19) + " ", 19, false},
      {Repeat(full_line, 40), 19, true},
  };
  for (const Case& c : cases) {
    ListRecords records = MarkedRecords();
    // The mark starts as the opposite of what is expected, so the wrap has to write it in both
    // directions.
    records.description_cut = !c.cut;
    EXPECT_EQ(WrapDescription(c.text, kHeader, records), c.count) << c.text.size();
    EXPECT_EQ(records.description_cut, c.cut) << c.text.size();
  }
}

TEST(WrapDescriptionLongTest, LongestDescriptionStaysInTheRecords) {
  ListRecords records = MarkedRecords();
  // 2133 repeats of 15 characters and one blank are 31,996 characters, of which 19 records can
  // hold only a small part.
  const std::string text = Repeat("SHAREWARE GAME ", 2133) + " ";
  ASSERT_EQ(WrapDescription(text, kHeader, records), 19);
  EXPECT_EQ(Lines(records, 19).back(), kIndent + Dots("SHAREWARE··GAME··SHAREWARE·GAME·SHAREWARE"));
  EXPECT_TRUE(records.description_cut);
}

TEST(WrapDescriptionLongTest, ALaterShorterEntryWritesOnlyItsOwnRecords) {
  ListRecords records = MarkedRecords();
  ASSERT_EQ(WrapDescription(Repeat("SHAREWARE GAME ", 100), kHeader, records), 19);
  // The marks are put back, but description_cut is left as the long entry set it, so the short
  // entry must clear it by itself.
  records.bytes.fill(kUntouched);
  ASSERT_EQ(WrapDescription("TOOL ", kHeader, records), 1);
  EXPECT_EQ(records.Record(1), Record(kHeader + "TOOL"));
  // Eighteen records of the long entry lay behind this one. None may be written again, not even
  // with blanks, beyond the room allowed behind record 1.
  ExpectUntouchedBehind(records, 1);
  EXPECT_FALSE(records.description_cut);
}

TEST(WrapDescriptionHeaderTest, OnlyFirst34HeaderCharactersOpenTheFirstRecord) {
  ListRecords records = MarkedRecords();
  // 40 characters, six more than the header's width. If they were all taken over, the description
  // would start at index 40 instead of 34.
  const std::string long_header = kHeader + "EXTRA!";
  // The text has 71 characters. "FIRST LINE" and five times "WORDS" make 40, a sixth would not
  // fit, and the other five go to the second record.
  ASSERT_EQ(WrapDescription(Dots("FIRST·LINE·" + Repeat("WORDS·", 10)), long_header, records), 2);
  EXPECT_EQ(records.Record(1).substr(0, 34), kHeader);
  EXPECT_EQ(records.Record(1).substr(34, 5), "FIRST");
  EXPECT_EQ(records.Record(2).substr(0, 34), kIndent);
}

// Whatever the description, every record built has the listing's shape and
// the wrap keeps every non-blank character of the cleaned text in order.
TEST(WrapDescriptionPropertyTest, RecordsKeepShapeAndLoseNothing) {
  // A fixed seed makes the same texts on each run with one standard library, so a failure can be
  // repeated. The failing text is printed with most checks.
  std::mt19937 random(20240611);
  // Letters and digits that repeat, decoration, a tab and code B0, which are dropped, and code 1C,
  // which is kept. There is no 'w', ':' or '/', so no word can become a web address and escape the
  // usual clean-up.
  const std::string alphabet = "abcdefghijKLMNOP0123-=.!()\"[ \t\x1C\xB0";
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const int words = std::uniform_int_distribution<int>(0, 40)(random);
    for (int w = 0; w < words; ++w) {
      // Every fifth round allows words of up to 60 characters, longer than a line of 41, so that
      // the cutting of long words is reached as well.
      const int max_word = round % 5 == 0 ? 60 : 12;
      const int word_length = std::uniform_int_distribution<int>(1, max_word)(random);
      for (int i = 0; i < word_length; ++i) {
        text.push_back(alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)]);
      }
      text.push_back(' ');
    }
    text.push_back(' ');

    ListRecords records = MarkedRecords();
    const std::int16_t count = WrapDescription(text, kHeader, records);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, 19);
    std::string stored_characters;
    const std::vector<std::string> lines = Lines(records, count);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::string& line = lines[k];
      // At least one character must follow the 34 of the header or indent, so no record is built
      // empty, and at most 41 may, which ends the line at 75 of the 76 columns.
      ASSERT_GE(line.size(), 35u) << text;
      ASSERT_LE(line.size(), 75u) << text;
      EXPECT_EQ(line.substr(0, 34), k == 0 ? kHeader : kIndent);
      EXPECT_NE(line[34], ' ') << text;
      for (std::size_t i = 34; i < line.size(); ++i) {
        // Blanks are left out on both sides of the comparison, because line breaks and widened
        // gaps change only them. What remains must agree character by character.
        if (line[i] != ' ') stored_characters.push_back(line[i]);
      }
    }
    ExpectUntouchedBehind(records, count);
    std::string cleaned_characters;
    for (char c : Cleaned(text)) {
      if (c != ' ') cleaned_characters.push_back(c);
    }
    // The 19 records hold the start of the text; the wrap says whether that was all.
    EXPECT_EQ(cleaned_characters.compare(0, stored_characters.size(), stored_characters), 0) << text;
    // The mark must be set exactly when characters are missing. Blanks alone that found no room do
    // not count as a cut.
    EXPECT_EQ(records.description_cut, stored_characters.size() < cleaned_characters.size()) << text;
    // With fewer than 19 records there was still room, so the start of the text is not enough: all
    // of it must be there.
    if (count < 19) {
      EXPECT_EQ(stored_characters, cleaned_characters) << text;
    }
  }
}

}  // namespace
}  // namespace kevra
