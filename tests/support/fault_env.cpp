// Recording, console capture and fault injection over another Env.
#include "support/fault_env.h"

#include <cerrno>
#include <new>

#include "host/dos_path.h"

namespace kevra::testing {

// Stands between a program and the Env it uses, noting what was asked and making chosen calls
// fail. A recorded operation passes a Call to Check, which runs the hooks, appends the record and
// picks an errno; on zero the call goes on, and Answer then writes the result into that newest
// record. Check must therefore come before Answer, with no other operation between them. Handle
// operations find their path in handle_paths_, filled by Open and ListHeldDirectory and emptied by
// Close and CloseDirectory. Console and error text ends in buffers here and does not reach the
// target.
const char* OpName(Op op) {
  switch (op) {
    case Op::kStat: return "Stat";
    case Op::kListDirectory: return "ListDirectory";
    case Op::kOpen: return "Open";
    case Op::kReadAt: return "ReadAt";
    case Op::kWriteAt: return "WriteAt";
    case Op::kLength: return "Length";
    case Op::kStatHandle: return "StatHandle";
    case Op::kLockExclusive: return "LockExclusive";
    case Op::kTruncate: return "Truncate";
    case Op::kClose: return "Close";
    case Op::kRemoveFile: return "RemoveFile";
    case Op::kWriteConsole: return "WriteConsole";
    case Op::kWriteError: return "WriteError";
    case Op::kWorkingDirectory: return "WorkingDirectory";
  }
  return "?";
}

// Compares text only and resolves nothing. For "/D", "/D/A.TXT" passes, "/D/SUB/A" fails on the
// second slash, and "/DX" fails because the slash is part of the prefix.
bool IsInsideDirectory(const std::string& path, const std::string& directory) {
  if (path == directory) return true;
  if (path.rfind(directory + "/", 0) != 0) return false;
  const std::string leaf = path.substr(directory.size() + 1);
  return !leaf.empty() && leaf.find('/') == std::string::npos && leaf != "." && leaf != "..";
}

FaultEnv::FaultEnv(Env& target) : EnvWrapper(target) {}

// `k` counts from the first operation this env recorded, not from this call; zero turns the fault
// off, and a second call replaces the first.
void FaultEnv::FailOperation(int k, int error, bool lasting) {
  fail_at_ = k;
  fail_error_ = error;
  fail_lasting_ = lasting;
}

// Searches only `path`, which handle operations leave empty; an empty `text` matches whatever the
// path.
std::vector<Call> FaultEnv::CallsOn(Op op, const std::string& text) const {
  std::vector<Call> found;
  for (const Call& call : calls_) {
    if (call.op == op && call.path.find(text) != std::string::npos) found.push_back(call);
  }
  return found;
}

int FaultEnv::Check(Call call) {
  if (on_call_) on_call_();
  if (before_call_) before_call_(call);
  // Recorded before any verdict, so a failed call is in calls() too and `number` is its position
  // counted from 1. The hooks above still see the count without it.
  calls_.push_back(std::move(call));
  const int number = operations();
  const Call& recorded = calls_.back();
  if (operation_limit_ > 0 && number > operation_limit_) {
    // With a limit of 10 the 11th operation throws and the 12th gets EIO, so clean-up that makes
    // calls during the unwinding does not throw a second time.
    if (number == operation_limit_ + 1) throw RunawayRun{};
    return EIO;
  }
  // This verdict and the limit return before the injected faults count the call. If call 3 was a
  // WriteAt and the fault is lasting, later WriteAt calls fail and a Close passes.
  if (fail_at_ > 0 && (number == fail_at_ || (fail_lasting_ && number > fail_at_ &&
                                              calls_[static_cast<std::size_t>(fail_at_ - 1)].op == recorded.op))) {
    return fail_error_;
  }
  // Inject adds no counter, so it is made here; a fault injected midway starts at zero and the
  // older ones keep their counts.
  if (matched_calls_.size() < faults_.size()) matched_calls_.resize(faults_.size(), 0);
  // Every fault counts the call, whichever of them fails it.
  int error = 0;
  for (std::size_t i = 0; i < faults_.size(); ++i) {
    const Fault& fault = faults_[i];
    if (fault.op != recorded.op) continue;
    const std::string& path = recorded.path.empty() ? recorded.file : recorded.path;
    if (!fault.path_contains.empty() && path.find(fault.path_contains) == std::string::npos) continue;
    const int n = ++matched_calls_[i];
    if (error == 0 && (n == fault.nth || (fault.lasting && n > fault.nth))) error = fault.error;
  }
  return error;
}

Call FaultEnv::OnHandle(Op op, int handle) const {
  Call call(op, {}, OpenMode::kRead, handle);
  // A handle not in the map leaves `file` empty, so a fault tied to a path cannot match it.
  const auto opened = handle_paths_.find(handle);
  if (opened != handle_paths_.end()) call.file = opened->second;
  return call;
}

int FaultEnv::Answer(int error) {
  // Stored before the throw, so the record shows kBadAlloc as well.
  calls_.back().error = error;
  if (error == kBadAlloc) throw std::bad_alloc();
  return error;
}

int FaultEnv::Stat(const std::string& path, FileInfo* info) {
  if (const int e = Check(Call(Op::kStat, path))) return Answer(e);
  return Answer(target().Stat(path, info));
}

int FaultEnv::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  if (const int e = Check(Call(Op::kListDirectory, path))) return Answer(e);
  return Answer(target().ListDirectory(path, names));
}

int FaultEnv::Open(const std::string& path, OpenMode mode, int* handle) {
  if (const int e = Check(Call(Op::kOpen, path, mode))) return Answer(e);
  const int error = target().Open(path, mode, handle);
  if (error == 0) {
    calls_.back().handle = *handle;
    handle_paths_[*handle] = path;
  }
  return Answer(error);
}

int FaultEnv::ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) {
  if (const int e = Check(OnHandle(Op::kReadAt, handle))) return Answer(e);
  return Answer(target().ReadAt(handle, offset, buffer, n, got));
}

int FaultEnv::WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) {
  if (const int e = Check(OnHandle(Op::kWriteAt, handle))) return Answer(e);
  return Answer(target().WriteAt(handle, offset, data, n, written));
}

int FaultEnv::Length(int handle, std::int64_t* length) {
  if (const int e = Check(OnHandle(Op::kLength, handle))) return Answer(e);
  return Answer(target().Length(handle, length));
}

int FaultEnv::StatHandle(int handle, FileInfo* info) {
  if (const int e = Check(OnHandle(Op::kStatHandle, handle))) return Answer(e);
  return Answer(target().StatHandle(handle, info));
}

int FaultEnv::ListHeldDirectory(const std::string& path, std::vector<std::string>* names, int* handle, FileInfo* info) {
  if (const int e = Check(Call(Op::kListDirectory, path))) return Answer(e);
  const int error = target().ListHeldDirectory(path, names, handle, info);
  if (error == 0) {
    calls_.back().handle = *handle;
    handle_paths_[*handle] = path;
  }
  return Answer(error);
}

int FaultEnv::StatAt(int directory_handle, const std::string& name, FileInfo* info) {
  // The path as a stat by path would name it; "." is the working directory.
  const auto opened = handle_paths_.find(directory_handle);
  const std::string directory = opened == handle_paths_.end() || opened->second == "." ? std::string() : opened->second;
  if (const int e = Check(Call(Op::kStat, JoinHostPath(directory, name)))) return Answer(e);
  return Answer(target().StatAt(directory_handle, name, info));
}

void FaultEnv::CloseDirectory(int directory_handle) {
  handle_paths_.erase(directory_handle);
  target().CloseDirectory(directory_handle);
}

int FaultEnv::LockExclusive(int handle) {
  if (const int e = Check(OnHandle(Op::kLockExclusive, handle))) return Answer(e);
  return Answer(target().LockExclusive(handle));
}

int FaultEnv::Truncate(int handle, std::int64_t length) {
  if (const int e = Check(OnHandle(Op::kTruncate, handle))) return Answer(e);
  return Answer(target().Truncate(handle, length));
}

int FaultEnv::RemoveFile(const std::string& path) {
  if (const int e = Check(Call(Op::kRemoveFile, path))) return Answer(e);
  return Answer(target().RemoveFile(path));
}

int FaultEnv::Close(int handle) {
  // Checked before the erase, because OnHandle needs the path.
  const int checked = Check(OnHandle(Op::kClose, handle));
  handle_paths_.erase(handle);
  if (const int e = checked) {
    // The handle is released even when close reports an error.
    if (e != kBadAlloc) target().Close(handle);
    // After kBadAlloc the target's handle is still open, as the throw stands for one made before
    // the close.
    return Answer(e);
  }
  return Answer(target().Close(handle));
}

int FaultEnv::WriteConsole(const char* data, std::size_t n, std::size_t* written) {
  if (const int e = Check(Call(Op::kWriteConsole))) return Answer(e);
  // Reached only when no fault applies, so a failed write leaves no text behind and a successful
  // one takes all `n` bytes.
  console_.append(data, n);
  transcript_.append(data, n);
  *written = n;
  return Answer(0);
}

int FaultEnv::WriteError(const char* data, std::size_t n, std::size_t* written) {
  if (const int e = Check(Call(Op::kWriteError))) return Answer(e);
  errors_.append(data, n);
  transcript_.append(data, n);
  *written = n;
  return Answer(0);
}

int FaultEnv::WorkingDirectory(std::string* path) {
  if (const int e = Check(Call(Op::kWorkingDirectory))) return Answer(e);
  return Answer(target().WorkingDirectory(path));
}

int FaultEnv::StopSignal() {
  // A stop_after_ of -1 means no stop was set, and 0 stops from the very start.
  if (stop_after_ >= 0 && operations() >= stop_after_) return stop_signal_;
  return target().StopSignal();
}

}  // namespace kevra::testing
