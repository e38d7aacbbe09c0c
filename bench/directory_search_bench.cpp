// Benchmark of one size-and-date search in a directory of 10,000 files whose
// listing is kept, on a host that answers from memory, so that the figure is
// the search's own work besides the host calls it makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert/fill_from_directory.h"
#include "dirsearch/directory_search.h"
#include "host/env.h"

namespace {

// Times look-ups through one DirectorySearch on a host that keeps its directory in a map, so no
// file system is touched. The host is filled and the padded name fields are built before the timed
// loop, which then hands the fields in turn to FillFromDirectory. Host calls return 0 for success
// and an error number otherwise.
constexpr int kFiles = 10000;

// A host with one settled directory FILES of kFiles files; only the calls a
// search makes are answered.
class DirectoryHost final : public kevra::Env {
 public:
  DirectoryHost() {
    // Both times lie far before the fixed clock of CurrentTime, 1000 against 2000000000 seconds,
    // so the directory never looks freshly changed.
    entries_["FILES"] = {.type = kevra::FileInfo::Type::kDirectory, .mtime = 1000, .ctime = 1000, .inode = 2};
    for (int i = 1; i <= kFiles; ++i) {
      names_.push_back(Name(i));
      // The key must have the form StatAt builds, such as FILES/F0000001.ZIP, or the search's stat
      // finds nothing.
      entries_["FILES/" + names_.back()] = {.type = kevra::FileInfo::Type::kRegular, .size = i, .mtime = 800000000};
    }
  }
  static std::string Name(int i) {
    char name[16];
    // Number 1 gives F0000001.ZIP: 12 characters and the terminator, within the buffer's 16.
    std::snprintf(name, sizeof name, "F%07d.ZIP", i);
    return name;
  }

  int Stat(const std::string& path, kevra::FileInfo* info) override {
    const auto entry = entries_.find(path);
    if (entry == entries_.end()) return 2;  // ENOENT
    *info = entry->second;
    return 0;
  }
  int ListDirectory(const std::string&, std::vector<std::string>* names) override {
    *names = names_;
    return 0;
  }
  int CurrentTime(std::int64_t* seconds, std::int32_t* nanoseconds) override {
    *seconds = 2000000000;
    *nanoseconds = 0;
    return 0;
  }
  int Open(const std::string&, kevra::OpenMode, int*) override { return 1; }
  int ReadAt(int, std::int64_t, char*, std::size_t, std::size_t*) override { return 1; }
  int WriteAt(int, std::int64_t, const char*, std::size_t, std::size_t*) override { return 1; }
  int Length(int, std::int64_t*) override { return 1; }
  int StatHandle(int, kevra::FileInfo*) override { return 1; }
  // FILES is the one directory a handle is had on.
  int ListHeldDirectory(const std::string& path, std::vector<std::string>* names, int* handle,
                        kevra::FileInfo* info) override {
    if (path != "FILES") return 2;  // ENOENT
    *names = names_;
    *handle = kDirectoryHandle;
    return Stat(path, info);
  }
  int StatAt(int handle, const std::string& name, kevra::FileInfo* info) override {
    if (handle != kDirectoryHandle) return 9;  // EBADF
    // The member string keeps its capacity between calls, so building the path costs no allocation
    // in each search. An empty name leaves FILES alone, the directory itself.
    path_.assign("FILES");
    if (!name.empty()) path_.append("/").append(name);
    return Stat(path_, info);
  }
  void CloseDirectory(int) override {}
  int LockExclusive(int) override { return 1; }
  int Truncate(int, std::int64_t) override { return 1; }
  int Close(int) override { return 1; }
  int RemoveFile(const std::string&) override { return 1; }
  int WriteConsole(const char*, std::size_t, std::size_t*) override { return 1; }
  bool ConsoleIsTerminal() override { return false; }
  int StatConsole(kevra::FileInfo*) override { return 1; }
  int WriteError(const char*, std::size_t, std::size_t*) override { return 1; }
  int StatErrorStream(kevra::FileInfo*) override { return 1; }
  bool ErrorStreamIsTerminal() override { return false; }
  bool Variable(const std::string&, std::string*) override { return false; }
  int WorkingDirectory(std::string*) override { return 1; }
  int StopSignal() override { return 0; }
  int SteadyTime(std::int64_t*) override { return 1; }

 private:
  static constexpr int kDirectoryHandle = 5;
  std::unordered_map<std::string, kevra::FileInfo> entries_;
  std::string path_;
  std::vector<std::string> names_;
};

void BM_FillFromKeptListing(benchmark::State& state) {
  DirectoryHost host;
  // Built once outside the loop, so what it keeps of the directory serves the later iterations
  // too.
  kevra::DirectorySearch search(host);
  std::vector<std::string> name_fields;
  // Every seventh file, 1, 8, 15 up to 9997, gives 1429 different names spread over the directory;
  // the blank pads each to 13 characters.
  for (int i = 1; i <= kFiles; i += 7) name_fields.push_back(DirectoryHost::Name(i) + " ");
  std::size_t next = 0;
  for (auto _ : state) {
    kevra::SizeAndDate given{.size = "", .date = "        "};
    kevra::SizeAndDate found = kevra::FillFromDirectory(search, name_fields[next], given, "FILES\\");
    benchmark::DoNotOptimize(found);
    // Wraps to the first name after the last by a comparison, which spares the timed loop a
    // division.
    next = next + 1 == name_fields.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_FillFromKeptListing);

}  // namespace
