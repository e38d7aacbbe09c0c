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

}  // namespace
}  // namespace kevra::testing
