// The entry loop with one line of read-ahead: an entry's header, its
// description, its wrap and its records, each step one action under the error
// trap.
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

// Each step below runs as an action of its own, so that a failure retries
// only the step that failed: the steps before it are not repeated, no line is
// read twice and no record is echoed or written twice, and the failed step
// starts again from the values the steps before it left.
class EntryLoop {
 public:
  explicit EntryLoop(ConversionContext& context)
      : context_(context),
        trap_(context.trap),
        input_(context.input),
        columns_(context.columns),
        record_counter_(context.record_start) {}

  void Run() {
    trap_.Doing(Operation::kConvertingEntries);  // for the explanation of a report
    ReadFirstLine();
    // Every line is used, so the last entry of the list is converted like any other.
    while (line_unused_) {
      if (context_.progress.StopRequested()) return;
      const std::string header = BuildHeader();
      const std::string description = GatherDescription();
      const std::int16_t line_count = WrapIntoLines(description, header);
      for (std::int16_t k = 1; k <= line_count; ++k) {
        // A stop comes between records, so the listing holds whole ones only.
        if (context_.progress.StopRequested()) return;
        WriteListLine(context_.lines.slots[static_cast<std::size_t>(k)]);
      }
      context_.progress.EntryDone(header, line_count, context_.lines.description_cut);
      trap_.Doing(Operation::kConvertingEntries);
    }
  }

 private:
  // Read as records, an empty list simply holds no entry; read as lines, a
  // list without a single line fails with 62.
  void ReadFirstLine() {
    if (input_.ReadsRecords()) {
      line_unused_ = ReadNextLine();
      return;
    }
    trap_.Act([&] { input_.ReadAhead(current_line_); });
    line_unused_ = true;
  }

  // Reads the next line or record into the current line; false, reading
  // nothing, when none is left.
  bool ReadNextLine() {
    if (trap_.Act([&] { return input_.AtEnd(); })) return false;
    trap_.Act([&] { input_.ReadAhead(current_line_); });
    return true;
  }

  // The header from the fields of the entry's first line, a short size or
  // date completed from the "/F" directory.
  std::string BuildHeader() {
    const std::string name =
        trap_.Act([&] { return NameField(current_line_, columns_.name_start, columns_.name_length); });
    SizeAndDate fields;
    fields.size = trap_.Act([&] { return SizeField(current_line_, columns_.size_start, columns_.size_length); });
    fields.date = trap_.Act([&] { return DateField(current_line_, columns_.date_start, columns_.date_length); });
    fields =
        trap_.Act([&] { return FillFromDirectory(context_.directory_search, name, fields, context_.directory_path); });
    const std::string size = trap_.Act([&] { return AlignedSize(fields.size); });
    return trap_.Act([&] { return Header(name, size, fields.date); });
  }

  // The description of the first line and the piece of every continuation
  // line behind it, title-cased; the current line is then the next entry's
  // first, when one is left.
  std::string GatherDescription() {
    std::string description = trap_.Act([&] { return Trim(CutToEnd(current_line_, columns_.description_column - 1)); });
    line_unused_ = ReadNextLine();
    while (trap_.Act([&] { return line_unused_ && IsContinuation(current_line_); })) {
      trap_.Act([&] { AppendPiece(description, current_line_, columns_.description_column); });
      line_unused_ = ReadNextLine();
    }
    trap_.Act([&] { ApplyTitleCase(description); });
    return description;
  }

  // Stores the entry's list lines in the line table; how many there are.
  std::int16_t WrapIntoLines(const std::string& description, const std::string& header) {
    return trap_.Act([&] { return WrapDescription(Join(description, " "), header, context_.lines); });
  }

  // Echoes one list line and writes it as the next record.
  void WriteListLine(const std::string& line) {
    record_counter_ = trap_.Act([&] { return NextRecordNumber(record_counter_); });
    const ListRecordBytes record = trap_.Act([&] { return ListRecord(line); });
    const std::string_view bytes(record.data(), record.size());
    trap_.Doing(Operation::kEchoing, record_counter_);
    trap_.Act([&] { context_.console.EchoLine(bytes.substr(0, kListLineWidth)); });
    trap_.Doing(Operation::kWritingRecord, record_counter_);
    trap_.Act([&] { context_.output.WriteRecord(record_counter_, bytes); });
    context_.progress.RecordWritten(record_counter_);
  }

  ConversionContext& context_;
  ErrorTrap& trap_;
  InputFile& input_;
  const ColumnLayout& columns_;
  std::string current_line_;
  bool line_unused_ = false;  // the current line still waits to be converted
  std::int16_t record_counter_;
};

}  // namespace

void ConvertEntries(ConversionContext& context) { EntryLoop(context).Run(); }

}  // namespace kevra
