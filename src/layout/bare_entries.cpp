// The description of one entry gathered and wrapped, only to count its records.
#include "layout/bare_entries.h"

#include "convert/entry_fields.h"
#include "convert/text.h"
#include "convert/wrap_description.h"
#include "host/run_error.h"

namespace kevra {

DescriptionProbe::DescriptionProbe() : text_(kMaxTextLength, ' '), records_(std::make_unique<ListRecords>()) {}

bool DescriptionProbe::CleansToNothing(std::string_view first, const std::vector<std::string_view>& continuations,
                                       const ColumnLayout& columns) {
  try {
    const std::string_view piece = TrimView(CutToEndView(first, columns.description_column - 1));
    std::size_t length = piece.copy(text_.data(), piece.size());
    for (const std::string_view line : continuations) {
      length = AppendPiece(text_.data(), length, line, columns.ContinuationStart());
    }
    ApplyTitleCase(text_.data(), length);
    length = AddClosingBlank(text_.data(), length);
    const std::string header(kHeaderWidth, ' ');
    return WrapDescription(std::string_view(text_.data(), length), header, *records_) == 0;
  } catch (const RunError&) {
    // A description too long for a run to gather fails the run's step; it is
    // no entry without a description.
    return false;
  }
}

}  // namespace kevra
