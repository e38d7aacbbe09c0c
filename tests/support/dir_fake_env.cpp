// The in-memory file tree behind the directory search tests.
#include "support/dir_fake_env.h"

#include <algorithm>
#include <cerrno>

#include "host/dir_services.h"

namespace kevra::testing {
namespace {

// Takes an absolute path: "/a/b" gives "/a", and "/a" gives "/" rather than an empty string.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

// The root has to exist from the start, as it ends the climb through missing parents in Add.
DirFakeEnv::DirFakeEnv() {
  FileInfo root;
  root.type = FileInfo::Type::kDirectory;
  entries_["/"] = root;
}

// Creates missing parents first, so that every entry can be reached by listing from the root: on a
// new tree "/a/b/c" also adds "/a" and "/a/b". A path already present has its info replaced.
void DirFakeEnv::Add(const std::string& path, const FileInfo& info) {
  const std::string parent = ParentOf(path);
  if (entries_.find(parent) == entries_.end()) AddDirectory(parent);
  entries_[path] = info;
}

void DirFakeEnv::AddFile(const std::string& path, std::int64_t size, std::int64_t mtime) {
  FileInfo info;
  info.type = FileInfo::Type::kRegular;
  info.size = size;
  info.mtime = mtime;
  Add(path, info);
}

void DirFakeEnv::AddDirectory(const std::string& path) {
  FileInfo info;
  info.type = FileInfo::Type::kDirectory;
  Add(path, info);
}

void DirFakeEnv::ClearFailures() {
  stat_errors_.clear();
  list_errors_.clear();
}

// Runs at the start of each host call, before any lookup, so a change the hook makes to the tree
// is seen by that same call. The count already includes the call.
void DirFakeEnv::Called() {
  ++calls_;
  if (on_call) on_call();
}

int DirFakeEnv::Stat(const std::string& path, FileInfo* info) {
  Called();
  // A set failure wins over the tree, even for a path that was never added, and leaves `info`
  // untouched.
  if (const auto failure = stat_errors_.find(path); failure != stat_errors_.end()) return failure->second;
  const auto entry = entries_.find(path);
  if (entry == entries_.end()) return ENOENT;
  *info = entry->second;
  return 0;
}

int DirFakeEnv::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  Called();
  if (const auto failure = list_errors_.find(path); failure != list_errors_.end()) return failure->second;
  const auto entry = entries_.find(path);
  if (entry == entries_.end()) return ENOENT;
  if (entry->second.type != FileInfo::Type::kDirectory) return ENOTDIR;
  names->clear();
  // The closing slash keeps "/ab" out of a listing of "/a"; the root already ends in one.
  const std::string prefix = path == "/" ? path : path + "/";
  for (const auto& [candidate, info] : entries_) {
    if (candidate.size() <= prefix.size() || candidate.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = candidate.substr(prefix.size());
    // Direct children only: under "/a", "b" is listed but "b/c" is not.
    if (rest.find('/') == std::string::npos) names->push_back(rest);
  }
  // The host promises no order; hand the names out backwards to prove that.
  std::reverse(names->begin(), names->end());
  return 0;
}

// File and console operations are refused, yet still counted and passed to the hook.
int DirFakeEnv::Open(const std::string&, OpenMode, int*) {
  Called();
  return ENOSYS;
}

int DirFakeEnv::ReadAt(int, std::int64_t, char*, std::size_t, std::size_t*) {
  Called();
  return ENOSYS;
}

int DirFakeEnv::WriteAt(int, std::int64_t, const char*, std::size_t, std::size_t*) {
  Called();
  return ENOSYS;
}

int DirFakeEnv::Length(int, std::int64_t*) {
  Called();
  return ENOSYS;
}

int DirFakeEnv::Close(int) {
  Called();
  return ENOSYS;
}

int DirFakeEnv::WriteConsole(const char*, std::size_t, std::size_t*) {
  Called();
  return ENOSYS;
}

}  // namespace kevra::testing
