// The entry loop with one line of read-ahead; every step runs as one action
// under the error trap.
#include "convert/convert_entries.h"

#include <string>

#include "convert/entry_fields.h"
#include "convert/fill_from_directory.h"
#include "convert/text.h"
#include "convert/wrap_description.h"

namespace kevra {
namespace {

bool IsContinuation(std::string_view line) { return line.size() >= 2 && line[0] == ' ' && line[1] == ' '; }

// The 16-bit record counter wraps past 32,767, so the write after it is refused.
std::int16_t NextRecordNumber(std::int16_t counter) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(counter) + 1U);
}

// The working values of the loop; they carry over from entry to entry until
// an entry's steps replace them.
struct EntryValues {
  std::string current_line;
  bool line_unused = false;  // the current line still waits to be converted
  std::string name_field;
  std::string size_field;
  std::string date_field;
  std::string header;
  std::string description;
  std::int16_t line_count = 0;
  std::int16_t record_counter = 0;
};

}  // namespace

void ConvertEntries(ConversionContext& context) {
  const ColumnLayout& columns = context.columns;
  ErrorTrap& trap = context.trap;
  InputFile& input = context.input;
  EntryValues v;
  v.record_counter = context.record_start;

  // Reads the next line or record into the current line; false, reading
  // nothing, when none is left.
  const auto read_next = [&] {
    if (trap.Act([&] { return input.AtEnd(); })) return false;
    trap.Act([&] { input.ReadAhead(v.current_line); });
    return true;
  };

  if (input.ReadsRecords()) {
    // Read as records, an empty list simply holds no entry.
    v.line_unused = read_next();
  } else {
    // Read as lines, a list without a single line fails with 62.
    trap.Act([&] { input.ReadAhead(v.current_line); });
    v.line_unused = true;
  }
  // Every line is used, so the last entry of the list is converted like any other.
  while (v.line_unused) {
    v.name_field = trap.Act([&] { return NameField(v.current_line, columns.name_start, columns.name_length); });
    v.size_field = trap.Act([&] { return SizeField(v.current_line, columns.size_start, columns.size_length); });
    v.date_field = trap.Act([&] { return DateField(v.current_line, columns.date_start, columns.date_length); });
    trap.Act([&] {
      std::string size = v.size_field;
      std::string date = v.date_field;
      FillFromDirectory(context.directory_search, v.name_field, size, date, context.directory_path);
      v.size_field = std::move(size);
      v.date_field = std::move(date);
    });
    v.size_field = trap.Act([&] { return AlignedSize(v.size_field); });
    v.header = trap.Act([&] { return Header(v.name_field, v.size_field, v.date_field); });

    v.description = trap.Act([&] { return Trim(CutToEnd(v.current_line, columns.description_column - 1)); });
    v.line_unused = read_next();
    while (trap.Act([&] { return v.line_unused && IsContinuation(v.current_line); })) {
      trap.Act([&] { AppendPiece(v.description, v.current_line, columns.description_column); });
      v.line_unused = read_next();
    }
    trap.Act([&] { ApplyTitleCase(v.description); });
    v.line_count = trap.Act([&] { return WrapDescription(Join(v.description, " "), v.header, context.lines); });

    for (std::int16_t k = 1; k <= v.line_count; ++k) {
      v.record_counter = trap.Act([&] { return NextRecordNumber(v.record_counter); });
      const ListRecordBytes record =
          trap.Act([&] { return ListRecord(context.lines.slots[static_cast<std::size_t>(k)]); });
      const std::string_view bytes(record.data(), record.size());
      trap.Act([&] { context.console.EchoLine(bytes.substr(0, kListLineWidth)); });
      trap.Act([&] { context.output.WriteRecord(v.record_counter, bytes); });
    }
  }
}

}  // namespace kevra
