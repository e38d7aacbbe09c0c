// The name, size and date columns of a header, from the text cut from the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "convert/entry_fields.h"

namespace kevra::testing {
namespace {

struct FieldCase {
  std::string given;
  std::string shown;
};

TEST(AlignedSize, ThousandsGroupedByOneSeparatorLoseIt) {
  const std::vector<FieldCase> cases = {
      {"1.234.567", " 1234567"},
      {"1 234", "    1234"},
      {"1'048'576", " 1048576"},
      {"  12 345  ", "   12345"},
      {"1,234.567", "1234.567"},
      {"123,456", "  123456"},
      {"12.5", "    12.5"},
      {"1.2M", "    1.2M"},
      {"1.23.456", "1.23.456"},
      {"1234.567", "1234.567"},
      {"1.234 567", ".234 567"},
      {"1.234.56", "1.234.56"},
      {".234", "    .234"},
      {"1.", "      1."},
      {"1.234.", "  1.234."},
      {"123.456.789", "120564K"},
      {"12.345.678.901", "  11774M"},
      {"0.000.000.001", "00000001"},
      // Digits and commas only, as most lists write them.
      {"661,908", "  661908"},
      {"12,345,678", "12345678"},
      {"123456789", "120564K"},
      {"00042", "   00042"},
      {",,7", "       7"},
      {"", ""},
      {" 0", "       0"},
      {"  12345678", "12345678"},
      {" 1 234", "    1234"},
      {"1234 ", "   1234 "},
  };
  for (const FieldCase& c : cases) {
    const SizeColumn shown = AlignedSize(c.given);
    EXPECT_EQ(std::string(AsText(shown)), std::string(8 - std::min<std::size_t>(8, c.shown.size()), ' ') + c.shown)
        << c.given;
  }
}

TEST(DateField, LongDatesAreShortenedToFitTheColumn) {
  const std::vector<FieldCase> cases = {
      {"12/16/2010", "12/16/10"},
      {"16.12.2010", "16.12.10"},
      {"5-2-1994", "5-2-94"},
      {"  5-2-1994", "5-2-94"},
      {"2010-12-16", "12-16-10"},
      {"19-Jul-91", "07-19-91"},
      {"9 Jun 88", "06-09-88"},
      {"19-JUL-1991", "07-19-91"},
      {"1/sep/2001", "09-01-01"},
      {"01.dec.99", "12-01-99"},
      {" 9 jun 1988 ", "06-09-88"},
      // Every other text is cut and padded as before.
      {"12-16-10", "12-16-10"},
      {"12/16-2010", "12/16-20"},
      {"12 16 2010", "12 16 20"},
      {"123/16/2010", "123/16/2"},
      {"2010/12/16", "2010/12/"},
      {"2010-1-16", "2010-1-1"},
      {"19-Jly-91", "19-Jly-9"},
      {"19-Jul-991", "19-Jul-9"},
      {"19-Jul/91", "19-Jul/9"},
      {"19--Jul-91", "19--Jul-"},
      {"  1-2", "  1-2"},
      {"", ""},
      {"Jul-19-91", "Jul-19-9"},
      {"19 July 1991", "19 July "},
  };
  for (const FieldCase& c : cases) {
    std::string shown = c.shown;
    shown.resize(8, ' ');
    EXPECT_EQ(std::string(AsText(DateField(c.given, 1, static_cast<std::int16_t>(c.given.size())))), shown) << c.given;
  }
}

TEST(AlignedSize, DigitsAndCommasOfEveryLengthAndRulesAreRightAligned) {
  const std::vector<FieldCase> cases = {
      {"1", "       1"},
      {"1,234", "    1234"},
      {"12,345", "   12345"},
      {"123,456", "  123456"},
      {"1234,567", " 1234567"},
      {",123", "     123"},
      {"1,2,3", "     123"},
      {"12,3456", "  123456"},
      {"1,,234", "    1234"},
      {"9,999,999", " 9999999"},
      {"99,999,999", "99999999"},
      {"1,234,567,8", "12345678"},
      {"12345678", "12345678"},
      {"12a", "     12a"},
      {"1,23a", "    123a"},
      {"123,45,", "   12345"},
      {"1234567,", " 1234567"},
      {",,,,,,,,", "        "},
      // A rule or a word: no digit, no comma.
      {"********", "********"},
      {"~~~", "     ~~~"},
      {" x ", "      x "},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(std::string(AsText(AlignedSize(c.given))), c.shown) << c.given;
  }
}

// A field cut from a line, and the same field when the line goes on behind
// it with blanks: a usual line is long, and its fields are cut from chunks.
struct LineFieldCase {
  std::string line;
  std::int16_t start;
  std::int16_t length;
  std::string field;
};

std::vector<std::string> LongAndShort(const std::string& line) { return {line, line + std::string(40, ' ')}; }

TEST(NameField, IsCutPaddedAndInCapitalsFromShortAndLongLines) {
  const std::vector<LineFieldCase> cases = {
      {"readme.txt", 1, 12, "README.TXT   "},
      {"\x87\x84t\x94.zip", 1, 12, "\x80\x8eT\x99.ZIP     "},
      {"abcdefghijklmnop", 1, 16, "ABCDEFGHIJKLM"},
      {"abcdefghijklmnopq", 1, 17, "ABCDEFGHIJKLM"},
      {"xx name", 4, 4, "NAME         "},
      {"anything", 3, 0, "             "},
      {"a{z}`@[", 1, 7, "A{Z}`@[      "},
      {"\xe1\xa4name", 1, 6, "\xe1\xa5NAME       "},
      {"name", 1, 20, "NAME         "},
      {"short", 9, 5, "             "},
  };
  for (const LineFieldCase& c : cases) {
    for (const std::string& line : LongAndShort(c.line)) {
      EXPECT_EQ(std::string(AsText(NameField(line, c.start, c.length))), c.field) << line;
    }
  }
}

TEST(SizeField, IsCutAndTrimmedFromShortAndLongLines) {
  const std::vector<LineFieldCase> cases = {
      {"   1234 ", 1, 8, "1234"},
      {"        ", 1, 8, ""},
      {"12 34", 1, 5, "12 34"},
      {"x 661,908", 2, 8, "661,908"},
      {"1234567890123456789", 1, 16, "1234567890123456"},
      {"12", 1, 17, "12"},
      {"ab  12  cd", 3, 6, "12"},
      {"12", 5, 8, ""},
  };
  for (const LineFieldCase& c : cases) {
    for (const std::string& line : LongAndShort(c.line)) {
      EXPECT_EQ(SizeField(line, c.start, c.length), c.field) << line;
    }
  }
}

// The size field and its column from one cut agree with the two steps
// apart, for the fields a usual line holds and the shapes around them.
TEST(CutSize, GivesTheFieldAndItsAlignedColumn) {
  const std::vector<LineFieldCase> cases = {
      {"x  661,908", 3, 8, "661,908"},  {"x 1234,567", 3, 8, "1234,567"}, {"x  1 234 5", 3, 8, "1 234 5"},
      {"x   1 234", 3, 8, "1 234"},     {"x 1234,  6", 3, 8, "1234,  6"}, {"x 12,34567", 3, 8, "12,34567"},
      {"x ********", 3, 8, "********"}, {"x  -- --", 3, 8, "-- --"},      {"x ,,,,,,,,", 3, 8, ",,,,,,,,"},
      {"x     ,123", 3, 8, ",123"},     {"x 12345678", 3, 8, "12345678"}, {"x 661,908 ", 3, 8, "661,908"},
      {"x  661908", 3, 7, "661908"},    {"x 1,234,56", 3, 8, "1,234,56"}, {"x      1.2", 3, 8, "1.2"},
      {"x        ", 3, 8, ""},          {"x 123,4567", 3, 9, "123,4567"}, {"x 1'048'5", 3, 8, "1'048'5"},
  };
  for (const LineFieldCase& c : cases) {
    for (const std::string& line : LongAndShort(c.line)) {
      const SizeFields size = CutSize(line, c.start, c.length);
      EXPECT_EQ(size.field, c.field) << line;
      EXPECT_EQ(AsText(size.aligned), AsText(AlignedSize(SizeField(line, c.start, c.length)))) << line;
    }
  }
  // Every field of eight characters from digits, commas, separators, blanks and a letter.
  std::mt19937 random(8);
  const std::string characters = "0123456789,,  .'x";
  for (int n = 0; n < 20000; ++n) {
    std::string line = "name ";
    for (int k = 0; k < 8; ++k) line.push_back(characters[random() % (n % 2 == 0 ? 12 : characters.size())]);
    for (const std::string& long_or_short : LongAndShort(line)) {
      const SizeFields size = CutSize(long_or_short, 6, 8);
      ASSERT_EQ(size.field, SizeField(long_or_short, 6, 8)) << line;
      ASSERT_EQ(AsText(size.aligned), AsText(AlignedSize(size.field))) << line;
    }
  }
}

// The fields cut from chunks where the run's layout says they lie are the
// fields cut one by one, for every line long enough to hold those chunks;
// a layout with a field longer than a chunk, or before the first column,
// has every line cut field by field.
TEST(FieldChunks, CutEachFieldAsTheLineIsCutFieldByField) {
  struct Layout {
    std::int16_t name_start, name_length, size_start, size_length, date_start, date_length;
    bool fits;
  };
  const std::vector<Layout> layouts = {
      {1, 12, 14, 8, 23, 8, true},   {1, 12, 13, 9, 23, 10, true}, {3, 16, 20, 7, 28, 9, true},
      {1, 8, 10, 8, 19, 8, true},    {1, 17, 14, 8, 23, 8, false}, {0, 12, 14, 8, 23, 8, false},
      {1, 12, 14, 8, 23, 17, false},
  };
  std::mt19937 random(3);
  const std::string characters = "abcXYZ09,.-/ \x84\x99";
  int usual_headers = 0;
  for (const Layout& l : layouts) {
    const HeaderChunks chunks =
        FieldChunks(l.name_start, l.name_length, l.size_start, l.size_length, l.date_start, l.date_length);
    ASSERT_EQ(chunks.fits, l.fits);
    if (!chunks.fits) continue;
    for (int n = 0; n < 3000; ++n) {
      std::string line;
      const std::size_t length = chunks.least_line + random() % 20;
      while (line.size() < length) line.push_back(characters[random() % characters.size()]);
      // Usual fields now and then: a name, a size with a comma, a date.
      if (n % 2 == 0) line.replace(static_cast<std::size_t>(l.size_start) - 1, 8, n % 4 == 0 ? " 661,908" : "  1,2 3");
      if (n % 3 != 2) line.replace(static_cast<std::size_t>(l.date_start) - 1, 8, "03-15-94");
      if (n % 5 != 4) line.replace(static_cast<std::size_t>(l.name_start) - 1, 8, "name.zip");
      const CharChunk name = ChunkName(LoadChunk(line.data() + chunks.name_from), chunks.name_kept);
      const CharChunk expected_name = NameLanes(line, l.name_start, l.name_length);
      ASSERT_EQ(std::memcmp(&name, &expected_name, sizeof name), 0) << line;
      const char* const size_field = line.data() + chunks.size_from;
      const SizeFields size = ChunkSize(LoadChunk(size_field), size_field, l.size_length);
      const SizeFields expected_size = CutSize(line, l.size_start, l.size_length);
      ASSERT_EQ(size.field, expected_size.field) << line;
      ASSERT_EQ(AsText(size.aligned), AsText(expected_size.aligned)) << line;
      const DateColumn date =
          ChunkDate(LoadChunk(line.data() + chunks.date_from), chunks.date_kept, line, l.date_start, l.date_length);
      ASSERT_EQ(AsText(date), AsText(DateField(line, l.date_start, l.date_length))) << line;
      // The header in one step, where it comes, is the header of the three fields.
      if (HeaderBytes usual; UsualHeader(line, chunks, &usual)) {
        ASSERT_EQ(AsText(usual), AsText(Header(expected_name, expected_size.aligned, date))) << line;
        ++usual_headers;
      }
    }
  }
  EXPECT_GT(usual_headers, 0);
}

// A usual line, and lines with one field unusual, which the fields give one by one.
TEST(UsualHeader, IsTheHeaderOfTheFieldsOfAUsualLine) {
  const HeaderChunks chunks = FieldChunks(1, 12, 14, 8, 23, 8);
  const std::string tail(40, ' ');
  HeaderBytes header;
  ASSERT_TRUE(UsualHeader("game.zip      661,908 03-15-94 " + tail, chunks, &header));
  EXPECT_EQ(AsText(header), "GAME.ZIP        661908  03-15-94  ");
  ASSERT_TRUE(UsualHeader("------------ -------- -------- " + tail, chunks, &header));
  EXPECT_EQ(AsText(header), "------------  --------  --------  ");
  ASSERT_TRUE(UsualHeader(std::string(31, ' ') + tail, chunks, &header));
  EXPECT_EQ(AsText(header), std::string(34, ' '));
  for (const char* const unusual :
       {"g\x84me.zip     661,908 03-15-94 ", "game.zip      1.234.56 03-15-94 ", "game.zip     661908   03-15-94 ",
        "game.zip      661,908 19-Jul-91 ", "game.zip      661,908 2010-12-16"}) {
    EXPECT_FALSE(UsualHeader(unusual + tail, chunks, &header)) << unusual;
  }
  EXPECT_FALSE(UsualHeader(std::string(31, ' ') + tail, FieldChunks(1, 12, 14, 7, 22, 8), &header));
  // A line that ends before every field has blanks for a header; one that
  // ends in a field has its fields cut one by one.
  for (const std::string_view line : {"", "  "}) {
    header.fill('x');
    ASSERT_TRUE(UsualHeader(line, FieldChunks(3, 12, 16, 8, 25, 8), &header));
    EXPECT_EQ(AsText(header), std::string(34, ' '));
  }
  EXPECT_FALSE(UsualHeader("game.zip", chunks, &header));
  EXPECT_FALSE(UsualHeader("", FieldChunks(1, 17, 14, 8, 23, 8), &header));
  // Short lines of every length, where they give a header in one step, give the fields' header.
  for (std::size_t length = 0; length < 20; ++length) {
    const std::string line = std::string("game.zip      661,908 03-15-94").substr(0, length);
    if (UsualHeader(line, FieldChunks(5, 12, 18, 8, 27, 8), &header)) {
      EXPECT_LE(length, 4U);
      EXPECT_EQ(AsText(header),
                AsText(Header(NameLanes(line, 5, 12), CutSize(line, 18, 8).aligned, DateField(line, 27, 8))));
    }
  }
}

TEST(DateField, IsCutOrShortenedFromShortAndLongLines) {
  const std::vector<LineFieldCase> cases = {
      {"12-01-90", 1, 8, "12-01-90"},    {"19-Jul-91", 1, 9, "07-19-91"},     {"2010-12-16", 1, 10, "12-16-10"},
      {"1-2", 1, 8, "1-2     "},         {"  01/02/03  ", 3, 8, "01/02/03"},  {"12-01-1990", 1, 8, "12-01-19"},
      {"12-01-1990", 1, 10, "12-01-90"}, {"5\x81-2-91", 1, 8, "5\x81-2-91 "}, {"abc 1234", 1, 8, "abc 1234"},
      {"x 9 jun 88", 3, 8, "06-09-88"},  {"1990", 1, 4, "1990    "},          {"", 1, 8, "        "},
  };
  for (const LineFieldCase& c : cases) {
    for (const std::string& line : LongAndShort(c.line)) {
      EXPECT_EQ(std::string(AsText(DateField(line, c.start, c.length))), c.field) << line;
    }
  }
}

}  // namespace
}  // namespace kevra::testing
