// A ceiling on the memory that reading one archive may take: while a budget
// is open, an allocation that would pass it fails, as one does when memory
// runs out, and the archive library gives up on the archive.
#pragma once

#include <cstddef>

namespace kevra {

// Every malloc, calloc, realloc and free of the program passes through the
// budget's wrappers (the link wraps them); they only count while a budget is
// open. One budget is open at a time.
class AllocationBudget {
 public:
  // Opens the budget: from now on at most `ceiling` bytes may be held by
  // allocations made while it is open.
  explicit AllocationBudget(std::size_t ceiling);
  // Closes it; allocations are no longer counted.
  ~AllocationBudget();
  AllocationBudget(const AllocationBudget&) = delete;
  AllocationBudget& operator=(const AllocationBudget&) = delete;

  // Whether an allocation was refused because it would have passed the ceiling.
  bool exceeded() const;
  // The most the allocations held at one time while the budget was open.
  std::size_t peak() const;
};

}  // namespace kevra
