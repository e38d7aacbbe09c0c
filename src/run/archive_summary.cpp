// Wording of the line about the archives.
#include "run/archive_summary.h"

namespace kevra {
namespace {

// " (the first: X.ZIP: damaged)", or " (X.ZIP: damaged)" when it is the only one.
std::string First(int count, const ArchiveNote& first) {
  if (count == 0) return {};
  return std::string(count == 1 ? " (" : " (the first: ") + first.file + ": " + first.reason + ")";
}

}  // namespace

std::optional<std::string> ArchiveSummaryLine(const ArchiveFindings& findings) {
  if (!findings.reading()) return std::nullopt;
  const int taken = findings.taken();
  const int had_none = findings.had_none();
  return std::to_string(taken) + (taken == 1 ? " description" : " descriptions") + " taken from archives; " +
         std::to_string(had_none) + (had_none == 1 ? " archive" : " archives") + " had none" +
         First(had_none, findings.first_had_none()) + ", " + std::to_string(findings.not_read()) +
         " could not be read" + First(findings.not_read(), findings.first_not_read());
}

}  // namespace kevra
