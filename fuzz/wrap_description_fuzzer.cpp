// Fuzzes the description clean-up and wrap: any text gives at most 19 list
// records, each a line of 35 to 75 characters behind the header or 34 blanks,
// padded with blanks and ended by CR LF, and nothing written far behind them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/letters.h"
#include "convert/list_records.h"
#include "convert/wrap_description.h"
#include "fuzz_check.h"

using kevra::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string kHeader = "GAME.ZIP        123456  03-15-94  ";
  static const std::string kIndent(34, ' ');
  constexpr char kUntouched = '~';
  // The caller always hands the description over with a closing blank.
  const std::string text = std::string(reinterpret_cast<const char*>(data), size) + " ";

  const bool may_hold_address = kevra::fuzz::HoldsAddressMark(text);

  kevra::ListRecords records;
  records.bytes.fill(kUntouched);
  const std::int16_t count = kevra::WrapDescription(text, kHeader, records);

  Require(count >= 0 && count <= kevra::kMaxListLines, "0 to 19 list records");
  for (std::int16_t k = 1; k <= count; ++k) {
    const std::string_view record = records.Record(k);
    Require(record.substr(kevra::kListLineWidth) == "\r\n", "a record ends with CR LF");
    Require(record.compare(0, 34, k == 1 ? kHeader : kIndent) == 0, "a record starts with the header or 34 blanks");
    const std::size_t end = record.find_last_not_of(' ', kevra::kListLineWidth - 1) + 1;
    Require(end >= 35 && end <= 75, "a record's line holds 35 to 75 characters before its padding");
    Require(record[34] != ' ', "the description starts in column 35");
    for (std::size_t i = 34; i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(record[i]);
      Require(c >= 28 && (c < 127 || kevra::IsKeptLetter(c)),
              "the description holds no code below 28 and from 127 up only CP437 letters");
      Require((c != '}' && c != '~') || may_hold_address, "\"}\" and \"~\" are kept only in a web address");
    }
  }
  const std::size_t untouched_from =
      count == 0 ? 0 : kevra::ListRecords::RecordOffset(count + 1) + kevra::ListRecords::kBlockRoom;
  for (std::size_t i = untouched_from; i < records.bytes.size(); ++i) {
    Require(records.bytes[i] == kUntouched, "nothing is written behind the block room after the last record");
  }
  return 0;
}
