// DOS-form names on the host: drive "C:", both separators, case-insensitive
// components resolved against the host directory, and the bad-name rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/env.h"
#include "host/error_numbers.h"

namespace kevra {

enum class NameUse { kLookup, kOpen };

// Throws RunError 64 when the name holds a character no file name may hold;
// openings also refuse the wildcards * and ?.
void CheckFileName(std::string_view name, NameUse use);

struct ResolvedName {
  enum class Status {
    kFound,             // directory and leaf exist; leaf holds the host spelling
    kLeafMissing,       // the directory exists; leaf holds the name as given
    kDirectoryMissing,  // a directory of the path is missing or not a directory
    kNoSuchDrive,       // a drive letter other than C:
  };
  Status status = Status::kDirectoryMissing;
  std::string directory;  // host path of the containing directory; empty is the working directory
  std::string leaf;       // last component (may be empty, or hold wildcards)

  std::string Path() const;
};

// Host path of `leaf` inside `directory` (empty directory: the working directory).
std::string JoinHostPath(const std::string& directory, std::string_view leaf);

// The last component of a DOS-form name, as written.
std::string_view LastComponent(std::string_view name);

// Resolves the directory part of `name`, and its leaf too unless `resolve_leaf`
// is false or the leaf is empty or holds a wildcard. Host errors other than a
// missing entry are thrown as RunErrors numbered for `op`.
ResolvedName ResolveName(Env& env, std::string_view name, HostOp op, bool resolve_leaf = true);

// Host spelling of `component` in host directory `directory`: the exact
// spelling when it exists, otherwise the first case-insensitive match in byte
// order. Returns 0, ENOENT when nothing matches, or the host error met.
int FindComponent(Env& env, const std::string& directory, std::string_view component, std::string* host_name);

}  // namespace kevra
