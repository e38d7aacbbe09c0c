// An Env that passes every call on to another one, so that a host which
// changes a few calls overrides only those.
#pragma once

#include "host/env.h"

namespace kevra {

// Each override hands its arguments to the target unchanged and returns the target's answer as it
// came, so errno values, partial counts and a thrown std::bad_alloc reach the caller untouched.
// The wrapper keeps no state but the reference, and a handle it gives out is the target's own
// number. Calls the target makes on itself do not come back through a derived class's overrides.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(target) {}

  // Lets a derived override reach the wrapped host directly; the reference is not const although
  // the method is, since Env's calls are not const.
  Env& target() const { return target_; }

  int Stat(const std::string& path, FileInfo* info) override { return target_.Stat(path, info); }
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    return target_.ListDirectory(path, names);
  }
  int Open(const std::string& path, OpenMode mode, int* handle) override { return target_.Open(path, mode, handle); }
  int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    return target_.ReadAt(handle, offset, buffer, n, got);
  }
  // SystemPositionedWrite is deliberately not forwarded: it stays null as in Env, so writes come
  // through here. Passing on the target's pointer would let records bypass a derived WriteAt.
  int WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) override {
    return target_.WriteAt(handle, offset, data, n, written);
  }
  int Length(int handle, std::int64_t* length) override { return target_.Length(handle, length); }
  int StatHandle(int handle, FileInfo* info) override { return target_.StatHandle(handle, info); }
  int ListHeldDirectory(const std::string& path, std::vector<std::string>* names, int* handle,
                        FileInfo* info) override {
    return target_.ListHeldDirectory(path, names, handle, info);
  }
  int StatAt(int directory_handle, const std::string& name, FileInfo* info) override {
    return target_.StatAt(directory_handle, name, info);
  }
  void CloseDirectory(int directory_handle) override { target_.CloseDirectory(directory_handle); }
  int LockExclusive(int handle) override { return target_.LockExclusive(handle); }
  int Truncate(int handle, std::int64_t length) override { return target_.Truncate(handle, length); }
  int Close(int handle) override { return target_.Close(handle); }
  int RemoveFile(const std::string& path) override { return target_.RemoveFile(path); }
  int WriteConsole(const char* data, std::size_t n, std::size_t* written) override {
    return target_.WriteConsole(data, n, written);
  }
  bool ConsoleIsTerminal() override { return target_.ConsoleIsTerminal(); }
  int StatConsole(FileInfo* info) override { return target_.StatConsole(info); }
  int WriteError(const char* data, std::size_t n, std::size_t* written) override {
    return target_.WriteError(data, n, written);
  }
  int StatErrorStream(FileInfo* info) override { return target_.StatErrorStream(info); }
  bool ErrorStreamIsTerminal() override { return target_.ErrorStreamIsTerminal(); }
  bool Variable(const std::string& name, std::string* value) override { return target_.Variable(name, value); }
  int WorkingDirectory(std::string* path) override { return target_.WorkingDirectory(path); }
  // StopSignalNote likewise stays null, so a poll must call this and sees what a derived class
  // answers.
  int StopSignal() override { return target_.StopSignal(); }
  int CurrentTime(std::int64_t* seconds, std::int32_t* nanoseconds) override {
    return target_.CurrentTime(seconds, nanoseconds);
  }
  int SteadyTime(std::int64_t* microseconds) override { return target_.SteadyTime(microseconds); }

 private:
  // Not owned: the target must outlive the wrapper, whose destructor neither destroys it nor
  // closes handles.
  Env& target_;
};

}  // namespace kevra
