// The size and date columns of a header, from the text cut from the list.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kevra::testing
