// A hostile file list: names that climb out of the "/F" directory and control
// codes meant for the terminal change nothing but the listing itself.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "convert/entry_fields.h"
#include "run/run_sequence.h"
#include "support/expected_output.h"
#include "support/fault_env.h"
#include "support/memory_env.h"

namespace kevra::testing {
namespace {

// A first line for /N1-12 /S14-8 /T23-8 /D32 with empty size and date, so
// that every entry asks the directory.
std::string Short(const std::string& name, const std::string& description) {
  std::string line = name;
  line.resize(31, ' ');
  return line + description + "\r\n";
}

TEST(HostileInput, NamesThatLeaveTheDirectoryAreNotSearched) {
  MemoryEnv host;
  host.AddFile("FILES/GAME.ZIP", std::string(4321, 'g'), 794232000);  // noon on 1995-03-03
  host.AddFile("OUT.ZIP", std::string(999, 'o'), 794188800);
  host.AddFile("FILES/SUB/IN.ZIP", std::string(77, 'i'), 794188800);
  const std::string list = Short("GAME.ZIP", "inside") + Short("..\\OUT.ZIP", "parent") +
                           Short("../OUT.ZIP", "parent") + Short("\\OUT.ZIP", "root") + Short("SUB\\IN.ZIP", "below") +
                           Short("C:OUT.ZIP", "drive") + "\r\n";
  host.AddFile("IN.BBS", list);
  const std::map<std::string, std::string> before = host.Files();
  FaultEnv env(host);

  ASSERT_EQ(RunSequence(env, "in.bbs OUT.LST /N1-12 /S14-8 /T23-8 /D32 /FFILES"), 0);

  for (const Call& call : env.calls()) {
    bool allowed = true;
    if (call.op == Op::kOpen) allowed = call.path == "IN.BBS" || call.path == "OUT.LST";
    if (call.op == Op::kStat)
      allowed = call.path == "IN.BBS" || call.path == "OUT.LST" || IsInsideDirectory(call.path, "FILES");
    if (call.op == Op::kListDirectory) allowed = call.path == "." || call.path == "FILES";
    EXPECT_TRUE(allowed) << OpName(call.op) << " " << call.path;
  }
  std::map<std::string, std::string> after = host.Files();
  after.erase("OUT.LST");
  EXPECT_EQ(after, before);
  // Only the plain name is completed; the others keep the list's empty fields.
  const auto unfilled = [](const std::string& name, const std::string& text) {
    std::string header = name.substr(0, 12);
    header.resize(13, ' ');
    return Record(header + std::string(21, ' ') + text);
  };
  EXPECT_EQ(host.Read("OUT.LST"), Record("GAME.ZIP          4321  03-03-95  inside") +
                                      unfilled("..\\OUT.ZIP", "parent") + unfilled("../OUT.ZIP", "parent") +
                                      unfilled("\\OUT.ZIP", "root") + unfilled("SUB\\IN.ZIP", "below") +
                                      unfilled("C:OUT.ZIP", "drive"));
}

TEST(HostileInput, ControlCodesReachTheListingButNotTheTerminal) {
  MemoryEnv host;
  // An escape sequence in the name field, which the description clean-up never sees.
  host.AddFile("IN.BBS", "\x1b]0;owned\x07.ZIP      1 01-01-90 text\r\n\r\n");
  FaultEnv env(host);
  env.set_terminal(true);
  ASSERT_EQ(RunSequence(env, "in.bbs OUT.LST /N1-12 /S14-8 /T23-8 /D32"), 0);
  const std::string written = host.Read("OUT.LST");
  ASSERT_EQ(written.size(), kListRecordLength);
  EXPECT_EQ(written.substr(0, 12), "\x1b]0;OWNED\x07.Z");
  const std::string shown = "?]0;OWNED?.Z" + written.substr(12, 64);
  EXPECT_NE(env.console().find(shown + "\r\n"), std::string::npos);
  EXPECT_EQ(env.console().find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace kevra::testing
