// The program-wide error trap: every failed action is counted, reported by
// number and carried out again, until the fifth failure ends the run.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "host/console.h"
#include "host/run_error.h"
#include "trap/activity.h"

namespace kevra {

// Thrown by the error trap after its quit line; the run sequence closes the
// files and ends with exit code 1.
struct RunAborted {
  int error_number = 0;  // the failure that made the trap quit
};

class ErrorTrap {
 public:
  explicit ErrorTrap(Console& console) : console_(console) {}

  // Counts and reports one failure, and tells the listener; at the limit
  // prints the quit line and throws RunAborted.
  void Report(int error_number, FailureCause cause = FailureCause::kUnstated);

  // The work the next actions belong to, for the listener.
  void Doing(Operation operation, std::int16_t record = 0) { activity_ = Activity{operation, record}; }
  const Activity& activity() const { return activity_; }
  void set_listener(FailureListener* listener) { listener_ = listener; }

  // Runs one action, reporting and retrying it until it succeeds or the trap
  // quits. An action computes into locals and returns its result, so a
  // failure leaves every variable of the caller as it was.
  template <class Action>
  auto Act(Action&& action) -> decltype(action()) {
    for (;;) {
      try {
        return action();
      } catch (const RunError& error) {
        Report(error.number(), error.cause());
      } catch (const std::bad_alloc&) {
        Report(err::kOutOfStringSpace);
      }
    }
  }

 private:
  void PrintQuietly(const std::string& line) noexcept;

  Console& console_;
  std::int16_t failures_ = 0;
  Activity activity_;
  FailureListener* listener_ = nullptr;
};

}  // namespace kevra
