// Wording of the account of a found layout.
#include "run/layout_account.h"

#include "convert/character_set.h"
#include "convert/entry_fields.h"
#include "run/list_notes.h"
#include "run/run_summary.h"

namespace kevra {
namespace {

// Turns the figures gathered about a list into the lines of text that stand below its options
// line. LayoutAccount is the entry and fixes the order of the lines; helpers that always have one
// line to say return it, while those that may have none or several append to the caller's vector.
// Two sources feed them: the finding of the column search, and the counts of a trial conversion
// with the found options, which supply most of the losses and the closing totals. Small shared
// helpers keep counts, percentages and column ranges worded alike throughout.
std::string Count(int count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Adding half the divisor rounds to the nearest whole percent: 2 of 3 gives (200 + 1) / 3 = 67. A
// whole of 0 gives no text, which also keeps the division from failing.
std::string Share(int part, int whole) {
  if (whole <= 0) return "";
  return " (" + std::to_string((part * 100 + whole / 2) / whole) + " %)";
}

// Both ends are included, so start 14 with length 8 reads as columns 14-21.
std::string ColumnsText(int start, int length) {
  if (length <= 1) return "column " + std::to_string(start);
  return "columns " + std::to_string(start) + "-" + std::to_string(start + length - 1);
}

std::string ReadRight(int agreeing, int entry_lines) {
  return "read right on " + std::to_string(agreeing) + " of " + Count(entry_lines, "entry line", "entry lines") +
         Share(agreeing, entry_lines);
}

// Words a size or date in one of three ways: found, hardly present, or present without columns
// that read half of it whole. The last two still name the option and the columns it reads, so
// start and length must be set even when found is false.
std::string FieldLine(const char* what, char letter, const FieldFinding& field, int entry_lines) {
  const std::string option =
      std::string("/") + letter + std::to_string(field.start) + "-" + std::to_string(field.length);
  if (field.found) {
    return std::string(what) + ": " + ColumnsText(field.start, field.length) +
           (field.right_aligned && letter == 'S' ? ", aligned right, " : ", ") + ReadRight(field.agreeing, entry_lines);
  }
  // Without a found field, agreeing counts the entry lines on which the option's columns are
  // blank, not those read right.
  const std::string blank = option + " reads " + ColumnsText(field.start, field.length) + ", blank on " +
                            (field.agreeing == entry_lines ? "every entry line"
                                                           : std::to_string(field.agreeing) + " of " +
                                                                 Count(entry_lines, "entry line", "entry lines"));
  // Tests for fewer than a third of the entry lines without rounding: of 100 lines, 33 holders
  // give 99 and count as none on most, 34 give 102 and do not.
  if (field.holders * 3 < entry_lines) {
    return std::string(what) + ": none on most entry lines (" + std::to_string(field.holders) + " of " +
           std::to_string(entry_lines) + "); " + blank;
  }
  return std::string(what) + ": on " + Count(field.holders, "entry line", "entry lines") +
         ", but no columns read half of them whole; " + blank + " instead";
}

std::string LineCounts(const LayoutFinding& f) {
  const int others = f.other_lines + f.headings + f.blank_lines;
  std::string kinds;
  // The empty text tells the first kind that occurs to open the bracket; 2 titles and 3 blank
  // lines give (2 titles, rules or box drawing, 3 blank). The counters must share one type, or the
  // braced list would not compile.
  for (const auto& [count, what] : {std::pair{f.other_lines, "titles, rules or box drawing"},
                                    std::pair{f.headings, "column headings"}, std::pair{f.blank_lines, "blank"}}) {
    if (count > 0) kinds += (kinds.empty() ? " (" : ", ") + std::to_string(count) + " " + what;
  }
  if (!kinds.empty()) kinds += ")";
  return "lines: " + std::to_string(f.lines) + " read; " + Count(f.entry_lines, "looks", "look") + " like entries, " +
         std::to_string(f.continuation_lines) + " like continuations, " + Count(others, "other line", "other lines") +
         kinds;
}

std::string DescriptionLine(const LayoutFinding& f) {
  return "description: column " + std::to_string(f.columns.description_column) + ", " +
         ReadRight(f.description_agreeing, f.entry_lines) + "; " +
         Count(f.first_line_descriptions, "entry line has", "entry lines have") + " a description on the line itself";
}

std::string ContinuationLine(const LayoutFinding& f) {
  // A text column of 0 stands for no continuation line with text, so the figures below are not
  // used then.
  if (f.continuation_text_column == 0) return "continuation lines: none with text";
  const ColumnLayout& columns = f.columns;
  const std::string from = columns.continuation_column >= 1
                               ? "read from column " + std::to_string(columns.continuation_column) + " (/C)"
                               : "read from the description column";
  // Marked lines are reported by LostLines instead, so they leave the total here: 40 continuations
  // with 3 marks are worded as "of 37".
  const int indented = f.continuation_lines - f.marks_in_column_one;
  return "continuation lines: " + from + "; the text of " + std::to_string(f.continuation_lines_at_column) + " of " +
         std::to_string(indented) + " starts in column " + std::to_string(f.continuation_text_column) +
         ", none further left";
}

void LeftOutLines(const LayoutFinding& f, std::vector<std::string>& lines) {
  const std::pair<const LeftOutField*, const char*> fields[] = {{&f.time, "a time of day"},
                                                                {&f.unit, "a unit behind the size"},
                                                                {&f.counter, "a download counter"},
                                                                {&f.flag, "a flag"}};
  for (const auto& [field, what] : fields) {
    // The same third as in FieldLine: a field on fewer entry lines is not worth a line of the
    // account.
    if (field->holders * 3 < f.entry_lines) continue;
    // end is the field's last column, not the one behind it, so the length needs the + 1: columns
    // 23 to 27 give 5.
    lines.push_back(std::string("left out: ") + what + " in " +
                    ColumnsText(field->start, field->end - field->start + 1) + " on " +
                    Count(field->holders, "entry line", "entry lines") + "; no option takes it");
  }
}

std::string FitLine(const LayoutFinding& f) {
  if (f.misfits == 0) return "fit: every entry line fits these columns";
  return "fit: " + Count(f.misfits, "entry line does", "entry lines do") +
         " not fit these columns (the first at line " + std::to_string(f.first_misfit_line) +
         "): an area in another layout, or fields out of line";
}

void BareLines(const LayoutFinding& f, std::vector<std::string>& lines) {
  if (f.bare_files == 0) return;
  const std::string files = Count(f.bare_files, "entry", "entries") +
                            " without a description (the first: " + f.first_bare_file.name + " at line " +
                            std::to_string(f.first_bare_file.line) + ")";
  // Stays empty without such titles. The wording with /E then drops its tail, but the one without
  // /E always names them, so it counts on /E being left out only when there is at least one title.
  const std::string titles = f.bare_titles == 0 ? ""
                                                : Count(f.bare_titles, "title", "titles") +
                                                      " of one word (the first: " + f.first_bare_title.name +
                                                      " at line " + std::to_string(f.first_bare_title.line) + ")";
  if (f.lists_bare_entries) {
    lines.push_back("without a description: /E lists " + files + (titles.empty() ? "" : ", and with them " + titles));
  } else {
    lines.push_back("without a description: " + files + "; /E is left out, as it would list " + titles + " with them");
  }
}

std::string CharacterSetLine(const ListFindings& findings) {
  if (findings.character_set() == CharacterSet::kUtf8) return "character set: UTF-8, read converted to CP437";
  return "character set: CP437";
}

// Gathers what a run with the found options would drop or warn about. ListNotes is asked as for a
// run that ended normally, so that it also explains a list that gave no entry.
void LostLines(const LayoutFinding& f, const RunProgress& counted, bool listing_full, std::vector<std::string>& lines) {
  // lines already holds the rest of the account, so its size is kept here to tell at the end
  // whether this method added anything.
  const std::size_t before = lines.size();
  // A warning is said as the run says it; the other notes tell what is lost.
  for (const std::string& note : ListNotes(counted, RunEnding::kNormal)) {
    // rfind from position 0 looks only at the start of the note; the words further in would not
    // make it a warning.
    lines.push_back(note.rfind("warning: ", 0) == 0 ? note : "lost: " + note);
  }
  const ListFindings& findings = counted.findings();
  if (findings.dropped_characters() > 0) {
    lines.push_back("lost: " +
                    Count(static_cast<int>(findings.dropped_characters()), "character that CP437 lacks is",
                          "characters that CP437 lacks are") +
                    " dropped (the first at line " + std::to_string(findings.first_dropped_line()) + ")");
  }
  // This count comes from the column search, since the trial conversion takes these lines for
  // entries and cannot tell them apart.
  if (f.marks_in_column_one > 0) {
    lines.push_back("lost: " +
                    Count(f.marks_in_column_one, "line meant to continue an entry starts",
                          "lines meant to continue an entry start") +
                    " with a | or + in column 1 or with one blank (the first at line " +
                    std::to_string(f.first_mark_line) + "): a run reads each as an entry of its own, which no option " +
                    "changes");
  }
  // Fewer names may be kept than descriptions were cut, and the dots say so: 7 cut with 5 names
  // kept ends in ", ...". The size is cast so that two signed numbers are compared.
  if (counted.cut_descriptions() > 0) {
    std::string names;
    for (const std::string& name : counted.cut_names()) names += (names.empty() ? "" : ", ") + name;
    lines.push_back("lost: " + Count(counted.cut_descriptions(), "description is", "descriptions are") +
                    " cut at 19 lines: " + names +
                    (counted.cut_descriptions() > static_cast<int>(counted.cut_names().size()) ? ", ..." : ""));
  }
  // The number is written out, so it has to change along with kMaxRecords, against which the
  // caller tests for a full listing.
  if (listing_full) lines.emplace_back("lost: the listing is full at 32767 records before the end of the list");
  if (lines.size() == before) lines.emplace_back("lost: nothing a run can tell");
}

}  // namespace

std::vector<std::string> LayoutAccount(const LayoutFinding& finding, const RunProgress& counted, bool listing_full) {
  std::vector<std::string> lines;
  lines.push_back(LineCounts(finding));
  lines.push_back(CharacterSetLine(counted.findings()));
  // Unlike size and date, the name has no wording for a missing field; AnswerLayout asks for the
  // account only once a layout is found.
  lines.push_back("name: " + ColumnsText(finding.name.start, finding.name.length) + ", " +
                  ReadRight(finding.name.agreeing, finding.entry_lines));
  lines.push_back(FieldLine("size", 'S', finding.size, finding.entry_lines));
  lines.push_back(FieldLine("date", 'T', finding.date, finding.entry_lines));
  lines.push_back(DescriptionLine(finding));
  lines.push_back(ContinuationLine(finding));
  LeftOutLines(finding, lines);
  lines.push_back(FitLine(finding));
  BareLines(finding, lines);
  LostLines(finding, counted, listing_full, lines);
  lines.push_back("a run writes " + Count(counted.records(), "record", "records") + " for " +
                  Count(counted.entries(), "entry", "entries"));
  return lines;
}

// Takes the number of records the preview kept, which a short list can leave below the limit asked
// for.
std::string PreviewHeading(std::size_t records) {
  if (records == 0) return "preview: a run with these options writes no record";
  return "preview: the first " + Count(static_cast<int>(records), "record", "records") +
         " of a run with these options:";
}

std::vector<std::string> PreviewLines(const std::vector<std::string>& records) {
  std::vector<std::string> lines;
  lines.reserve(records.size());
  // substr takes what there is, so a shorter record comes through whole and needs no test.
  for (const std::string& record : records) lines.push_back(record.substr(0, kListLineWidth));
  return lines;
}

}  // namespace kevra
