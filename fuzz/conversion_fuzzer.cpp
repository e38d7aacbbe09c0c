// Fuzzes a whole run on an in-memory host: any file list, in line or record
// mode, with or without "/F" and an existing listing (or a copy of the list in
// its place), from its first line or a later one, optionally with one host
// operation failing. The run must end,
// touch nothing but its two files and the "/F" directory, keep the earlier
// records, write whole list records, never write into a file that is not a
// listing, and leave no empty listing behind when it quits.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "convert/character_set.h"
#include "convert/entry_fields.h"
#include "convert/letters.h"
#include "fuzz_check.h"
#include "host/record_file.h"
#include "run/run_sequence.h"
#include "support/expected_output.h"
#include "support/fault_env.h"
#include "support/memory_env.h"

using kevra::fuzz::Require;
using kevra::testing::Call;
using kevra::testing::ClosingText;
using kevra::testing::FaultEnv;
using kevra::testing::IsInsideDirectory;
using kevra::testing::MemoryEnv;
using kevra::testing::Op;
using kevra::testing::QuitAfterFive;

namespace {

// The first bytes of an input choose the run; the rest is the file list.
enum Flag : std::uint8_t {
  kDirectory = 1,      // "/FFILES"
  kRecords = 2,        // read as 40-byte records
  kExisting = 4,       // the output already holds records and a partial tail
  kNarrow = 8,         // other column options
  kFault = 16,         // fail one host operation (second and third byte)
  kForeign = 32,       // the output already exists and holds a copy of the list
  kContinuation = 64,  // continuation lines read from column 3
  kBare = 128,         // "/E": entries without a description listed by name
};
constexpr std::size_t kHeaderBytes = 3;

const int kErrors[] = {EIO, ENOSPC, EACCES, EMFILE, ENOMEDIUM, EROFS, EAGAIN, EDQUOT, EBADF, ENXIO};

const std::string kExistingWhole = std::string(76, 'E') + "\r\n" + std::string(76, 'F') + "\r\n";
const std::string kExistingTail = "tail";

// Nothing but the two named files, the working directory's listing (to find
// them whatever their case) and the "/F" directory is ever asked for.
void CheckConfinement(const FaultEnv& env, bool directory) {
  for (const Call& call : env.calls()) {
    switch (call.op) {
      case Op::kOpen:
        Require(call.path == "IN.BBS" || call.path == "OUT.LST", "only the two named files are opened");
        break;
      case Op::kStat:
        Require(call.path == "IN.BBS" || call.path == "OUT.LST" || (directory && IsInsideDirectory(call.path, "FILES")),
                "only the named files and the /F directory are looked at");
        break;
      case Op::kRemoveFile: Require(call.path == "OUT.LST", "only the listing is ever removed"); break;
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
  const bool foreign = (flags & kForeign) != 0 && (flags & kExisting) == 0;
  if (flags & kExisting) host.AddFile("OUT.LST", kExistingWhole + kExistingTail);
  if (foreign) host.AddFile("OUT.LST", list);
  // After every time of the host, so the "/F" directory's listing is kept.
  host.set_clock(1000000000);
  const std::map<std::string, std::string> before = host.Files();

  std::string tail = "in.bbs OUT.LST ";
  tail += (flags & kNarrow) ? "/N1-8 /S10-6 /T17-8 /D26" : "/N1-12 /S14-8 /T23-8 /D32";
  if (flags & kDirectory) tail += " /FFILES";
  if (flags & kRecords) tail += " /X40";
  if (flags & kContinuation) tail += " /C3";
  if (flags & kBare) tail += " /E";
  if (flags & (kExisting | kForeign)) tail += " /O";
  // Without a fault the second byte begins the run at a line of the list.
  if (!(flags & kFault) && data[1] != 0) tail += " /R" + std::to_string(data[1] % 16);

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

  // Exit code 2 refuses an output that is not a listing, or, after failures
  // that kept the opening from removing the file it made, an existing one.
  Require(exit_code == 0 || exit_code == 1 || ((foreign || fault) && exit_code == 2),
          "exit code 0, or 1 after the trap's quit, or 2 for an output that is not a listing");
  Require(host.open_handles() == 0, "every file is closed at the end");
  CheckConfinement(env, (flags & kDirectory) != 0);
  std::map<std::string, std::string> after = host.Files();
  const bool output_exists = host.Exists("OUT.LST");
  const std::string output = after["OUT.LST"];
  after.erase("OUT.LST");
  std::map<std::string, std::string> others = before;
  others.erase("OUT.LST");
  Require(after == others, "no file but the output changes");
  if (!(flags & (kExisting | kForeign)) && exit_code == 1 && output.size() < kevra::kListRecordLength) {
    // Unless a failure kept the removal from its work.
    Require(!output_exists || fault, "a new listing that took no whole record is removed after the quit");
  }

  if (exit_code == 2) {
    const auto earlier = before.find("OUT.LST");
    Require(output == (earlier == before.end() ? std::string() : earlier->second),
            "a refused output is left as it was");
    return 0;
  }
  std::string foreign_whole;
  if (foreign) {
    // Appended to: then it was a listing, every whole record ending in CR LF,
    // unless a failed read kept the check from deciding.
    foreign_whole = list.substr(0, std::min<std::size_t>(list.size() / kevra::kListRecordLength, kevra::kMaxRecords) *
                                       kevra::kListRecordLength);
    for (std::size_t r = 0; r < foreign_whole.size(); r += kevra::kListRecordLength) {
      Require(fault || foreign_whole.compare(r + 76, 2, "\r\n") == 0, "only a listing of whole records is appended to");
    }
  }
  const std::string& whole = (flags & kExisting) ? kExistingWhole : foreign_whole;
  Require(output.compare(0, whole.size(), whole) == 0, "the earlier records stay as they were");
  std::string written = output.substr(std::min(whole.size(), output.size()));
  if ((flags & kExisting) && written == kExistingTail) written.clear();
  if (foreign && written == list.substr(whole.size())) written.clear();
  Require(written.size() % kevra::kListRecordLength == 0, "only whole list records are written");
  // A list read as UTF-8 may join a mark where it drops a character.
  std::string converted;
  kevra::AppendUtf8AsCp437(list, converted);
  const bool may_hold_address = kevra::fuzz::HoldsAddressMark(list) || kevra::fuzz::HoldsAddressMark(converted);
  for (std::size_t r = 0; r < written.size(); r += kevra::kListRecordLength) {
    Require(written.compare(r + 76, 2, "\r\n") == 0, "a list record ends with carriage return and line feed");
    for (std::size_t i = 34; i < 76; ++i) {
      const unsigned char c = static_cast<unsigned char>(written[r + i]);
      Require(c >= 28 && (c < 127 || kevra::IsKeptLetter(c)),
              "a record's description holds no code below 28 and from 127 up only CP437 letters");
      Require((c != '}' && c != '~') || may_hold_address, "\"}\" and \"~\" are kept only in a web address");
    }
  }

  if (!fault) {
    const std::string& console = env.console();
    if (exit_code == 0) {
      Require(console == written + ClosingText(), "the console echoes every record, then the closing notice");
    } else {
      // Only an input with no line at all stops a run without a host failure.
      Require(written.empty(), "nothing is written when the trap quits");
      Require(console == QuitAfterFive(62), "five reports of 62 and the quit line");
    }
  }
  return 0;
}
