// The in-memory host: POSIX answers from a map of paths to nodes.
#include "support/memory_env.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kevra::testing {

MemoryEnv::MemoryEnv() { nodes_[""].info.type = FileInfo::Type::kDirectory; }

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

int MemoryEnv::ParentError(const std::string& normalised) const {
  std::size_t slash = normalised.find('/');
  while (slash != std::string::npos) {
    const auto node = nodes_.find(normalised.substr(0, slash));
    if (node == nodes_.end()) return ENOENT;
    if (node->second.info.type != FileInfo::Type::kDirectory) return ENOTDIR;
    slash = normalised.find('/', slash + 1);
  }
  return 0;
}

std::int64_t MemoryEnv::BytesUsed() const {
  std::int64_t used = 0;
  for (const auto& [path, node] : nodes_) used += static_cast<std::int64_t>(node.bytes.size());
  return used;
}

MemoryEnv::Node& MemoryEnv::Place(const std::string& normalised) {
  const std::size_t slash = normalised.rfind('/');
  if (slash != std::string::npos) AddDirectory(normalised.substr(0, slash));
  Node& node = nodes_[normalised];
  if (node.info.inode == 0) {
    node.info.device = 1;
    node.info.inode = next_inode_++;
  }
  return node;
}

MemoryEnv::Node* MemoryEnv::NodeOf(const Handle& handle) {
  const auto node = nodes_.find(handle.path);
  if (node == nodes_.end() || node->second.info.inode != handle.inode) return nullptr;
  return &node->second;
}

void MemoryEnv::AddDirectory(const std::string& path) { Place(Normalise(path)).info.type = FileInfo::Type::kDirectory; }

void MemoryEnv::AddFile(const std::string& path, const std::string& bytes, std::int64_t mtime, bool writable) {
  Node& node = Place(Normalise(path));
  node = Node{};
  node.info.device = 1;
  node.info.inode = next_inode_++;
  node.info.type = FileInfo::Type::kRegular;
  node.info.size = static_cast<std::int64_t>(bytes.size());
  node.info.mtime = mtime;
  node.info.owner_writable = writable;
  node.bytes = bytes;
}

void MemoryEnv::AddEntry(const std::string& path, const FileInfo& info) {
  Node& node = Place(Normalise(path));
  node = Node{};
  node.info = info;
  if (node.info.inode == 0) {
    node.info.device = 1;
    node.info.inode = next_inode_++;
  }
}

void MemoryEnv::AddDanglingLink(const std::string& path) {
  Node& node = Place(Normalise(path));
  node = Node{};
  node.info.device = 1;
  node.info.inode = next_inode_++;
  node.dangling = true;
}

void MemoryEnv::Remove(const std::string& path) { nodes_.erase(Normalise(path)); }

bool MemoryEnv::Exists(const std::string& path) const { return nodes_.count(Normalise(path)) != 0; }

std::string MemoryEnv::Read(const std::string& path) const {
  const auto node = nodes_.find(Normalise(path));
  return node == nodes_.end() ? std::string() : node->second.bytes;
}

std::map<std::string, std::string> MemoryEnv::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& [path, node] : nodes_) {
    if (node.info.type == FileInfo::Type::kRegular && !node.dangling) files[path] = node.bytes;
  }
  return files;
}

int MemoryEnv::Stat(const std::string& path, FileInfo* info) {
  const std::string name = Normalise(path);
  const auto node = nodes_.find(name);
  if (node == nodes_.end()) return ParentError(name) == ENOTDIR ? ENOTDIR : ENOENT;
  if (node->second.dangling) return ENOENT;
  *info = node->second.info;
  return 0;
}

int MemoryEnv::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  const std::string name = Normalise(path);
  const auto node = nodes_.find(name);
  if (node == nodes_.end()) return ParentError(name) == ENOTDIR ? ENOTDIR : ENOENT;
  if (node->second.info.type != FileInfo::Type::kDirectory) return ENOTDIR;
  names->clear();
  const std::string prefix = name.empty() ? name : name + "/";
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end(); ++it) {
    const std::string& candidate = it->first;
    if (candidate.compare(0, prefix.size(), prefix) != 0) break;
    if (candidate.size() == prefix.size()) continue;
    if (candidate.find('/', prefix.size()) == std::string::npos) names->push_back(candidate.substr(prefix.size()));
  }
  // The host promises no order; hand the names out backwards to prove that.
  std::reverse(names->begin(), names->end());
  return 0;
}

int MemoryEnv::Open(const std::string& path, OpenMode mode, int* handle) {
  if (open_handles() >= max_open_) return EMFILE;
  const std::string name = Normalise(path);
  auto node = nodes_.find(name);
  Handle opened;
  opened.path = name;
  opened.readable = mode != OpenMode::kWriteOnly;
  opened.writable = mode != OpenMode::kRead && mode != OpenMode::kPeek;
  if (node != nodes_.end() && mode == OpenMode::kCreateNew) return EEXIST;
  if (node != nodes_.end() && node->second.dangling) return ENOENT;
  if (node == nodes_.end()) {
    if (const int error = ParentError(name)) return error;
    if (mode != OpenMode::kCreateNew) return ENOENT;
    Node created;
    created.info.type = FileInfo::Type::kRegular;
    created.info.device = 1;
    created.info.inode = next_inode_++;
    node = nodes_.emplace(name, created).first;
  } else if (opened.writable && node->second.info.type == FileInfo::Type::kDirectory) {
    return EISDIR;
  } else if (opened.writable && !node->second.info.owner_writable) {
    return EACCES;
  }
  opened.inode = node->second.info.inode;
  *handle = next_handle_++;
  handles_[*handle] = opened;
  return 0;
}

int MemoryEnv::ReadAt(int handle, std::int64_t offset, char* buffer, std::size_t n, std::size_t* got) {
  const auto open = handles_.find(handle);
  if (open == handles_.end() || !open->second.readable) return EBADF;
  const Node* node = NodeOf(open->second);
  *got = 0;
  if (node == nullptr) return 0;
  if (node->info.type == FileInfo::Type::kDirectory) return EISDIR;
  const std::string& bytes = node->bytes;
  if (offset < 0) return EINVAL;
  if (static_cast<std::uint64_t>(offset) >= bytes.size()) return 0;
  *got = std::min(n, bytes.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, bytes.data() + offset, *got);
  return 0;
}

int MemoryEnv::WriteAt(int handle, std::int64_t offset, const char* data, std::size_t n, std::size_t* written) {
  const auto open = handles_.find(handle);
  if (open == handles_.end() || !open->second.writable) return EBADF;
  if (offset < 0) return EINVAL;
  Node* node = NodeOf(open->second);
  if (node == nullptr) return EBADF;
  std::string& bytes = node->bytes;
  std::size_t fits = n;
  if (capacity_ >= 0) {
    // The disk ends where the file could end if it took all the room left.
    const std::int64_t end_limit = static_cast<std::int64_t>(bytes.size()) + (capacity_ - BytesUsed());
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
  const auto open = handles_.find(handle);
  if (open == handles_.end()) return EBADF;
  const Node* node = NodeOf(open->second);
  *length = node == nullptr ? 0 : node->info.size;
  return 0;
}

int MemoryEnv::StatHandle(int handle, FileInfo* info) {
  const auto open = handles_.find(handle);
  if (open == handles_.end()) return EBADF;
  const Node* node = NodeOf(open->second);
  if (node != nullptr) {
    *info = node->info;
  } else {
    // The file lost its name and is empty to the handle that still holds it.
    *info = FileInfo{.type = FileInfo::Type::kRegular, .device = 1, .inode = open->second.inode};
  }
  return 0;
}

int MemoryEnv::LockExclusive(int handle) {
  const auto open = handles_.find(handle);
  if (open == handles_.end()) return EBADF;
  for (const auto& [number, other] : handles_) {
    if (number != handle && other.locked && other.inode == open->second.inode) return EWOULDBLOCK;
  }
  open->second.locked = true;
  return 0;
}

int MemoryEnv::Truncate(int handle, std::int64_t length) {
  const auto open = handles_.find(handle);
  if (open == handles_.end()) return EBADF;
  if (!open->second.writable || length < 0) return EINVAL;
  Node* node = NodeOf(open->second);
  if (node == nullptr) return 0;
  node->bytes.resize(static_cast<std::size_t>(length), '\0');
  node->info.size = length;
  return 0;
}

int MemoryEnv::Close(int handle) { return handles_.erase(handle) == 1 ? 0 : EBADF; }

int MemoryEnv::RemoveFile(const std::string& path) {
  const std::string name = Normalise(path);
  const auto node = nodes_.find(name);
  if (node == nodes_.end()) return ParentError(name) == ENOTDIR ? ENOTDIR : ENOENT;
  if (node->second.info.type == FileInfo::Type::kDirectory && !node->second.dangling) return EISDIR;
  nodes_.erase(node);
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

int MemoryEnv::WorkingDirectory(std::string* path) {
  *path = "/";
  return 0;
}

}  // namespace kevra::testing
