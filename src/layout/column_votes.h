// Votes of a list's lines for a field's columns: each line adds every choice
// of columns that reads it right, and the finder takes a choice most lines
// agree with.
#pragma once

#include <vector>

namespace kevra {

// Choices of one column, 1 to `columns`.
class ColumnVotes {
 public:
  explicit ColumnVotes(int columns) : columns_(columns), steps_(static_cast<std::size_t>(columns) + 2, 0) {}

  // One line agrees with every column from `low` to `high` (clipped to the
  // columns counted; nothing when `low` > `high`).
  void Add(int low, int high);
  // How many lines agree with `column`.
  int VotesFor(int column) const;
  // The columns most lines agree with, from left to right; none when no line voted.
  std::vector<int> Best() const;

 private:
  int columns_;
  std::vector<int> steps_;  // differences: a vote adds 1 at low and takes it off after high
};

// Choices of a start column (1 to `starts`) and an end column, at most 99
// columns apart, as the two characters of an option's number allow.
class RangeVotes {
 public:
  static constexpr int kLongest = 99;
  struct Range {
    int start = 0;
    int end = 0;
    int votes = 0;
  };

  explicit RangeVotes(int starts);
  // One line agrees with every start from `start_low` to `start_high` taken
  // with every end from `end_low` to `end_high`.
  void Add(int start_low, int start_high, int end_low, int end_high);
  int VotesFor(int start, int end) const;
  // A range most lines agree with: among those, the first start from `from`
  // to `last`, or else the last start before `from`, or else the first
  // start; and with it the first end. Votes 0 when no line voted.
  Range Pick(int from, int last) const;

 private:
  int& Step(int start, int end) { return steps_[Index(start, end)]; }
  std::size_t Index(int start, int end) const {
    return static_cast<std::size_t>(start) * static_cast<std::size_t>(ends_ + 2) + static_cast<std::size_t>(end);
  }
  // Turns the differences into counts once, before the first question.
  void Count() const;

  int starts_;
  int ends_;
  std::vector<int> steps_;  // differences: each vote adds its four corners
  mutable std::vector<int> counts_;
  mutable bool counted_ = false;
};

}  // namespace kevra
