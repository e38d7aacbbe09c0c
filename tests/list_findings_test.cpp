// Which continuation lines count as holding text left of the column they are
// read from: letters of the code page count as letters, marks and blanks do not.
#include "convert/list_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kevra::testing {
namespace {

TEST(ListFindings, ContinuationTextLeftOfTheColumnIsALetterOrADigit) {
  struct Case {
    std::string line;
    bool counted;
  };
  const std::vector<Case> cases = {
      {"  for all sorts of services", true},
      {"  7 more files", true},
      {"  \x9A"
       "ber alles",
       true},                    // Ü, a CP437 letter
      {"  \x9C 12 only", true},  // £ is a sign, but the digits count
      {"  |       marked", false},
      {"  +       marked", false},
      {"  \x9C\x9D\xC4\xC4    box", false},  // signs and box drawing
      {"          text at the column", false},
  };
  for (const Case& c : cases) {
    ListFindings findings;
    findings.LineRead(c.line.size());
    findings.ContinuationRead(c.line, 11);
    EXPECT_EQ(findings.text_left_of_column(), c.counted ? 1 : 0) << c.line;
  }
}

// A letter anywhere left of a far column is found, with its column, in blank
// lines of every length: lines shorter than the column, and lines whose
// blank stretch ends on each side of a group of eight.
TEST(ListFindings, ContinuationTextIsFoundAtEveryPlaceLeftOfAFarColumn) {
  constexpr std::int16_t kColumn = 32;
  for (std::size_t length = 2; length <= 40; ++length) {
    const std::string blank(length, ' ');
    ListFindings blank_only;
    blank_only.LineRead(length);
    blank_only.ContinuationRead(blank + "text", kColumn);
    EXPECT_EQ(blank_only.text_left_of_column(), length < kColumn - 1 ? 1 : 0) << length;
    for (std::size_t at = 0; at < length && at < kColumn - 1; ++at) {
      std::string line = blank;
      line[at] = 'x';
      ListFindings findings;
      findings.LineRead(line.size());
      findings.ContinuationRead(line, kColumn);
      ASSERT_EQ(findings.text_left_of_column(), 1) << length << " " << at;
      EXPECT_EQ(findings.leftmost_text_column(), at + 1) << length << " " << at;
    }
  }
}

}  // namespace
}  // namespace kevra::testing
