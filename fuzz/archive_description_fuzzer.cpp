// Fuzzes the description taken from an archive: any bytes, as the file of an
// entry in the "/F" directory, read within the limits, give at most 19 list
// records of the listing's characters, or no description with a reason; the
// file is closed again, and a failed read of the host gives no description.
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/description_member.h"
#include "convert/entry_fields.h"
#include "convert/letters.h"
#include "convert/list_records.h"
#include "convert/member_text.h"
#include "convert/text.h"
#include "convert/wrap_description.h"
#include "fuzz_check.h"
#include "host/text_limit.h"
#include "support/fault_env.h"
#include "support/memory_env.h"

using kevra::ArchiveDescription;
using kevra::fuzz::Require;
using kevra::testing::Call;
using kevra::testing::FaultEnv;
using kevra::testing::MemoryEnv;
using kevra::testing::Op;

// Runs one archive through the reader and then, if a text came out, through the conversion chain
// to list records. The first byte settles a fault and the rest become the bytes of the archive.
// FaultEnv sits in front of MemoryEnv, so its call log tells what was asked of the host while
// MemoryEnv still counts the open handles. The log and the handles are checked before the verdict,
// so they hold for failed reads too; only a kText verdict goes on to the wrap.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte may choose a read of the archive that fails.
  const std::uint8_t choice = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  MemoryEnv host;
  host.AddFile("FILES/GAME.ZIP", bytes);
  FaultEnv env(host);
  const bool fails_a_read = (choice & 0x80) != 0;
  // The low four bits choose which host operation fails, counted from 1: a first byte of 0x83
  // gives operation 4, and 0x8F gives 16. Without the top bit nothing is made to fail, whatever
  // the other bits are.
  if (fails_a_read) env.FailOperation(1 + (choice & 0x0F), EIO, (choice & 0x40) != 0);
  const ArchiveDescription read = kevra::ReadArchiveDescription(env, "FILES/GAME.ZIP");

  Require(host.open_handles() == 0, "the archive is closed again");
  for (const Call& call : env.calls()) {
    Require(call.op == Op::kOpen || call.op == Op::kReadAt || call.op == Op::kLength || call.op == Op::kClose,
            "an archive is only opened, read, measured and closed");
    Require(call.op != Op::kOpen || call.mode == kevra::OpenMode::kRead, "an archive is opened for reading only");
  }
  // The log is asked, not fails_a_read, because the chosen operation may be an open or a length,
  // or may lie beyond the last one made. Only a kReadAt that reports an error has to end in
  // kUnreadable with this reason.
  bool read_failed = false;
  for (const Call& call : env.calls()) read_failed = read_failed || (call.op == Op::kReadAt && call.error != 0);
  if (read_failed) {
    Require(read.verdict == ArchiveDescription::Verdict::kUnreadable && read.reason == "a read error",
            "a failed read gives no description");
  }
  if (read.verdict != ArchiveDescription::Verdict::kText) {
    Require(!read.reason.empty(), "an archive without a description has a reason");
    return 0;
  }
  Require(read.text.size() <= kevra::kMemberTextRoom, "at most 8 KiB of the member are read");
  Require(read.member == "FILE_ID.DIZ" || read.member == "DESC.SDI", "the member is FILE_ID.DIZ or DESC.SDI");

  // The buffer is static and keeps bytes of earlier inputs, so only the first length characters
  // count. The closing blank comes last because the wrap expects its text to end with one.
  static std::array<char, kevra::kMaxTextLength> text;
  std::size_t length = kevra::AppendMemberText(read.text, text.data(), 0);
  kevra::ApplyTitleCase(text.data(), length);
  length = kevra::AddClosingBlank(text.data(), length);
  const std::string_view description(text.data(), length);

  // The header must be exactly kHeaderWidth characters, 34, since record 1 is compared with it
  // over that width and later records with as many blanks.
  static const std::string kHeader = "GAME.ZIP          1000  01-02-94  ";
  static kevra::ListRecords records;
  const std::int16_t count = kevra::WrapDescription(description, kHeader, records);
  Require(count >= 0 && count <= kevra::kMaxListLines, "0 to 19 list records");
  // The marks are looked for in the converted text and not in the archive's bytes, because that
  // text is what the wrap sees.
  const bool may_hold_address = kevra::fuzz::HoldsAddressMark(description);
  for (std::int16_t k = 1; k <= count; ++k) {
    const std::string_view record = records.Record(k);
    Require(record.substr(kevra::kListLineWidth) == "\r\n", "a record ends with CR LF");
    Require(record.compare(0, kevra::kHeaderWidth, k == 1 ? kHeader : std::string(kevra::kHeaderWidth, ' ')) == 0,
            "a record starts with the header or 34 blanks");
    for (std::size_t i = kevra::kHeaderWidth; i < kevra::kListLineWidth; ++i) {
      // Plain char may be signed, and a letter from 128 up would then be negative and fail the
      // lower bound. The blanks that pad a record pass as 32.
      const unsigned char c = static_cast<unsigned char>(record[i]);
      Require(c >= 28 && (c < 127 || kevra::IsKeptLetter(c)),
              "a record's description holds only the listing's characters");
      Require((c != '}' && c != '~') || may_hold_address, "\"}\" and \"~\" are kept only in a web address");
    }
  }
  return 0;
}
