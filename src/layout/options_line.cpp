// Writing the found columns as options.
#include "layout/options_line.h"

namespace kevra {
namespace {

// Turns a finding's columns into option text. Pair writes one start-length option, so 'N', 1 and
// 12 give "/N1-12", and OptionsLine joins three of them before the options that take a single
// number or none.
std::string Pair(char letter, int start, int length) {
  return std::string("/") + letter + std::to_string(start) + "-" + std::to_string(length);
}

}  // namespace

std::string OptionsLine(const LayoutFinding& finding) {
  const ColumnLayout& columns = finding.columns;
  std::string line =
      Pair('N', columns.name_start, columns.name_length) + " " + Pair('S', columns.size_start, columns.size_length) +
      " " + Pair('T', columns.date_start, columns.date_length) + " /D" + std::to_string(columns.description_column);
  // A continuation column of 0 or less adds no /C.
  if (columns.continuation_column >= 1) line += " /C" + std::to_string(columns.continuation_column);
  if (finding.lists_bare_entries) line += " /E";
  return line;
}

}  // namespace kevra
