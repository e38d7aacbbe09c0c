// A test Env that forwards to the real one, captures the console, counts
// every operation and fails chosen ones with chosen errno values.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/env.h"

namespace kevra::testing {

enum class Op { kStat, kListDirectory, kOpen, kReadAt, kWriteAt, kLength, kClose, kWriteConsole };

const char* OpName(Op op);

struct Fault {
  Op op;
  int nth = 1;           // fail the nth call of this kind (counted from 1)...
  int error = 0;         // ...with this errno
  bool lasting = false;  // and every later call of this kind too
  std::string path_contains;  // for path operations: only paths holding this text count
};

class FaultEnv final : public Env {
 public:
  explicit FaultEnv(Env& target);

  void Inject(Fault fault) { faults_.push_back(std::move(fault)); }
  // Fails the k-th operation of any kind (counted from 1) with `error`.
  void FailOperation(int k, int error, bool lasting);

  const std::string& console() const { return console_; }
  void set_terminal(bool terminal) { terminal_ = terminal; }
  int operations() const { return operations_; }
  // The kind of every operation so far, in order.
  const std::vector<Op>& trace() const { return trace_; }

  int Stat(const std::string& path, FileInfo* info) override;
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  int Open(const std::string& path, OpenMode mode, int* handle) override;
  int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) override;
  int WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n,
              std::size_t* written) override;
  int Length(int handle, std::int64_t* length) override;
  int Close(int handle) override;
  int WriteConsole(const char* data, std::size_t n, std::size_t* written) override;
  bool ConsoleIsTerminal() override { return terminal_; }

 private:
  // The errno to fail this call with, or 0 to forward it.
  int Check(Op op, const std::string& path = {});

  Env& target_;
  std::vector<Fault> faults_;
  std::vector<int> matched_calls_;
  int operations_ = 0;
  int fail_at_ = 0;
  int fail_error_ = 0;
  bool fail_lasting_ = false;
  bool terminal_ = false;
  std::string console_;
  std::vector<Op> trace_;
};

}  // namespace kevra::testing
