// An entry whose description cleans to nothing: whether its name is a file
// name, and the one record that lists it by name, size and date.
#pragma once

#include <string_view>

#include "convert/entry_fields.h"
#include "convert/list_records.h"

namespace kevra {

// Whether a trimmed name field names a file: 1 to 12 characters, no blank,
// at least one letter or digit, no wild card, drive or separator, and nothing
// a file name may not hold. A rule ("-----") or a title ("Basic files") is not.
bool IsFileName(std::string_view name);

// Builds the entry's one record in `records`: the header, then blanks.
void BuildHeaderOnlyRecord(const HeaderBytes& header, ListRecords& records);

}  // namespace kevra
