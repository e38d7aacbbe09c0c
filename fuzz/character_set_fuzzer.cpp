// Fuzzes the character sets: any bytes taken as UTF-8 convert to CP437 no
// longer than they were, CP437 text comes back from UTF-8 unchanged, and a
// whole run on a list whose fuzzed bytes straddle the 64 KiB probe reads it in
// the character set its first 64 KiB tell and writes well-formed records.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/character_set.h"
#include "convert/entry_fields.h"
#include "convert/letters.h"
#include "fuzz_check.h"
#include "run/run_sequence.h"
#include "support/memory_env.h"

using kevra::CharacterSet;
using kevra::fuzz::Require;

namespace {

constexpr std::size_t kProbe = kevra::kCharacterSetProbeSize;
constexpr char kEndOfText = '\x1a';

void CheckConversions(std::string_view bytes) {
  std::string cp437;
  const std::size_t dropped = kevra::AppendUtf8AsCp437(bytes, cp437);
  Require(cp437.size() <= bytes.size(), "a conversion to CP437 is never longer than its UTF-8");
  Require(dropped <= bytes.size(), "no more characters are dropped than there are bytes");
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    Require(cp437 == bytes && dropped == 0, "ASCII converts to itself");
  }
  // The bytes read as CP437 and written as UTF-8 come back as they were.
  std::string utf8;
  kevra::AppendCp437AsUtf8(bytes, utf8);
  bool beyond_ascii = false;
  Require(kevra::IsValidUtf8(utf8, &beyond_ascii), "CP437 written as UTF-8 is valid UTF-8");
  std::string back;
  Require(kevra::AppendUtf8AsCp437(utf8, back) == 0 && back == bytes, "CP437 comes back from its UTF-8 unchanged");
  // The probe takes only valid UTF-8 for UTF-8, but for a byte-order mark.
  const bool marked = bytes.starts_with("\xEF\xBB\xBF");
  if (kevra::ProbeCharacterSet(bytes, false) == CharacterSet::kUtf8 && !marked) {
    Require(kevra::IsValidUtf8(bytes), "a head probed as UTF-8 is valid UTF-8");
  }
  // Valid UTF-8 beyond ASCII stays UTF-8 when the head cuts it near its end,
  // as long as the head holds its first character beyond ASCII whole.
  if (!marked && kevra::IsUtf8BeyondAscii(bytes)) {
    const std::size_t first = static_cast<std::size_t>(
        std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
        bytes.begin());
    const auto lead = static_cast<unsigned char>(bytes[first]);
    const std::size_t first_end = first + (lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2);
    for (std::size_t back = 1; back <= 4 && back < bytes.size(); ++back) {
      const std::string_view head = bytes.substr(0, bytes.size() - back);
      if (head.size() < first_end) break;
      Require(kevra::ProbeCharacterSet(head, true) == CharacterSet::kUtf8,
              "a head cut inside valid UTF-8 is still UTF-8 when the list goes on");
    }
  }
}

// A few long entries of ASCII up to `length` bytes, the first describing
// "Café" in UTF-8 when asked, so that the head holds a character beyond ASCII.
// Their runs of "x" clean to two, so they give short records.
std::string Filler(std::size_t length, bool cafe) {
  constexpr std::size_t kEntryLength = 16 * 1024;
  std::string filler;
  int entry = 0;
  while (filler.size() + kEntryLength <= length) {
    std::string line = "F" + std::to_string(10000 + entry++) + ".ZIP";
    line.resize(31, ' ');
    line += entry == 1 && cafe ? "Caf\xC3\xA9 " : "plain ";
    line.resize(kEntryLength - 2, 'x');
    filler += line + "\r\n";
  }
  filler.append(length - filler.size(), ' ');
  return filler;
}

void CheckRunAtTheProbe(std::uint8_t placing, std::uint8_t options, std::string_view bytes) {
  // The fuzzed bytes start 1 to 256 bytes before the end of the head.
  std::string list = Filler(kProbe - 1 - placing, (options & 1) != 0) + std::string(bytes);
  if (options & 2) list.insert(0, "\xEF\xBB\xBF");
  kevra::testing::MemoryEnv host;
  host.AddFile("IN.BBS", list);
  const int exit_code = kevra::RunSequence(host, "in.bbs OUT.LST /N1-12 /S14-8 /T23-8 /D32");
  Require(exit_code == 0, "a list of short lines converts");

  // The head the probe reads: the first 64 KiB, up to the first Ctrl-Z.
  const std::size_t end_of_text = std::min(list.find(kEndOfText), list.size());
  const std::string_view head = std::string_view(list).substr(0, std::min(end_of_text, kProbe));
  const bool goes_on = end_of_text > kProbe;
  const bool utf8 = kevra::ProbeCharacterSet(head, goes_on) == CharacterSet::kUtf8;
  Require((host.errors().find("; read as UTF-8") != std::string::npos) == utf8,
          "the list is read in the character set its first 64 KiB tell");

  const std::string output = host.Files()["OUT.LST"];
  Require(output.size() % kevra::kListRecordLength == 0, "only whole list records are written");
  for (std::size_t r = 0; r < output.size(); r += kevra::kListRecordLength) {
    Require(output.compare(r + 76, 2, "\r\n") == 0, "a list record ends with carriage return and line feed");
    for (std::size_t i = 34; i < 76; ++i) {
      const auto c = static_cast<unsigned char>(output[r + i]);
      Require(c >= 28 && (c < 127 || kevra::IsKeptLetter(c)),
              "a record's description holds no code below 28 and from 127 up only CP437 letters");
    }
  }
  if (options & 1) {
    const std::string cafe = utf8 ? "Caf\x82" : "Caf";
    Require(output.compare(34, cafe.size() + 1, cafe + " ") == 0, "the first entry's letter is read as the list is");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  CheckConversions(bytes);
  CheckRunAtTheProbe(data[0], data[1], bytes);
  return 0;
}
