// The allocation budget and the wrappers of malloc, calloc, realloc and free
// that the link puts in front of the C library's.
#include "archive/allocation_budget.h"

#include <malloc.h>

#include <cerrno>
#include <cstdlib>

// The link's --wrap names: the wrapped call is __wrap_<name>, the C library's
// own is __real_<name>.
extern "C" {
void* __real_malloc(std::size_t size);                     // NOLINT(bugprone-reserved-identifier)
void* __real_calloc(std::size_t count, std::size_t size);  // NOLINT(bugprone-reserved-identifier)
void* __real_realloc(void* old, std::size_t size);         // NOLINT(bugprone-reserved-identifier)
void __real_free(void* block);                             // NOLINT(bugprone-reserved-identifier)
}

namespace {

// The program reads one archive at a time on one thread.
struct BudgetState {
  bool open = false;
  std::size_t ceiling = 0;
  std::size_t held = 0;
  std::size_t peak = 0;
  bool exceeded = false;
};
BudgetState state;

// Whether `size` more bytes fit; a refusal is remembered.
bool Fits(std::size_t size) {
  if (size <= state.ceiling && state.held <= state.ceiling - size) return true;
  state.exceeded = true;
  return false;
}

void Took(void* block) {
  if (block == nullptr) return;
  state.held += malloc_usable_size(block);
  if (state.held > state.peak) state.peak = state.held;
}

// A block allocated before the budget opened may be freed while it is open:
// what is held never goes below nothing.
void Gave(void* block) {
  if (block == nullptr) return;
  const std::size_t size = malloc_usable_size(block);
  state.held = size < state.held ? state.held - size : 0;
}

}  // namespace

extern "C" {

void* __wrap_malloc(std::size_t size) {  // NOLINT(bugprone-reserved-identifier)
  if (!state.open) return __real_malloc(size);
  if (!Fits(size)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* block = __real_malloc(size);
  Took(block);
  return block;
}

void* __wrap_calloc(std::size_t count, std::size_t size) {  // NOLINT(bugprone-reserved-identifier)
  if (!state.open) return __real_calloc(count, size);
  if (size != 0 && count > state.ceiling / size + 1) {
    state.exceeded = true;
    errno = ENOMEM;
    return nullptr;
  }
  if (!Fits(count * size)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* block = __real_calloc(count, size);
  Took(block);
  return block;
}

void* __wrap_realloc(void* old, std::size_t size) {  // NOLINT(bugprone-reserved-identifier)
  if (!state.open) return __real_realloc(old, size);
  const std::size_t old_size = old == nullptr ? 0 : malloc_usable_size(old);
  if (size > old_size && !Fits(size - old_size)) {
    errno = ENOMEM;
    return nullptr;
  }
  Gave(old);
  void* block = __real_realloc(old, size);
  // A failed realloc leaves the old block as it was.
  Took(block == nullptr && size != 0 ? old : block);
  return block;
}

void __wrap_free(void* block) {  // NOLINT(bugprone-reserved-identifier)
  if (state.open) Gave(block);
  __real_free(block);
}

}  // extern "C"

namespace kevra {

AllocationBudget::AllocationBudget(std::size_t ceiling) { state = BudgetState{true, ceiling, 0, 0, false}; }

AllocationBudget::~AllocationBudget() { state.open = false; }

bool AllocationBudget::exceeded() const { return state.exceeded; }

std::size_t AllocationBudget::peak() const { return state.peak; }

}  // namespace kevra
