// DOS-form names on the host: drive "C:", both separators, case-insensitive
// components resolved against the host directory, and the bad-name rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/env.h"

namespace kevra {

enum class NameUse { kLookup, kOpen };

// False when the name holds a character no file name may hold; openings also
// refuse the wildcards * and ?.
bool IsValidFileName(std::string_view name, NameUse use);
// Throws RunError 64 for a name that is not valid.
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
// The same into `path`, reusing its storage.
void JoinHostPath(const std::string& directory, std::string_view leaf, std::string* path);

// The last component of a DOS-form name, as written.
std::string_view LastComponent(std::string_view name);

// Resolves the directory part of `name` into `resolved`, and its leaf too
// unless `resolve_leaf` is false or the leaf is empty or holds a wildcard.
// Returns 0, or the host error met on the way other than a missing entry;
// `resolved` is then incomplete.
int ResolveName(Env& env, std::string_view name, ResolvedName* resolved, bool resolve_leaf = true);

}  // namespace kevra
