// Wording of the lines before the summary.
#include "run/list_notes.h"

namespace kevra {
namespace {

// "line 16", or "record 16" when the list is read as records.
std::string Place(const ListFindings& findings, int line) {
  return (findings.reads_records() ? "record " : "line ") + std::to_string(line);
}

void TextLeftOfColumn(const ListFindings& findings, std::vector<std::string>& notes) {
  const int count = findings.text_left_of_column();
  if (count == 0) return;
  const std::string place = Place(findings, findings.first_text_left_line());
  const std::string column = std::to_string(findings.continuation_column());
  const std::string suggestion = "; /C" + std::to_string(findings.leftmost_text_column()) + " takes it";
  if (count == 1) {
    notes.push_back("1 continuation line holds text left of column " + column + ", which is not taken (at " + place +
                    ")" + suggestion);
  } else {
    notes.push_back(std::to_string(count) + " continuation lines hold text left of column " + column +
                    ", which is not taken (the first at " + place + ")" + suggestion);
  }
}

void EntriesNotListed(const ListFindings& findings, std::vector<std::string>& notes) {
  const int count = findings.entries_not_listed();
  if (count == 0) return;
  const ListPlace& first = findings.first_not_listed();
  const std::string place = first.name + " at " + Place(findings, first.line);
  if (count == 1) {
    notes.push_back("1 entry without a description was not listed (" + place + "); /E lists it by name, size and date");
  } else {
    notes.push_back(std::to_string(count) + " entries without a description were not listed (the first: " + place +
                    "); /E lists them by name, size and date");
  }
}

}  // namespace

std::vector<std::string> ListNotes(const RunProgress& progress, RunEnding /*ending*/) {
  std::vector<std::string> notes;
  const ListFindings& findings = progress.findings();
  TextLeftOfColumn(findings, notes);
  EntriesNotListed(findings, notes);
  return notes;
}

}  // namespace kevra
