// An in-memory file tree Env for the directory search tests: entries with any
// attributes and sizes, per-path failures, a call counter and a call hook.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/env.h"

namespace kevra::testing {

class DirFakeEnv final : public Env {
 public:
  DirFakeEnv();

  // Adds an entry at absolute host path `path` ("/D/A.TXT"); missing parent
  // directories are added too.
  void Add(const std::string& path, const FileInfo& info);
  void AddFile(const std::string& path, std::int64_t size = 0, std::int64_t mtime = 0);
  void AddDirectory(const std::string& path);
  // Every later Stat or ListDirectory of exactly `path` fails with `error`.
  void FailStat(const std::string& path, int error) { stat_errors_[path] = error; }
  void FailList(const std::string& path, int error) { list_errors_[path] = error; }
  void ClearFailures();

  int calls() const { return calls_; }
  // Runs at the start of every call.
  std::function<void()> on_call;

  int Stat(const std::string& path, FileInfo* info) override;
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  int Open(const std::string& path, OpenMode mode, int* handle) override;
  int ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) override;
  int WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) override;
  int Length(int handle, std::int64_t* length) override;
  int Close(int handle) override;
  int WriteConsole(const char* data, std::size_t n, std::size_t* written) override;
  bool ConsoleIsTerminal() override { return false; }

 private:
  void Called();

  std::map<std::string, FileInfo> entries_;
  std::map<std::string, int> stat_errors_;
  std::map<std::string, int> list_errors_;
  int calls_ = 0;
};

}  // namespace kevra::testing
