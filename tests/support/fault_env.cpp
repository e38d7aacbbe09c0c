// Counting, console capture and fault injection over a real Env.
#include "support/fault_env.h"

namespace kevra::testing {

const char* OpName(Op op) {
  switch (op) {
    case Op::kStat: return "Stat";
    case Op::kListDirectory: return "ListDirectory";
    case Op::kOpen: return "Open";
    case Op::kReadAt: return "ReadAt";
    case Op::kWriteAt: return "WriteAt";
    case Op::kLength: return "Length";
    case Op::kClose: return "Close";
    case Op::kWriteConsole: return "WriteConsole";
  }
  return "?";
}

FaultEnv::FaultEnv(Env& target) : target_(target) {}

void FaultEnv::FailOperation(int k, int error, bool lasting) {
  fail_at_ = k;
  fail_error_ = error;
  fail_lasting_ = lasting;
}

int FaultEnv::Check(Op op, const std::string& path) {
  ++operations_;
  trace_.push_back(op);
  if (fail_at_ > 0 && (operations_ == fail_at_ || (fail_lasting_ && operations_ > fail_at_))) {
    // A lasting fault sticks to the kind of operation it first hit.
    if (operations_ == fail_at_ || trace_[static_cast<std::size_t>(fail_at_ - 1)] == op) return fail_error_;
  }
  if (matched_calls_.size() < faults_.size()) matched_calls_.resize(faults_.size(), 0);
  for (std::size_t i = 0; i < faults_.size(); ++i) {
    const Fault& fault = faults_[i];
    if (fault.op != op) continue;
    if (!fault.path_contains.empty() && path.find(fault.path_contains) == std::string::npos) continue;
    const int n = ++matched_calls_[i];
    if (n == fault.nth || (fault.lasting && n > fault.nth)) return fault.error;
  }
  return 0;
}

int FaultEnv::Stat(const std::string& path, FileInfo* info) {
  if (const int e = Check(Op::kStat, path)) return e;
  return target_.Stat(path, info);
}

int FaultEnv::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  if (const int e = Check(Op::kListDirectory, path)) return e;
  return target_.ListDirectory(path, names);
}

int FaultEnv::Open(const std::string& path, OpenMode mode, int* handle) {
  if (const int e = Check(Op::kOpen, path)) return e;
  return target_.Open(path, mode, handle);
}

int FaultEnv::ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) {
  if (const int e = Check(Op::kReadAt)) return e;
  return target_.ReadAt(handle, offset, buffer, n, got);
}

int FaultEnv::WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n,
                      std::size_t* written) {
  if (const int e = Check(Op::kWriteAt)) return e;
  return target_.WriteAt(handle, offset, data, n, written);
}

int FaultEnv::Length(int handle, std::int64_t* length) {
  if (const int e = Check(Op::kLength)) return e;
  return target_.Length(handle, length);
}

int FaultEnv::Close(int handle) {
  if (const int e = Check(Op::kClose)) {
    // The handle is released even when close reports an error.
    target_.Close(handle);
    return e;
  }
  return target_.Close(handle);
}

int FaultEnv::WriteConsole(const char* data, std::size_t n, std::size_t* written) {
  if (const int e = Check(Op::kWriteConsole)) return e;
  console_.append(data, n);
  *written = n;
  return 0;
}

}  // namespace kevra::testing
