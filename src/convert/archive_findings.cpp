// Counting what the archives gave.
#include "convert/archive_findings.h"

namespace kevra {

// Every call counts, but only the first, which still sees a count of 0, copies its file and
// reason.
void ArchiveFindings::HadNone(std::string_view file, std::string_view reason) {
  if (had_none_++ == 0) first_had_none_ = {std::string(file), std::string(reason)};
}

// Keeps a count and first note separate from HadNone's.
void ArchiveFindings::NotRead(std::string_view file, std::string_view reason) {
  if (not_read_++ == 0) first_not_read_ = {std::string(file), std::string(reason)};
}

}  // namespace kevra
