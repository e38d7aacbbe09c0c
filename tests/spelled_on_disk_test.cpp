// A typed DOS-form name given back as its entry is spelled on disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dos_path.h"

namespace kevra {
namespace {

struct SpellingCase {
  std::string typed;
  std::string host_path;
  std::string spelled;
};

TEST(SpelledOnDisk, TakesEachComponentFromDiskAndTheRestAsTyped) {
  const std::vector<SpellingCase> cases = {
      {"all.lst", "All.Lst", "All.Lst"},
      {"sub\\all.lst", "Sub/All.Lst", "Sub\\All.Lst"},
      // The separators and the drive are the user's; a run of them stays.
      {"c:\\srv//files\\\\x.bbs", "/SRV/Files/X.bbs", "c:\\SRV//Files\\\\X.bbs"},
      {"c:x.bbs", "X.BBS", "c:X.BBS"},
      {"/dev/full", "/dev/full", "/dev/full"},
      {"..\\in.bbs", "../In.bbs", "..\\In.bbs"},
      // A trailing separator names the directory itself.
      {"bbs\\", "Bbs", "Bbs\\"},
      // A wild card stays as typed: it is no name on disk.
      {"bbs\\in.b?s", "Bbs/in.bbs", "Bbs\\in.b?s"},
      // Names that do not correspond stay as typed.
      {"a\\b", "A", "a\\b"},
      {"c:", ".", "c:"},
  };
  for (const SpellingCase& c : cases) EXPECT_EQ(SpelledOnDisk(c.typed, c.host_path), c.spelled) << c.typed;
}

}  // namespace
}  // namespace kevra
