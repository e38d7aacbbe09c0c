// Fuzzes the description clean-up and wrap: any text gives at most 19 list
// lines of 35 to 75 characters, behind the header or 34 blanks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/line_table.h"
#include "convert/wrap_description.h"
#include "fuzz_check.h"

using kevra::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string kHeader = "GAME.ZIP        123456  03-15-94  ";
  static const std::string kIndent(34, ' ');
  static const std::string kUntouched = "untouched";
  // The caller always hands the description over with a closing blank.
  const std::string text = std::string(reinterpret_cast<const char*>(data), size) + " ";

  const bool may_hold_address = kevra::fuzz::HoldsAddressMark(text);

  kevra::LineTable lines;
  for (std::string& slot : lines.slots) slot = kUntouched;
  const std::int16_t count = kevra::WrapDescription(text, kHeader, lines);

  Require(count >= 0 && count <= kevra::kMaxListLines, "0 to 19 list lines");
  Require(lines.slots[0] == kUntouched, "slot 0 is never written");
  for (int k = 1; k <= count; ++k) {
    const std::string& line = lines.slots[static_cast<std::size_t>(k)];
    Require(line.size() >= 35 && line.size() <= 75, "a stored line holds 35 to 75 characters");
    Require(line.compare(0, 34, k == 1 ? kHeader : kIndent) == 0, "a line starts with the header or 34 blanks");
    for (std::size_t i = 34; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      Require(c >= 28 && c < 127, "the description holds no code below 28 and none from 127 up");
      Require(c < 125 || may_hold_address, "\"}\" and \"~\" are kept only in a web address");
    }
  }
  for (int k = count + 1; k < kevra::kLineTableSlots; ++k) {
    Require(lines.slots[static_cast<std::size_t>(k)] == kUntouched, "slots past the count are left alone");
  }
  return 0;
}
