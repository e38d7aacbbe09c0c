// The column finder: entry lines vote for the columns that read their fields
// whole, and each field takes the columns most of them agree with.
#include "layout/find_layout.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "convert/bare_entry.h"
#include "convert/entry_fields.h"
#include "convert/short_date.h"
#include "convert/text.h"
#include "layout/bare_entries.h"
#include "layout/column_votes.h"
#include "layout/field_words.h"
#include "layout/line_kinds.h"

namespace kevra {
namespace {

// Each number of an option is read from two characters.
constexpr int kLargestColumn = 99;
constexpr int kFewestEntryLines = 3;
// The last column a field may end in.
constexpr int kLastFieldEnd = kFieldColumns + RangeVotes::kLongest - 1;
// The name the listing's name column holds in full, and the one 8.3 names fill.
constexpr int kNameColumnWidth = 13;
constexpr int kShortNameWidth = 12;

struct EntryLine {
  std::size_t index = 0;  // of the line in the list
  FirstLineFields fields;
};

// The columns that read one field of a line whole and nothing else.
struct Bounds {
  int start_low = 0;
  int start_high = 0;
  int end_low = 0;
  int end_high = 0;

  bool Hold(int start, int end) const {
    return start >= start_low && start <= start_high && end >= end_low && end <= end_high;
  }
};

std::string_view Columns(std::string_view line, int start, int end) {
  return line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
}

// The bounds of field `k` of a line; none when no columns read it right (a
// long date that cannot be shortened does not fit the date column).
std::optional<Bounds> FieldBounds(const FirstLineFields& read, std::size_t k, std::string_view line) {
  const FieldWord& field = read.fields[k];
  const int after = read.StartAfter(k);
  Bounds bounds{read.EndBefore(k) + 1, field.start, field.end, after > 0 ? after - 1 : kLastFieldEnd};
  if (field.kind == FieldKind::kDate && !ShortenedDate(Columns(line, field.start, field.end))) {
    // The date column keeps the blanks in front of a date it does not shorten.
    constexpr int kDateColumns = static_cast<int>(kDateWidth);
    if (field.end - field.start + 1 > kDateColumns) return std::nullopt;
    bounds.start_low = std::max(bounds.start_low, field.end - kDateColumns + 1);
  }
  return bounds;
}

std::optional<Bounds> BoundsOf(const EntryLine& entry, FieldKind kind, std::string_view line) {
  for (std::size_t k = 0; k < entry.fields.fields.size(); ++k) {
    if (entry.fields.fields[k].kind == kind) return FieldBounds(entry.fields, k, line);
  }
  return std::nullopt;
}

bool BlankColumns(std::string_view line, int start, int end) {
  for (int c = start; c <= end && c <= static_cast<int>(line.size()); ++c) {
    if (line[static_cast<std::size_t>(c - 1)] != ' ') return false;
  }
  return true;
}

// The first column after the name: a field's, or the description's.
int StartAfterName(const FirstLineFields& read) {
  if (!read.fields.empty()) return read.fields.front().start;
  return read.description_start;
}

class Finder {
 public:
  explicit Finder(const std::vector<std::string>& lines) : lines_(lines) {}

  LayoutFinding Find() {
    finding_.lines = static_cast<int>(lines_.size());
    kinds_ = ClassifyLines(lines_);
    CountLines();
    if (finding_.entry_lines < kFewestEntryLines) {
      return Fail(std::to_string(finding_.entry_lines) + (finding_.entry_lines == 1 ? " line looks" : " lines look") +
                  " like an entry (a file name in column 1), and a layout needs 3");
    }
    ReadEntryLines();
    ChooseName();
    ChooseSizeAndDate();
    if (!finding_.failure.empty()) return finding_;
    FindContinuationColumn();
    if (!ChooseDescription()) return finding_;
    CountMisfits();
    FindBareEntries();
    finding_.found = true;
    return finding_;
  }

 private:
  LayoutFinding Fail(std::string why) {
    finding_.found = false;
    finding_.failure = std::move(why);
    return finding_;
  }

  std::string_view Line(std::size_t index) const { return lines_[index]; }

  void CountLines() {
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
      switch (kinds_[i]) {
        case LineKind::kEntry: ++finding_.entry_lines; break;
        case LineKind::kContinuation: ++finding_.continuation_lines; break;
        case LineKind::kMarkInColumnOne:
        case LineKind::kOneBlank:
          ++finding_.continuation_lines;
          if (finding_.marks_in_column_one++ == 0) finding_.first_mark_line = static_cast<int>(i) + 1;
          break;
        case LineKind::kHeading: ++finding_.headings; break;
        case LineKind::kBlank: ++finding_.blank_lines; break;
        case LineKind::kOther: ++finding_.other_lines; break;
      }
    }
  }

  // Read once looking for every kind of field, then again for the kinds that
  // stand on a third of the entry lines or more, so that a number that starts
  // one description is not taken for a size the list does not have.
  void ReadEntryLines() {
    std::array<int, kFieldKindCount> holders{};
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i] != LineKind::kEntry) continue;
      for (const FieldWord& field : ReadFirstLineFields(Line(i), FieldKinds::All()).fields) {
        ++holders[static_cast<std::size_t>(field.kind)];
      }
    }
    for (std::size_t k = 0; k < kFieldKindCount; ++k) {
      if (holders[k] * 3 >= finding_.entry_lines) present_.Add(static_cast<FieldKind>(k));
    }
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i] == LineKind::kEntry) entries_.push_back({i, ReadFirstLineFields(Line(i), present_)});
    }
    for (const FieldKind kind : {FieldKind::kTime, FieldKind::kUnit, FieldKind::kCounter, FieldKind::kFlag}) {
      LeftOutField& left_out = LeftOut(kind);
      std::vector<int> starts;
      std::vector<int> ends;
      for (const EntryLine& entry : entries_) {
        if (const FieldWord* field = entry.fields.Find(kind)) {
          starts.push_back(field->start);
          ends.push_back(field->end);
        }
      }
      left_out.holders = static_cast<int>(starts.size());
      if (starts.empty()) continue;
      left_out.start = Median(starts);
      left_out.end = Median(ends);
    }
  }

  LeftOutField& LeftOut(FieldKind kind) {
    switch (kind) {
      case FieldKind::kTime: return finding_.time;
      case FieldKind::kUnit: return finding_.unit;
      case FieldKind::kCounter: return finding_.counter;
      default: return finding_.flag;
    }
  }

  static int Median(std::vector<int> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
  }

  // The name field starts in column 1 and ends where most names fit before
  // whatever follows them: in column 12 when that is one of those, the width
  // of a DOS name, else 13, else the widest up to 13.
  void ChooseName() {
    ColumnVotes votes(kFieldColumns);
    for (const EntryLine& entry : entries_) {
      const int next = StartAfterName(entry.fields);
      votes.Add(entry.fields.name_end, next > 0 ? next - 1 : kFieldColumns);
    }
    const std::vector<int> best = votes.Best();
    int end = best.front();
    for (const int preferred : {kShortNameWidth, kNameColumnWidth}) {
      if (std::find(best.begin(), best.end(), preferred) != best.end()) {
        end = preferred;
        break;
      }
    }
    if (end != kShortNameWidth && end != kNameColumnWidth) {
      for (const int column : best) {
        if (column <= kNameColumnWidth) end = column;
      }
    }
    FieldFinding& name = finding_.name;
    name.found = true;
    name.holders = finding_.entry_lines;
    name.start = 1;
    name.length = static_cast<std::int16_t>(end);
    name.agreeing = votes.VotesFor(end);
  }

  // Size and date, in the order they stand on most lines, each starting at
  // least one blank right of the field before it where most lines allow
  // that, and as near to it as they allow otherwise.
  void ChooseSizeAndDate() {
    std::vector<std::pair<int, FieldKind>> order;
    for (const FieldKind kind : {FieldKind::kSize, FieldKind::kDate}) {
      std::vector<int> starts;
      for (const EntryLine& entry : entries_) {
        if (const FieldWord* field = entry.fields.Find(kind)) starts.push_back(field->start);
      }
      order.emplace_back(starts.empty() ? kFieldColumns : Median(starts), kind);
    }
    std::sort(order.begin(), order.end());
    int from = finding_.name.length + 2;
    for (const auto& [median, kind] : order) {
      FieldFinding& field = kind == FieldKind::kSize ? finding_.size : finding_.date;
      ChooseField(kind, from, field);
      if (!finding_.failure.empty()) return;
      if (field.found) from = field.start + field.length + 1;
    }
    for (FieldFinding* field : {&finding_.size, &finding_.date}) {
      if (!field->found) PointAtBlankColumn(*field);
    }
    for (const FieldKind kind : {FieldKind::kSize, FieldKind::kDate}) CountAgreeing(kind);
    ColumnLayout& columns = finding_.columns;
    columns.name_start = finding_.name.start;
    columns.name_length = finding_.name.length;
    columns.size_start = finding_.size.start;
    columns.size_length = finding_.size.length;
    columns.date_start = finding_.date.start;
    columns.date_length = finding_.date.length;
  }

  void ChooseField(FieldKind kind, int from, FieldFinding& field) {
    RangeVotes votes(kFieldColumns);
    for (const EntryLine& entry : entries_) {
      if (entry.fields.Find(kind) == nullptr) continue;
      ++field.holders;
      if (const std::optional<Bounds> bounds = BoundsOf(entry, kind, Line(entry.index))) {
        votes.Add(bounds->start_low, bounds->start_high, bounds->end_low, bounds->end_high);
      }
    }
    if (!present_.Has(kind)) return;
    const RangeVotes::Range best = votes.Pick(from, kLargestColumn);
    if (best.votes * 2 < field.holders) return;
    if (best.start > kLargestColumn) {
      finding_.failure = std::string("the ") + (kind == FieldKind::kSize ? "size" : "date") + " starts in column " +
                         std::to_string(best.start) + ", past column 99, which no option can name";
      return;
    }
    field.found = true;
    field.start = static_cast<std::int16_t>(best.start);
    field.length = static_cast<std::int16_t>(best.end - best.start + 1);
  }

  // A field the list does not have is read from one column that is blank on
  // every entry line: the one right of the name when it is, else the first.
  void PointAtBlankColumn(FieldFinding& field) const {
    const auto blanks = [&](int column) {
      int count = 0;
      for (const EntryLine& entry : entries_) count += BlankColumns(Line(entry.index), column, column) ? 1 : 0;
      return count;
    };
    const int all = static_cast<int>(entries_.size());
    int column = finding_.name.length + 1;
    if (blanks(column) < all) {
      int most = -1;
      for (int c = 1; c <= kLargestColumn; ++c) {
        const int count = blanks(c);
        if (count > most) {
          most = count;
          column = c;
        }
        if (count == all) break;
      }
    }
    field.start = static_cast<std::int16_t>(column);
    field.length = 1;
  }

  bool Agrees(const EntryLine& entry, FieldKind kind, const FieldFinding& field) const {
    const std::string_view line = Line(entry.index);
    const int end = field.start + field.length - 1;
    if (entry.fields.Find(kind) == nullptr) return BlankColumns(line, field.start, end);
    const std::optional<Bounds> bounds = BoundsOf(entry, kind, line);
    return bounds && bounds->Hold(field.start, end);
  }

  void CountAgreeing(FieldKind kind) {
    FieldFinding& field = kind == FieldKind::kSize ? finding_.size : finding_.date;
    field.right_aligned = field.found;
    for (const EntryLine& entry : entries_) {
      if (!Agrees(entry, kind, field)) continue;
      ++field.agreeing;
      const FieldWord* word = entry.fields.Find(kind);
      if (word != nullptr && word->end != field.start + field.length - 1) field.right_aligned = false;
    }
  }

  // The leftmost column where the text of a continuation line starts, so
  // that no continuation text is left out.
  void FindContinuationColumn() {
    int leftmost = 0;
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i] != LineKind::kContinuation) continue;
      const int column = ContinuationTextColumn(Line(i));
      if (column > 0 && (leftmost == 0 || column < leftmost)) leftmost = column;
    }
    finding_.continuation_text_column = leftmost;
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i] == LineKind::kContinuation && leftmost > 0 && ContinuationTextColumn(Line(i)) == leftmost) {
        ++finding_.continuation_lines_at_column;
      }
    }
  }

  // Where the description's first piece may start: right of every field, at
  // the description's first column or one left of it (a run reads the first
  // line from one column left of the description column).
  static std::pair<int, int> DescriptionBounds(const FirstLineFields& read) {
    const int low = std::max(2, read.FieldsEnd() + 2);
    return {low, read.description_start > 0 ? read.description_start + 1 : kFieldColumns};
  }

  // The column most entry lines agree with: the continuation column when it
  // is one of those, so that no /C is needed; else the first one at least a
  // blank right of the last field, or the last before that.
  bool ChooseDescription() {
    ColumnVotes votes(kFieldColumns);
    for (const EntryLine& entry : entries_) {
      const auto [low, high] = DescriptionBounds(entry.fields);
      votes.Add(low, high);
      if (entry.fields.description_start > 0) ++finding_.first_line_descriptions;
    }
    const std::vector<int> best = votes.Best();
    if (best.empty()) {
      Fail("no column right of the fields is free on any entry line");
      return false;
    }
    int from = finding_.name.length + 2;
    for (const FieldFinding* field : {&finding_.size, &finding_.date}) {
      if (field->found) from = std::max(from, field->start + field->length + 1);
    }
    const int continuation = finding_.continuation_text_column;
    // Else the first column from `from`, or the last one before it.
    const auto right = std::find_if(best.begin(), best.end(), [&](int c) { return c >= from; });
    int column = right == best.begin() ? best.front() : *(right - 1);
    if (continuation <= kLargestColumn && std::find(best.begin(), best.end(), continuation) != best.end()) {
      column = continuation;
    } else if (right != best.end() && *right <= kLargestColumn) {
      column = *right;
    }
    if (column > kLargestColumn) {
      Fail("the description starts in column " + std::to_string(column) + ", past column 99, which no option can name");
      return false;
    }
    finding_.columns.description_column = static_cast<std::int16_t>(column);
    finding_.description_agreeing = votes.VotesFor(column);
    // Continuation lines read from the description column unless their text
    // starts elsewhere; text past column 99 is read from the description
    // column as well.
    if (continuation > 0 && continuation != column && continuation <= kLargestColumn) {
      finding_.columns.continuation_column = static_cast<std::int16_t>(continuation);
    }
    return true;
  }

  void CountMisfits() {
    const int description = finding_.columns.description_column;
    for (const EntryLine& entry : entries_) {
      const FirstLineFields& read = entry.fields;
      const int next = StartAfterName(read);
      const bool name_fits = read.name_end <= finding_.name.length && (next == 0 || next > finding_.name.length);
      const auto [low, high] = DescriptionBounds(read);
      const bool fits = name_fits && Agrees(entry, FieldKind::kSize, finding_.size) &&
                        Agrees(entry, FieldKind::kDate, finding_.date) && description >= low && description <= high;
      if (fits) continue;
      if (finding_.misfits++ == 0) finding_.first_misfit_line = static_cast<int>(entry.index) + 1;
    }
  }

  // Entries grouped as a run groups them: a line that does not start with
  // two blanks and the continuation lines behind it. Those whose description
  // cleans to nothing and whose name field /E would list are counted: from
  // entry lines as files, from other lines as titles. /E is chosen when
  // there are files, at least as many as titles.
  void FindBareEntries() {
    DescriptionProbe probe;
    std::vector<std::string_view> continuations;
    for (std::size_t i = 0; i < lines_.size();) {
      std::size_t next = i + 1;
      continuations.clear();
      while (next < lines_.size() && StartsWithTwoBlanks(lines_[next])) continuations.push_back(lines_[next++]);
      const NameColumn name_field = NameField(Line(i), finding_.columns.name_start, finding_.columns.name_length);
      const std::string_view name = TrimView(AsText(name_field));
      if (IsFileName(name) && probe.CleansToNothing(Line(i), continuations, finding_.columns)) {
        const ListPlace place{std::string(name), static_cast<int>(i) + 1};
        if (kinds_[i] == LineKind::kEntry) {
          if (finding_.bare_files++ == 0) finding_.first_bare_file = place;
        } else if (finding_.bare_titles++ == 0) {
          finding_.first_bare_title = place;
        }
      }
      i = next;
    }
    finding_.lists_bare_entries = finding_.bare_files > 0 && finding_.bare_files >= finding_.bare_titles;
  }

  const std::vector<std::string>& lines_;
  std::vector<LineKind> kinds_;
  std::vector<EntryLine> entries_;
  FieldKinds present_;
  LayoutFinding finding_;
};

}  // namespace

LayoutFinding FindLayout(const std::vector<std::string>& lines) { return Finder(lines).Find(); }

}  // namespace kevra
