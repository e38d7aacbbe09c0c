// The column finder: from the lines of a list, the columns of its fields as
// the options of a run give them, and how sure each one is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/column_layout.h"
#include "convert/list_findings.h"

namespace kevra {

// One field's columns, counted from 1.
struct FieldFinding {
  // The list holds the field on a third of its entry lines or more, and the
  // columns chosen read it whole on half of those or more. Otherwise the
  // columns are a blank column that reads nothing.
  bool found = false;
  int holders = 0;  // entry lines that hold such a field
  std::int16_t start = 0;
  std::int16_t length = 0;
  // Entry lines the columns read right: the whole field, or nothing on a
  // line that holds none.
  int agreeing = 0;
  // Every agreeing line's field ends in the last column: a size aligned right.
  bool right_aligned = false;
};

// Where a field that no option takes stands on most entry lines.
struct LeftOutField {
  int holders = 0;  // 0: the list has no such field
  int start = 0;
  int end = 0;
};

struct LayoutFinding {
  bool found = false;
  std::string failure;  // why none was found, when none was
  ColumnLayout columns;
  bool lists_bare_entries = false;  // "/E"

  int lines = 0;
  int entry_lines = 0;
  int continuation_lines = 0;  // the marked ones in column 1 included
  int headings = 0;
  int blank_lines = 0;
  int other_lines = 0;  // titles, rules, box drawing, text outside entries; headings and blank lines aside
  // Lines meant to continue an entry that a run reads as entries of their
  // own: a "|" or "+" in column 1, or a single blank in front.
  int marks_in_column_one = 0;
  int first_mark_line = 0;

  FieldFinding name;
  FieldFinding size;
  FieldFinding date;
  int description_agreeing = 0;     // entry lines whose description the column reads whole
  int first_line_descriptions = 0;  // entry lines with a description on the line itself
  // The leftmost column where continuation text starts (0: none has text),
  // and how many continuation lines start there.
  int continuation_text_column = 0;
  int continuation_lines_at_column = 0;

  // Entry lines that some column does not read right, and the first one.
  int misfits = 0;
  int first_misfit_line = 0;

  // Entries whose description cleans to nothing, with a name that /E would
  // list: those of entry lines, and titles of one word.
  int bare_files = 0;
  ListPlace first_bare_file;
  int bare_titles = 0;
  ListPlace first_bare_title;

  LeftOutField time;
  LeftOutField unit;
  LeftOutField counter;
  LeftOutField flag;
};

// Finds the columns of the list whose lines are `lines` (line 1 first).
LayoutFinding FindLayout(const std::vector<std::string>& lines);

}  // namespace kevra
