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
      {"1.234.567", " 1234567"},      {"1 234", "    1234"},
      {"1'048'576", " 1048576"},      {"  12 345  ", "   12345"},
      {"1,234.567", "1234.567"},      {"123,456", "  123456"},
      {"12.5", "    12.5"},           {"1.2M", "    1.2M"},
      {"1.23.456", "1.23.456"},       {"1234.567", "1234.567"},
      {"1.234 567", ".234 567"},      {"1.234.56", "1.234.56"},
      {".234", "    .234"},           {"1.", "      1."},
      {"1.234.", "  1.234."},         {"123.456.789", "120564K"},
      {"12.345.678.901", "  11774M"}, {"0.000.000.001", "00000001"},
  };
  for (const FieldCase& c : cases) {
    const SizeColumn shown = AlignedSize(c.given);
    EXPECT_EQ(std::string(AsText(shown)), std::string(8 - std::min<std::size_t>(8, c.shown.size()), ' ') + c.shown)
        << c.given;
  }
}

}  // namespace
}  // namespace kevra::testing
