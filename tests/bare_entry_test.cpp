// Which trimmed name fields name a file, for an entry without a description.
#include "convert/bare_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kevra::testing {
namespace {

TEST(IsFileName, NamesButNotRulesOrTitles) {
  // CP437 letters count as letters: "\x8E\x99" is ÄÖ; "\x9C" (£) is a sign.
  const std::vector<std::string> names = {"3-DIM.MWB",    "README", "A",         "7",
                                          "12345678.ZIP", "_~$.1",  "FILE!.TXT", "\x8E\x99.ZIP"};
  const std::vector<std::string> others = {
      "",          "------------", "=====",   "Basic files", "1234567890123", "*.*",   "GAME?.ZIP", "C:GAME.ZIP",
      "BBS\\GAME", "BBS/GAME",     "A+B.ZIP", "A|B",         "A\"B",          "[A]",   "A,B",       "A;B",
      "A<B>",      "A=B",          "...",     "\x01X",       "_-_",           "\x9C.-"};
  for (const std::string& name : names) EXPECT_TRUE(IsFileName(name)) << name;
  for (const std::string& name : others) EXPECT_FALSE(IsFileName(name)) << name;
}

}  // namespace
}  // namespace kevra::testing
