// Fuzzes a whole run on an in-memory host: any file list, in line or record
// mode, with or without "/F" and an existing listing, optionally with one host
// operation failing. The run must end, touch nothing but its two files and
// the "/F" directory, keep the earlier records and write whole list records.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "run/closing_notice.h"
#include "run/error_trap.h"
#include "run/run_sequence.h"
#include "support/fault_env.h"
#include "support/memory_env.h"

using kevra::fuzz::Require;
using kevra::testing::Call;
using kevra::testing::FaultEnv;
using kevra::testing::MemoryEnv;
using kevra::testing::Op;

namespace {

constexpr std::size_t kRecord = 78;

// The first bytes of an input choose the run; the rest is the file list.
enum Flag : std::uint8_t {
  kDirectory = 1,  // "/FFILES"
  kRecords = 2,    // read as 40-byte records
  kExisting = 4,   // the output already holds records and a partial tail
  kNarrow = 8,     // other column options
  kFault = 16,     // fail one host operation (second and third byte)
};
constexpr std::size_t kHeaderBytes = 3;

const int kErrors[] = {EIO, ENOSPC, EACCES, EMFILE, ENOMEDIUM, EROFS, EAGAIN, EDQUOT, EBADF, ENXIO};

const std::string kExistingWhole = std::string(76, 'E') + "\r\n" + std::string(76, 'F') + "\r\n";
const std::string kExistingTail = "tail";

std::string ClosingText() {
  std::string text = "\r\n";
  for (const char* line : kevra::kClosingNotice) text += std::string(line) + "\r\n";
  return text;
}

bool IsInsideFiles(const std::string& path) {
  if (path == "FILES") return true;
  if (path.rfind("FILES/", 0) != 0) return false;
  const std::string leaf = path.substr(6);
  return !leaf.empty() && leaf.find('/') == std::string::npos && leaf != "." && leaf != "..";
}

// Nothing but the two named files, the working directory's listing (to find
// them whatever their case) and the "/F" directory is ever asked for.
void CheckConfinement(const FaultEnv& env, bool directory) {
  for (const Call& call : env.calls()) {
    switch (call.op) {
      case Op::kOpen:
        Require(call.path == "IN.BBS" || call.path == "OUT.LST", "only the two named files are opened");
        break;
      case Op::kStat:
        Require(call.path == "IN.BBS" || call.path == "OUT.LST" || (directory && IsInsideFiles(call.path)),
                "only the named files and the /F directory are looked at");
        break;
      case Op::kListDirectory:
        Require(call.path == "." || (directory && call.path == "FILES"),
                "only the working directory and the /F directory are listed");
        break;
      default: break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return 0;
  const std::uint8_t flags = data[0];
  const std::string list(reinterpret_cast<const char*>(data + kHeaderBytes), size - kHeaderBytes);

  MemoryEnv host;
  host.AddFile("IN.BBS", list);
  host.AddFile("SECRET.TXT", "not to be looked at", 800000000);
  host.AddFile("FILES/GAME.ZIP", std::string(1234, 'g'), 765000000);
  host.AddFile("FILES/F.ARC", "", 0);
  host.AddFile("FILES/.HIDDEN", "h", 900000000);
  host.AddFile("FILES/SUB/INNER.ZIP", "inner", 900000000);
  if (flags & kExisting) host.AddFile("OUT.LST", kExistingWhole + kExistingTail);
  // After every time of the host, so the "/F" directory's listing is kept.
  host.set_clock(1000000000);
  const std::map<std::string, std::string> before = host.Files();

  std::string tail = "in.bbs OUT.LST ";
  tail += (flags & kNarrow) ? "/N1-8 /S10-6 /T17-8 /D26" : "/N1-12 /S14-8 /T23-8 /D32";
  if (flags & kDirectory) tail += " /FFILES";
  if (flags & kRecords) tail += " /X40";
  if (flags & kExisting) tail += " /O";

  FaultEnv env(host);
  const bool fault = (flags & kFault) != 0;
  if (fault) {
    const int error = kErrors[(data[2] & 0x7f) % (sizeof kErrors / sizeof kErrors[0])];
    env.FailOperation(1 + data[1], error, (data[2] & 0x80) != 0);
  }
  env.set_operation_limit(200000);
  int exit_code = -1;
  try {
    exit_code = kevra::RunSequence(env, tail);
  } catch (const kevra::testing::RunawayRun&) {
    Require(false, "the run ends");
  }

  Require(exit_code == 0 || exit_code == 1, "exit code 0, or 1 after the trap's quit");
  Require(host.open_handles() == 0, "every file is closed at the end");
  CheckConfinement(env, (flags & kDirectory) != 0);
  std::map<std::string, std::string> after = host.Files();
  const std::string output = after["OUT.LST"];
  after.erase("OUT.LST");
  std::map<std::string, std::string> others = before;
  others.erase("OUT.LST");
  Require(after == others, "no file but the output changes");

  const std::string& whole = (flags & kExisting) ? kExistingWhole : std::string();
  Require(output.compare(0, whole.size(), whole) == 0, "the earlier records stay as they were");
  std::string written = output.substr(std::min(whole.size(), output.size()));
  if ((flags & kExisting) && written == kExistingTail) written.clear();
  Require(written.size() % kRecord == 0, "only whole list records are written");
  for (std::size_t r = 0; r < written.size(); r += kRecord) {
    Require(written.compare(r + 76, 2, "\r\n") == 0, "a list record ends with carriage return and line feed");
    for (std::size_t i = 34; i < 76; ++i) {
      const unsigned char c = static_cast<unsigned char>(written[r + i]);
      Require(c >= 28 && c < 125, "a record's description holds no code below 28 and none from 125 up");
    }
  }

  if (!fault) {
    const std::string& console = env.console();
    if (exit_code == 0) {
      Require(console == written + ClosingText(), "the console echoes every record, then the closing notice");
    } else {
      // Only an input with no line at all stops a run without a host failure.
      Require(written.empty(), "nothing is written when the trap quits");
      std::string quit;
      for (int i = 0; i < 5; ++i) quit += kevra::ReportLine(62) + "\r\n";
      quit += std::string(kevra::kQuitMessage) + "\r\n";
      Require(console == quit, "five reports of 62 and the quit line");
    }
  }
  return 0;
}
