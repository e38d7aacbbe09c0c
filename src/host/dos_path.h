// DOS-form names on the host: drive "C:", both separators, case-insensitive
// components resolved against the host directory, and the bad-name rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/env.h"

namespace kevra {

enum class NameUse { kLookup, kOpen };

// The characters no file name may hold, control characters aside; a colon
// may only follow a leading drive letter.
inline constexpr std::string_view kRefusedNameCharacters = "\"+,;<=>[]|";

// Directory separators: both DOS's backslash and the slash.
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }
// Whether the name begins with a drive: a letter A to Z, in either case, and a colon.
bool HasDrive(std::string_view name);

// False when the name holds a character no file name may hold; openings also
// refuse the wildcards * and ?.
bool IsValidFileName(std::string_view name, NameUse use);
// The kinds of character a name holds, as bits of NameCharacters.
namespace name_characters {
// A control, a refused character, ':' or a wildcard: what IsValidFileName looks at.
inline constexpr std::uint8_t kCloserLook = 1;
inline constexpr std::uint8_t kSeparator = 2;
// A small letter a to z, or a byte beyond ASCII.
inline constexpr std::uint8_t kSmallOrBeyondAscii = 4;
}  // namespace name_characters
// The kinds of character `name` holds; 0 for one of capitals, digits and
// other plain characters alone.
std::uint8_t NameCharacters(std::string_view name);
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

// `typed`, a DOS-form name as the user typed it, spelled as its entry is on
// disk: each component replaced by the one of `host_path`, the host path it
// resolved to. The drive, the separators and a component holding a wild card
// stay as typed; so does the whole name when the two do not correspond.
std::string SpelledOnDisk(std::string_view typed, std::string_view host_path);

// Resolves the directory part of `name` into `resolved`, and its leaf too
// unless `resolve_leaf` is false or the leaf is empty or holds a wildcard.
// Returns 0, or the host error met on the way other than a missing entry;
// `resolved` is then incomplete.
int ResolveName(Env& env, std::string_view name, ResolvedName* resolved, bool resolve_leaf = true);

}  // namespace kevra
