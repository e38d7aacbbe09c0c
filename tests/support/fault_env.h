// A test Env that forwards to another one, captures the console, records
// every operation that answers and fails chosen ones with chosen errno values.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/env_wrapper.h"

namespace kevra::testing {

enum class Op {
  kStat,
  kListDirectory,
  kOpen,
  kReadAt,
  kWriteAt,
  kLength,
  kStatHandle,
  kLockExclusive,
  kTruncate,
  kClose,
  kRemoveFile,
  kWriteConsole,
  kWriteError,
  kWorkingDirectory,
};

const char* OpName(Op op);

// In place of an errno: the call throws std::bad_alloc, as an allocation made
// on its way would when memory runs out.
inline constexpr int kBadAlloc = -1;

struct Fault {
  Fault(Op op_in, int nth_in, int error_in, bool lasting_in = false, std::string path_contains_in = {})
      : op(op_in), nth(nth_in), error(error_in), lasting(lasting_in), path_contains(std::move(path_contains_in)) {}

  Op op;
  int nth = 1;           // fail the nth call of this kind (counted from 1)...
  int error = 0;         // ...with this errno (or kBadAlloc)
  bool lasting = false;  // and every later call of this kind too
  // Only calls on a path holding this text count: the path of a path
  // operation, or the path a handle operation's handle was opened by.
  std::string path_contains;
};

// One operation as the program asked for it.
struct Call {
  explicit Call(Op op_in, std::string path_in = {}, OpenMode mode_in = OpenMode::kRead, int handle_in = -1)
      : op(op_in), path(std::move(path_in)), mode(mode_in), handle(handle_in) {}

  Op op;
  std::string path;                 // Stat, ListDirectory, Open and RemoveFile
  OpenMode mode = OpenMode::kRead;  // Open
  int handle = -1;                  // handle operations; the new handle for Open
  std::string file;                 // handle operations: the path the handle was opened by
  int error = 0;                    // what the call answered
};

// Whether a call's `path` is `directory` itself or names an entry right
// inside it: all that a search of that directory may ask for.
bool IsInsideDirectory(const std::string& path, const std::string& directory);

// Thrown once by the operation past the limit: the run would not end. It is
// no failure an Env may report, so where the program lets nothing escape a
// call (a quiet close, say) it ends the test program instead.
struct RunawayRun {};

class FaultEnv final : public EnvWrapper {
 public:
  explicit FaultEnv(Env& target);

  void Inject(Fault fault) { faults_.push_back(std::move(fault)); }
  // Forgets the injected faults, so later calls are forwarded untouched.
  void ClearFaults() {
    faults_.clear();
    matched_calls_.clear();
  }
  // Fails the k-th operation of any kind (counted from 1) with `error`; a
  // lasting fault then fails every later operation of that same kind.
  void FailOperation(int k, int error, bool lasting);
  // The operation after the first `limit` throws RunawayRun; later ones fail with EIO.
  void set_operation_limit(int limit) { operation_limit_ = limit; }
  // From the moment `operations` operations have been made, StopSignal
  // answers `signal_number`, as if the signal came during the last of them;
  // before that it asks the target. StopSignal itself is no operation.
  void StopAfter(int operations, int signal_number) {
    stop_after_ = operations;
    stop_signal_ = signal_number;
  }
  // Runs at the start of every operation, before any fault applies.
  void set_on_call(std::function<void()> hook) { on_call_ = std::move(hook); }
  // The same, shown the operation about to be carried out.
  void set_before_call(std::function<void(const Call&)> hook) { before_call_ = std::move(hook); }

  const std::string& console() const { return console_; }
  // Everything written to standard error.
  const std::string& errors() const { return errors_; }
  // Both streams in the order they were written.
  const std::string& transcript() const { return transcript_; }
  void set_terminal(bool terminal) { terminal_ = terminal; }
  int operations() const { return static_cast<int>(calls_.size()); }
  const std::vector<Call>& calls() const { return calls_; }
  // The calls of one kind whose path holds `text`.
  std::vector<Call> CallsOn(Op op, const std::string& text) const;

  int Stat(const std::string& path, FileInfo* info) override;
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  int Open(const std::string& path, OpenMode mode, int* handle) override;
  int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) override;
  int WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) override;
  int Length(int handle, std::int64_t* length) override;
  int StatHandle(int handle, FileInfo* info) override;
  // Listing a directory to hold it is a ListDirectory of its path, and a
  // stat through the handle the Stat of the path it names, so that a fault on
  // a path finds the call whichever way it is asked; letting the handle go
  // answers nothing and is not recorded.
  int ListHeldDirectory(const std::string& path, std::vector<std::string>* names, int* handle, FileInfo* info) override;
  int StatAt(int directory_handle, const std::string& name, FileInfo* info) override;
  void CloseDirectory(int directory_handle) override;
  int LockExclusive(int handle) override;
  int Truncate(int handle, std::int64_t length) override;
  int Close(int handle) override;
  int RemoveFile(const std::string& path) override;
  int WriteConsole(const char* data, std::size_t n, std::size_t* written) override;
  bool ConsoleIsTerminal() override { return terminal_; }
  int WriteError(const char* data, std::size_t n, std::size_t* written) override;
  int WorkingDirectory(std::string* path) override;
  int StopSignal() override;

 private:
  // Records the call and returns the errno to fail it with, or 0 to forward it.
  int Check(Call call);
  // The call on an open handle, with the path it was opened by.
  Call OnHandle(Op op, int handle) const;
  // Stores what the call answered, or throws for kBadAlloc.
  int Answer(int error);

  std::vector<Fault> faults_;
  std::function<void()> on_call_;
  std::function<void(const Call&)> before_call_;
  std::vector<int> matched_calls_;
  int fail_at_ = 0;
  int fail_error_ = 0;
  bool fail_lasting_ = false;
  int operation_limit_ = 0;
  bool terminal_ = false;
  int stop_after_ = -1;
  int stop_signal_ = 0;
  std::string console_;
  std::string errors_;
  std::string transcript_;
  std::vector<Call> calls_;
  std::map<int, std::string> handle_paths_;  // the open handles and their paths
};

}  // namespace kevra::testing
