// An entry's first line read as words: its name, then the fields that stand
// between the name and the description (a size, a date, a time, a size unit,
// a download counter, a flag), in any order, up to the description's first word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kevra {

enum class FieldKind : std::uint8_t { kSize, kDate, kTime, kUnit, kCounter, kFlag };
inline constexpr std::size_t kFieldKindCount = 6;

// Fields are looked for only in this many first columns; a word further right
// starts the description.
inline constexpr int kFieldColumns = 128;

// Which kinds of field a reading looks for.
class FieldKinds {
 public:
  static FieldKinds All() { return FieldKinds((1U << kFieldKindCount) - 1); }
  FieldKinds() = default;
  bool Has(FieldKind kind) const { return (bits_ & Bit(kind)) != 0; }
  void Add(FieldKind kind) { bits_ |= Bit(kind); }

 private:
  explicit FieldKinds(unsigned bits) : bits_(bits) {}
  static unsigned Bit(FieldKind kind) { return 1U << static_cast<unsigned>(kind); }
  unsigned bits_ = 0;
};

// A field's columns, counted from 1, the last one included. A field may span
// several words: a size grouped by blanks ("1 234 567"), a date written with
// blanks ("9 Jun 88"), a time and its "PM", a counter with blanks ("[ 7]").
struct FieldWord {
  FieldKind kind = FieldKind::kSize;
  int start = 0;
  int end = 0;
};

struct FirstLineFields {
  int name_end = 0;               // the last column of the name, the line's first word
  std::vector<FieldWord> fields;  // in column order
  int description_start = 0;      // the description's first column; 0 when the line holds none
  int line_end = 0;               // the last column that is not a blank

  // The last column of the name or of the last field.
  int FieldsEnd() const { return fields.empty() ? name_end : fields.back().end; }
  // The last column of whatever stands before field `k`: the name or a field.
  int EndBefore(std::size_t k) const { return k == 0 ? name_end : fields[k - 1].end; }
  // The first column of whatever follows field `k`; 0 when nothing does.
  int StartAfter(std::size_t k) const { return k + 1 < fields.size() ? fields[k + 1].start : description_start; }
  // The field of that kind; null when the line has none.
  const FieldWord* Find(FieldKind kind) const;
};

// Reads a line that starts with a name (no blank in column 1), looking for
// the kinds of field in `kinds` only; each kind is taken once at most.
FirstLineFields ReadFirstLineFields(std::string_view line, FieldKinds kinds);

// Whether a word reads as a size: digits, with commas anywhere or grouped in
// thousands by "." or "'" ("1.234.567"), or a figure with a unit letter ("120K", "1.2MB").
bool IsSizeWord(std::string_view word);
// Whether a word reads as a date: day, month and year as digits joined by
// the same one of "-", "/" or "." (03-15-94, 1/5/94, 16.12.2010), a year
// first as 2010-12-16, or a day, a month's English name and a year (19-Jul-91).
bool IsDateWord(std::string_view word);

}  // namespace kevra
