// Wording of the summary line.
#include "run/run_summary.h"

#include "host/stop_signals.h"

namespace kevra {
namespace {

// Only a count of exactly 1 takes the singular, so zero reads "0 records".
std::string Counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The text goes in front of the counts and brings its own ": ", so a normal run, which gets an
// empty string, starts straight with its entries.
std::string Ending(const RunProgress& progress, RunEnding ending) {
  switch (ending) {
    case RunEnding::kNormal: return {};
    case RunEnding::kTrapQuit: return "stopped by too many errors: ";
    case RunEnding::kStopSignal: return "stopped by " + std::string(StopSignalName(progress.stop_signal())) + ": ";
  }
  return {};
}

}  // namespace

std::string SummaryLine(const RunProgress& progress, std::string_view listing_name, RunEnding ending) {
  std::string line = Ending(progress, ending);
  line += Counted(progress.entries(), "entry", "entries") + " converted";
  if (progress.entry_in_part()) line += " and one in part";
  line += ", " + Counted(progress.records(), "record", "records") + " written into " + std::string(listing_name);
  // With no record written there is no first record to name, so the line then stops at the
  // listing's name.
  if (progress.records() > 0) line += " from record " + std::to_string(progress.first_record());
  line += ", " + Counted(progress.cut_descriptions(), "description", "descriptions") + " cut at 19 lines";
  const auto& names = progress.cut_names();
  for (std::size_t i = 0; i < names.size(); ++i) line += (i == 0 ? ": " : ", ") + names[i];
  // The list of names may be shorter than the count of cut descriptions; the difference is told as
  // a number. With 5 cut and 3 names held, the line ends in "and 2 more".
  const int unnamed = progress.cut_descriptions() - static_cast<int>(names.size());
  if (unnamed > 0) line += " and " + std::to_string(unnamed) + " more";
  const ListFindings& findings = progress.findings();
  if (findings.character_set() == CharacterSet::kUtf8) {
    line += "; read as UTF-8";
    const std::size_t dropped = findings.dropped_characters();
    if (dropped > 0) {
      line += ", " + std::to_string(dropped) + (dropped == 1 ? " character" : " characters") +
              " that CP437 lacks dropped (" + (dropped == 1 ? "at" : "the first at") + " line " +
              std::to_string(findings.first_dropped_line()) + ")";
    }
  }
  return line;
}

}  // namespace kevra
