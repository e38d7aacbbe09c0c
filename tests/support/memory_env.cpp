// The in-memory host: POSIX answers from a map of paths to nodes.
#include "support/memory_env.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace kevra::testing {

namespace {

// The longest path and the longest name the real host takes.
constexpr std::size_t kPathLimit = 4095;
constexpr std::size_t kNameLimit = 255;

// The root's key is the empty string and no key starts with a slash, so joining "D" to the root
// must give "D", not "/D".
std::string JoinNormalised(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

}  // namespace

MemoryEnv::MemoryEnv() {
  // The root exists from the start, so "/" can be looked up and listed in an empty tree. It does
  // not go through Place and takes no number from next_inode_.
  storage_.nodes[""] = std::make_shared<Node>();
  storage_.nodes[""]->info.type = FileInfo::Type::kDirectory;
}

MemoryEnv::Storage::Storage(const Storage& other) { *this = other; }

MemoryEnv::Storage& MemoryEnv::Storage::operator=(const Storage& other) {
  if (this == &other) return *this;
  // Holds one copy per original node, so a path and the handles open on it still share a node
  // afterwards; a write through the copied handle then shows under the copied path, and the source
  // is untouched.
  std::map<const Node*, std::shared_ptr<Node>> copies;
  const auto copy_of = [&copies](const std::shared_ptr<Node>& node) {
    std::shared_ptr<Node>& copy = copies[node.get()];
    if (copy == nullptr) copy = std::make_shared<Node>(*node);
    return copy;
  };
  nodes.clear();
  for (const auto& [path, node] : other.nodes) nodes[path] = copy_of(node);
  handles = other.handles;
  directories = other.directories;
  // The plain copy above still points at the source's nodes. A removed file that is still open is
  // under no path, so its node is first copied here.
  for (auto& [number, handle] : handles) handle.node = copy_of(handle.node);
  return *this;
}

// Works on the text alone, for the calls that set up and inspect the tree: "/D/../E//F/." gives
// "E/F", and ".." at the root stays there. Walk, which the Env operations use, checks that the
// directories exist.
std::string MemoryEnv::Normalise(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) {
    if (!result.empty()) result += '/';
    result += part;
  }
  return result;
}

// Resolves a path name by name as the host would: "/X/../A" fails with ENOENT when X is missing. A
// relative path starts at the root. The last name is returned unchecked, so the caller decides
// what a missing or dangling one means.
int MemoryEnv::Walk(const std::string& path, std::string* normalised, bool* directory_only) const {
  if (path.empty()) return ENOENT;
  if (path.size() > kPathLimit) return ENAMETOOLONG;
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  // `current` is a directory that exists; the last name need not.
  std::string current;
  *directory_only = path.back() == '/';
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (part == "." || part == "..") {
      if (part == "..") {
        const std::size_t slash = current.rfind('/');
        // From "D/SUB" this leaves "D", from "D" the root, and at the root nothing changes.
        current.erase(slash == std::string::npos ? 0 : slash);
      }
      if (last) *directory_only = true;
      continue;
    }
    if (part.size() > kNameLimit) return ENAMETOOLONG;
    const std::string candidate = JoinNormalised(current, part);
    if (last) {
      current = candidate;
      break;
    }
    const Node* node = Find(candidate);
    if (node == nullptr || node->dangling) return ENOENT;
    if (node->info.type != FileInfo::Type::kDirectory) return ENOTDIR;
    current = candidate;
  }
  *normalised = current;
  return 0;
}

MemoryEnv::Node* MemoryEnv::Find(const std::string& normalised) const {
  const auto node = storage_.nodes.find(normalised);
  return node == storage_.nodes.end() ? nullptr : node->second.get();
}

std::int64_t MemoryEnv::BytesUsed() const {
  // A file removed while a handle holds it still takes its room.
  std::set<const Node*> files;
  for (const auto& [path, node] : storage_.nodes) files.insert(node.get());
  for (const auto& [number, handle] : storage_.handles) files.insert(handle.node.get());
  std::int64_t used = 0;
  for (const Node* node : files) used += static_cast<std::int64_t>(node->bytes.size());
  return used;
}

// Puts a fresh node at the path, replacing one already there; handles open on the old node keep
// it. Missing parents come first through AddDirectory, which calls back here until it meets one
// that exists or a name without a slash. The type is left to the caller.
MemoryEnv::Node& MemoryEnv::Place(const std::string& normalised) {
  const std::size_t slash = normalised.rfind('/');
  if (slash != std::string::npos) AddDirectory(normalised.substr(0, slash));
  std::shared_ptr<Node>& node = storage_.nodes[normalised];
  node = std::make_shared<Node>();
  node->info.device = 1;
  node->info.inode = next_inode_++;
  return *node;
}

void MemoryEnv::AddDirectory(const std::string& path) {
  const std::string name = Normalise(path);
  // An existing entry is kept, not replaced, so adding a child leaves its parent's inode alone.
  Node* existing = Find(name);
  if (existing == nullptr) existing = &Place(name);
  existing->info.type = FileInfo::Type::kDirectory;
}

void MemoryEnv::AddFile(const std::string& path, const std::string& bytes, std::int64_t mtime, bool writable) {
  Node& node = Place(Normalise(path));
  node.info.type = FileInfo::Type::kRegular;
  // Length answers from this field and ReadAt from the bytes, so the two must agree.
  node.info.size = static_cast<std::int64_t>(bytes.size());
  node.info.mtime = mtime;
  node.info.owner_writable = writable;
  node.bytes = bytes;
}

void MemoryEnv::AddEntry(const std::string& path, const FileInfo& info) {
  Node& node = Place(Normalise(path));
  // Saved because the assignment below overwrites it; an `info` with its own inode keeps it and
  // its device. The node's bytes stay empty whatever size `info` gives.
  const std::uint64_t inode = node.info.inode;
  node.info = info;
  if (node.info.inode == 0) {
    node.info.device = 1;
    node.info.inode = inode;
  }
}

void MemoryEnv::AddDanglingLink(const std::string& path) { Place(Normalise(path)).dangling = true; }

void MemoryEnv::Remove(const std::string& path) { storage_.nodes.erase(Normalise(path)); }

// A dangling link counts as present here, though Stat answers ENOENT for it.
bool MemoryEnv::Exists(const std::string& path) const { return storage_.nodes.count(Normalise(path)) != 0; }

// A missing path and an empty file both give an empty string; Exists tells them apart.
std::string MemoryEnv::Read(const std::string& path) const {
  const Node* node = Find(Normalise(path));
  return node == nullptr ? std::string() : node->bytes;
}

std::map<std::string, std::string> MemoryEnv::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& [path, node] : storage_.nodes) {
    if (node->info.type == FileInfo::Type::kRegular && !node->dangling) files[path] = node->bytes;
  }
  return files;
}

int MemoryEnv::Stat(const std::string& path, FileInfo* info) {
  std::string name;
  bool directory_only = false;
  if (const int error = Walk(path, &name, &directory_only)) return error;
  const Node* node = Find(name);
  if (node == nullptr || node->dangling) return ENOENT;
  if (directory_only && node->info.type != FileInfo::Type::kDirectory) return ENOTDIR;
  *info = node->info;
  return 0;
}

int MemoryEnv::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  std::string name;
  bool directory_only = false;
  if (const int error = Walk(path, &name, &directory_only)) return error;
  const Node* node = Find(name);
  if (node == nullptr || node->dangling) return ENOENT;
  if (node->info.type != FileInfo::Type::kDirectory) return ENOTDIR;
  names->clear();
  const std::string prefix = name.empty() ? name : name + "/";
  // The map is sorted, so the names under "D/" lie together and the scan can stop at the first key
  // without that prefix. For the root the prefix is empty and the whole map is scanned.
  for (auto it = storage_.nodes.lower_bound(prefix); it != storage_.nodes.end(); ++it) {
    const std::string& candidate = it->first;
    if (candidate.compare(0, prefix.size(), prefix) != 0) break;
    if (candidate.size() == prefix.size()) continue;
    // A further slash means a deeper entry: "D/SUB/A" is passed over, while "D/SUB" has a key of
    // its own.
    if (candidate.find('/', prefix.size()) == std::string::npos) names->push_back(candidate.substr(prefix.size()));
  }
  // The host promises no order; hand the names out backwards to prove that.
  std::reverse(names->begin(), names->end());
  return 0;
}

int MemoryEnv::Open(const std::string& path, OpenMode mode, int* handle) {
  // Tested first, so a kCreateNew without a free handle leaves no file behind.
  if (open_handles() >= max_open_) return EMFILE;
  std::string name;
  bool directory_only = false;
  if (const int error = Walk(path, &name, &directory_only)) return error;
  auto node = storage_.nodes.find(name);
  Handle opened;
  opened.readable = mode != OpenMode::kWriteOnly;
  opened.writable = mode != OpenMode::kRead && mode != OpenMode::kPeek;
  // Must precede the dangling test: an exclusive create refuses any name that exists, even a link
  // to nothing.
  if (node != storage_.nodes.end() && mode == OpenMode::kCreateNew) return EEXIST;
  if (node != storage_.nodes.end() && node->second->dangling) return ENOENT;
  if (node == storage_.nodes.end()) {
    if (mode != OpenMode::kCreateNew) return ENOENT;
    if (directory_only) return EISDIR;
    Node& created = Place(name);
    created.info.type = FileInfo::Type::kRegular;
    node = storage_.nodes.find(name);
  } else if (directory_only && node->second->info.type != FileInfo::Type::kDirectory) {
    return ENOTDIR;
  } else if (opened.writable && node->second->info.type == FileInfo::Type::kDirectory) {
    return EISDIR;
  } else if (opened.writable && !node->second->info.owner_writable) {
    return EACCES;
  }
  // Sharing the node keeps the file alive for this handle after its path is removed or replaced.
  opened.node = node->second;
  *handle = next_handle_++;
  storage_.handles[*handle] = opened;
  return 0;
}

int MemoryEnv::ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) {
  const auto open = storage_.handles.find(handle);
  if (open == storage_.handles.end() || !open->second.readable) return EBADF;
  const Node* node = open->second.node.get();
  *got = 0;
  if (node->info.type == FileInfo::Type::kDirectory) return EISDIR;
  const std::string& bytes = node->bytes;
  if (offset < 0) return EINVAL;
  if (static_cast<std::uint64_t>(offset) >= bytes.size()) return 0;
  *got = std::min(n, bytes.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, bytes.data() + offset, *got);
  return 0;
}

int MemoryEnv::WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) {
  const auto open = storage_.handles.find(handle);
  if (open == storage_.handles.end() || !open->second.writable) return EBADF;
  if (offset < 0) return EINVAL;
  Node* node = open->second.node.get();
  std::string& bytes = node->bytes;
  std::size_t fits = n;
  if (capacity_ >= 0) {
    // The disk ends where the file could end if it took all the room left.
    const std::int64_t end_limit = static_cast<std::int64_t>(bytes.size()) + (capacity_ - BytesUsed());
    // With a capacity of 100, 40 bytes here and 50 elsewhere, end_limit is 50: 20 bytes at offset
    // 40 are cut to 10, at offset 50 nothing fits, and at offset 30 they all fit. A negative
    // capacity_ means no limit.
    fits = static_cast<std::size_t>(std::clamp<std::int64_t>(end_limit - offset, 0, static_cast<std::int64_t>(n)));
  }
  if (n > 0 && fits == 0) return ENOSPC;
  const std::size_t from = static_cast<std::size_t>(offset);
  if (bytes.size() < from + fits) bytes.resize(from + fits, '\0');
  std::memcpy(bytes.data() + from, data, fits);
  node->info.size = static_cast<std::int64_t>(bytes.size());
  *written = fits;
  return 0;
}

int MemoryEnv::Length(int handle, std::int64_t* length) {
  const auto open = storage_.handles.find(handle);
  if (open == storage_.handles.end()) return EBADF;
  *length = open->second.node->info.size;
  return 0;
}

int MemoryEnv::StatHandle(int handle, FileInfo* info) {
  const auto open = storage_.handles.find(handle);
  if (open == storage_.handles.end()) return EBADF;
  *info = open->second.node->info;
  return 0;
}

int MemoryEnv::ListHeldDirectory(const std::string& path, std::vector<std::string>* names, int* handle,
                                 FileInfo* info) {
  if (open_handles() >= max_open_) return EMFILE;
  if (const int error = ListDirectory(path, names)) return error;
  std::string name;
  bool directory_only = false;
  // Cannot fail, since ListDirectory has just walked the same path; it is repeated to get the key.
  Walk(path, &name, &directory_only);
  *info = Find(name)->info;
  *handle = next_handle_++;
  // Numbers come from the counter Open uses, so a directory and a file do not share one. The name
  // is kept, not the node, and StatAt looks it up again.
  storage_.directories[*handle] = name;
  return 0;
}

int MemoryEnv::StatAt(int directory_handle, const std::string& name, FileInfo* info) {
  const auto open = storage_.directories.find(directory_handle);
  if (open == storage_.directories.end()) return EBADF;
  // The leading slash matters for a held root, whose key is empty: Walk refuses an empty path with
  // ENOENT.
  std::string path = "/" + open->second;
  if (!name.empty()) path += "/" + name;
  return Stat(path, info);
}

int MemoryEnv::LockExclusive(int handle) {
  const auto open = storage_.handles.find(handle);
  if (open == storage_.handles.end()) return EBADF;
  for (const auto& [number, other] : storage_.handles) {
    // Nodes are compared, not paths, and a handle's own lock does not block it. The lock is part
    // of the handle, so Close drops it.
    if (number != handle && other.locked && other.node == open->second.node) return EWOULDBLOCK;
  }
  open->second.locked = true;
  return 0;
}

int MemoryEnv::Truncate(int handle, std::int64_t length) {
  const auto open = storage_.handles.find(handle);
  if (open == storage_.handles.end()) return EBADF;
  if (!open->second.writable || length < 0) return EINVAL;
  Node* node = open->second.node.get();
  node->bytes.resize(static_cast<std::size_t>(length), '\0');
  node->info.size = length;
  return 0;
}

// A second close answers EBADF. Closing the last handle on a removed file frees its bytes, and
// BytesUsed falls.
int MemoryEnv::Close(int handle) { return storage_.handles.erase(handle) == 1 ? 0 : EBADF; }

int MemoryEnv::RemoveFile(const std::string& path) {
  std::string name;
  bool directory_only = false;
  if (const int error = Walk(path, &name, &directory_only)) return error;
  const auto node = storage_.nodes.find(name);
  if (node == storage_.nodes.end()) return ENOENT;
  // Unlike Stat, this acts on the link itself, so a dangling one can be removed.
  if (!node->second->dangling) {
    if (node->second->info.type == FileInfo::Type::kDirectory) return EISDIR;
    if (directory_only) return ENOTDIR;
  }
  storage_.nodes.erase(node);
  return 0;
}

int MemoryEnv::WriteConsole(const char* data, std::size_t n, std::size_t* written) {
  console_.append(data, n);
  *written = n;
  return 0;
}

int MemoryEnv::WriteError(const char* data, std::size_t n, std::size_t* written) {
  errors_.append(data, n);
  *written = n;
  return 0;
}

// Agrees with Walk, which starts relative paths at the root.
int MemoryEnv::WorkingDirectory(std::string* path) {
  *path = "/";
  return 0;
}

}  // namespace kevra::testing
