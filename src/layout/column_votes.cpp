// Counting the votes with differences, so that a line costs the same however
// many choices agree with it.
#include "layout/column_votes.h"

#include <algorithm>

namespace kevra {

void ColumnVotes::Add(int low, int high) {
  low = std::max(low, 1);
  high = std::min(high, columns_);
  if (low > high) return;
  ++steps_[static_cast<std::size_t>(low)];
  --steps_[static_cast<std::size_t>(high) + 1];
}

int ColumnVotes::VotesFor(int column) const {
  if (column < 1 || column > columns_) return 0;
  int votes = 0;
  for (int c = 1; c <= column; ++c) votes += steps_[static_cast<std::size_t>(c)];
  return votes;
}

std::vector<int> ColumnVotes::Best() const {
  std::vector<int> best;
  int most = 0;
  int votes = 0;
  for (int c = 1; c <= columns_; ++c) {
    votes += steps_[static_cast<std::size_t>(c)];
    if (votes > most) {
      most = votes;
      best.clear();
    }
    if (votes == most && most > 0) best.push_back(c);
  }
  return best;
}

RangeVotes::RangeVotes(int starts)
    : starts_(starts),
      ends_(starts + kLongest - 1),
      steps_(static_cast<std::size_t>(starts + 2) * static_cast<std::size_t>(starts + kLongest + 1), 0) {}

void RangeVotes::Add(int start_low, int start_high, int end_low, int end_high) {
  start_low = std::max(start_low, 1);
  start_high = std::min(start_high, starts_);
  end_low = std::max(end_low, 1);
  end_high = std::min(end_high, ends_);
  if (start_low > start_high || end_low > end_high) return;
  counted_ = false;
  ++Step(start_low, end_low);
  --Step(start_low, end_high + 1);
  --Step(start_high + 1, end_low);
  ++Step(start_high + 1, end_high + 1);
}

void RangeVotes::Count() const {
  if (counted_) return;
  // Prefix sums over both columns turn the four corners of each vote into
  // its rectangle.
  counts_.assign(steps_.size(), 0);
  for (int s = 1; s <= starts_; ++s) {
    for (int e = 1; e <= ends_; ++e) {
      counts_[Index(s, e)] =
          steps_[Index(s, e)] + counts_[Index(s - 1, e)] + counts_[Index(s, e - 1)] - counts_[Index(s - 1, e - 1)];
    }
  }
  counted_ = true;
}

int RangeVotes::VotesFor(int start, int end) const {
  if (start < 1 || start > starts_ || end < start || end > ends_ || end - start + 1 > kLongest) return 0;
  Count();
  return counts_[Index(start, end)];
}

RangeVotes::Range RangeVotes::Pick(int from, int last) const {
  Count();
  // A start from `from` to `last` ranks first, then one before `from`, the
  // closer the better, then one past `last`.
  const auto rank = [&](int start) { return start > last ? 0 : (start >= from ? 2 * kLongest + 2 : start); };
  Range best;
  for (int s = 1; s <= starts_; ++s) {
    for (int e = s; e <= std::min(ends_, s + kLongest - 1); ++e) {
      const int votes = counts_[Index(s, e)];
      if (votes == 0) continue;
      // Starts and ends are visited in order, so the first of equal ranks is kept.
      if (votes > best.votes || (votes == best.votes && rank(s) > rank(best.start))) best = {s, e, votes};
    }
  }
  return best;
}

}  // namespace kevra
