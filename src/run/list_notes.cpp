// Wording of the lines before the summary.
#include "run/list_notes.h"

#include <algorithm>

namespace kevra {
namespace {

// "line 16", or "record 16" when the list is read as records.
std::string Place(const ListFindings& findings, int line) {
  return (findings.reads_records() ? "record " : "line ") + std::to_string(line);
}

// UTF-8 lines behind a head that was not UTF-8 come out as CP437 codes.
void Utf8LinesInCp437List(const ListFindings& findings, std::vector<std::string>& notes) {
  const int count = findings.utf8_lines_in_cp437_list();
  if (count == 0) return;
  const std::string line = "line " + std::to_string(findings.first_utf8_line());
  // The parts common to both sentences carry their own blanks at the ends, so the one and the many
  // wording differ only in the count and in its or their.
  const std::string why = " the list is read as CP437, as its first 64 KiB are not UTF-8 beyond ASCII: ";
  const std::string advice = " beyond ASCII show as CP437 codes; save the whole list as UTF-8 to have them converted";
  if (count == 1) {
    notes.push_back("warning: " + line + " is UTF-8, but" + why + "its characters" + advice);
  } else {
    notes.push_back("warning: " + std::to_string(count) + " lines are UTF-8 (the first at " + line + "), but" + why +
                    "their characters" + advice);
  }
}

void TextLeftOfColumn(const ListFindings& findings, std::vector<std::string>& notes) {
  const int count = findings.text_left_of_column();
  if (count == 0) return;
  const std::string place = Place(findings, findings.first_text_left_line());
  const std::string column = std::to_string(findings.continuation_column());
  // Suggests the leftmost column where such text was seen, so that one option reaches all of it:
  // text in columns 5 and 3 gives /C3.
  const std::string suggestion = "; /C" + std::to_string(findings.leftmost_text_column()) + " takes it";
  if (count == 1) {
    notes.push_back("1 continuation line holds text left of column " + column + ", which is not taken (at " + place +
                    ")" + suggestion);
  } else {
    notes.push_back(std::to_string(count) + " continuation lines hold text left of column " + column +
                    ", which is not taken (the first at " + place + ")" + suggestion);
  }
}

// How a note reads for one entry and for more: the count's words before the
// first entry's place, and what follows it.
struct CountedWording {
  // NoteEntries puts "1 " before one_before but only the bare number before many_before, which
  // therefore starts with its own blank. The callers fill the four by position, so their order
  // must not change.
  const char* one_before;
  const char* many_before;
  const char* one_after;
  const char* many_after;
};

// The note about `count` entries, naming the first; nothing when there are none.
void NoteEntries(const ListFindings& findings, int count, const ListPlace& first, const CountedWording& wording,
                 std::vector<std::string>& notes) {
  if (count == 0) return;
  // first is read only past the test for 0, so a caller may pass a place that was never filled in.
  const std::string place = first.name + " at " + Place(findings, first.line);
  if (count == 1) {
    notes.push_back(std::string("1 ") + wording.one_before + place + wording.one_after);
  } else {
    notes.push_back(std::to_string(count) + wording.many_before + place + wording.many_after);
  }
}

void EntriesNotListed(const ListFindings& findings, std::vector<std::string>& notes) {
  NoteEntries(findings, findings.entries_not_listed(), findings.first_not_listed(),
              {"entry without a description was not listed (",
               " entries without a description were not listed (the first: ", "); /E lists it by name, size and date",
               "); /E lists them by name, size and date"},
              notes);
}

void FilesNotInDirectory(const ListFindings& findings, std::vector<std::string>& notes) {
  NoteEntries(findings, findings.files_not_in_directory(), findings.first_not_in_directory(),
              {"entry names a file that is not in the /F directory (",
               " entries name a file that is not in the /F directory (the first: ", ")", ")"},
              notes);
}

// Why a list with lines gave no entry at all, once it was read to its end.
void NothingConverted(const RunProgress& progress, RunEnding ending, std::vector<std::string>& notes) {
  const ListFindings& findings = progress.findings();
  // A run that stopped early may not have reached an entry yet, and a list without lines has
  // nothing to explain.
  if (ending != RunEnding::kNormal || progress.entries() > 0 || findings.lines() == 0) return;
  if (findings.past_the_end() != 0) {
    notes.push_back("warning: the list ends at " + Place(findings, findings.lines()) + ", before /R" +
                    std::to_string(findings.past_the_end()) + ": no entry was converted");
    return;
  }
  // A negative column is raised to 0 before it becomes unsigned, where -1 would turn into a huge
  // number that no line reaches. The explicit type lets max compare the 16-bit column with a
  // literal 0.
  const std::size_t column = static_cast<std::size_t>(std::max<std::int16_t>(findings.description_column(), 0));
  // Columns count from 1, so a line exactly as long as the column number still reaches it: column
  // 32 needs 32 characters.
  if (findings.longest_line() < column) {
    notes.push_back(std::string("no entry was converted: no ") + (findings.reads_records() ? "record" : "line") +
                    " reaches the description column " + std::to_string(column) + " (the longest has " +
                    std::to_string(findings.longest_line()) + " characters)");
  } else {
    notes.push_back("no entry was converted: every description cleans to nothing");
  }
}

}  // namespace

// The calls stand in the order in which the notes are shown, and a helper with nothing to report
// adds nothing, so the result can be empty. LostLines tells warnings from losses by the "warning:
// " at the start, so a new warning has to begin with it.
std::vector<std::string> ListNotes(const RunProgress& progress, RunEnding ending) {
  std::vector<std::string> notes;
  const ListFindings& findings = progress.findings();
  Utf8LinesInCp437List(findings, notes);
  TextLeftOfColumn(findings, notes);
  EntriesNotListed(findings, notes);
  FilesNotInDirectory(findings, notes);
  NothingConverted(progress, ending, notes);
  return notes;
}

}  // namespace kevra
