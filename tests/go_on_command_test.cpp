// The line a full listing ends with gives a command only for a line that
// "/R" can name, and that command reads the line back.
#include "run/go_on_command.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/run_progress.h"
#include "host/env.h"
#include "run/options.h"

namespace kevra {
namespace {

std::string FullLineAt(int line) {
  const Options options = ParseCommandTail("all.bbs all.lst /N1-12 /R5");
  RunProgress progress(PosixEnvInstance());
  progress.EntryBegun("GAME.ZIP      ", line);
  return ListingFullLine(PosixEnvInstance(), options, progress, "all.lst");
}

TEST(ListingFullLine, GivesTheCommandForALineRCanName) {
  const std::string line = FullLineAt(kMaxFirstLine);
  const std::string going_on = "/N1-12 /R999999999";
  ASSERT_EQ(line.substr(line.size() - going_on.size()), going_on);
  EXPECT_EQ(ParseCommandTail("all.bbs all2.lst " + going_on).first_line, kMaxFirstLine);
}

TEST(ListingFullLine, GivesNoCommandPastTheLastLineRCanName) {
  EXPECT_EQ(FullLineAt(kMaxFirstLine + 1),
            "the listing all.lst is full at 32767 records; the list goes on at line 1000000000 (entry GAME.ZIP), "
            "past the last one /R can name (999999999)");
}

}  // namespace
}  // namespace kevra
