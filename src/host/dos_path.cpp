// Resolution of DOS-form names against the host file tree.
#include "host/dos_path.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "host/error_numbers.h"
#include "host/run_error.h"
#include "host/wildcard.h"

namespace kevra {
namespace {

// The parts are views into `path`, so they last only as long as its text does. Runs of separators
// and those at either end give no empty part: `\A//B\` yields "A" and "B", and a path of
// separators alone yields nothing.
std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    while (at < path.size() && IsSeparator(path[at])) ++at;
    std::size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end;
  }
  return parts;
}

// Host spelling of `component` in host directory `directory`: the exact
// spelling when it exists, otherwise the first case-insensitive match in byte
// order. Returns 0, kNoSuchEntry when nothing matches, or the host error met.
int FindComponent(Env& env, const std::string& directory, std::string_view component, std::string* host_name) {
  // Taken as they stand without asking the host, so success here does not show that the directory
  // exists; ResolveName stats the finished directory path for that.
  if (component == "." || component == "..") {
    *host_name = std::string(component);
    return 0;
  }
  FileInfo info;
  const std::string exact = JoinHostPath(directory, component);
  // The exact spelling is tried first, so it wins over names differing only in case, and the
  // directory is listed only when it is missing.
  int error = env.Stat(exact, &info);
  // A loop of symbolic links is an entry of that name all the same; what
  // the name is asked for later finds that it names no file.
  if (error == 0 || IsLinkLoop(error)) {
    *host_name = std::string(component);
    return 0;
  }
  if (!IsMissingEntry(error)) return error;
  std::vector<std::string> names;
  error = env.ListDirectory(directory.empty() ? std::string(".") : directory, &names);
  if (error != 0) return error;
  const std::string* best = nullptr;
  for (const std::string& name : names) {
    // Keeping the smallest name makes the choice independent of the order the host lists in. For
    // "readme" with "Readme" and "README" present, "README" wins, since 'E' (0x45) sorts before
    // 'e' (0x65).
    if (EqualsIgnoringCase(name, component) && (best == nullptr || name < *best)) best = &name;
  }
  if (best == nullptr) return kNoSuchEntry;
  *host_name = *best;
  return 0;
}

}  // namespace

bool HasDrive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char letter = name[0];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

namespace {

// The kind of each character.
constexpr std::array<std::uint8_t, 256> kCharacterKinds = [] {
  using namespace name_characters;
  // Characters not set below stay 0, which lets IsValidFileName pass over them with one lookup.
  std::array<std::uint8_t, 256> table{};
  for (std::size_t c = 0; c < 32; ++c) table[c] = kCloserLook;
  for (const char c : kRefusedNameCharacters) table[static_cast<unsigned char>(c)] = kCloserLook;
  table[':'] = table['*'] = table['?'] = kCloserLook;
  table['\\'] = table['/'] = kSeparator;
  for (std::size_t c = 'a'; c <= 'z'; ++c) table[c] = kSmallOrBeyondAscii;
  for (std::size_t c = 0x80; c < table.size(); ++c) table[c] = kSmallOrBeyondAscii;
  return table;
}();

}  // namespace

// Separators are let through, so a whole path can be checked at once. An empty name is valid.
bool IsValidFileName(std::string_view name, NameUse use) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if ((kCharacterKinds[static_cast<unsigned char>(c)] & name_characters::kCloserLook) == 0) continue;
    if (static_cast<unsigned char>(c) < 32 || kRefusedNameCharacters.find(c) != std::string_view::npos) return false;
    // A colon passes only as the second character after a letter: "C:X" is accepted, "1:X" and
    // "AB:X" are not.
    if (c == ':' && !(i == 1 && HasDrive(name))) return false;
    if ((c == '*' || c == '?') && use == NameUse::kOpen) return false;
  }
  return true;
}

// The kinds are ORed together, so `AB\c` gives kSeparator | kSmallOrBeyondAscii, that is 2 | 4 =
// 6.
std::uint8_t NameCharacters(std::string_view name) {
  std::uint8_t kinds = 0;
  for (const char c : name) kinds |= kCharacterKinds[static_cast<unsigned char>(c)];
  return kinds;
}

void CheckFileName(std::string_view name, NameUse use) {
  if (!IsValidFileName(name, use)) throw RunError(err::kBadFileName);
}

// `leaf` must not view the storage of `*path`: when `directory` is not empty, that storage is
// overwritten before `leaf` is appended.
void JoinHostPath(const std::string& directory, std::string_view leaf, std::string* path) {
  if (directory.empty()) {
    path->assign(leaf.empty() ? std::string_view(".") : leaf);
    return;
  }
  path->assign(directory);
  if (leaf.empty()) return;
  // The root already ends in a slash, so "/" and "X" give "/X" rather than "//X".
  if (directory.back() != '/') path->push_back('/');
  path->append(leaf);
}

std::string JoinHostPath(const std::string& directory, std::string_view leaf) {
  std::string path;
  JoinHostPath(directory, leaf, &path);
  return path;
}

std::string ResolvedName::Path() const { return JoinHostPath(directory, leaf); }

std::string_view LastComponent(std::string_view name) {
  if (HasDrive(name)) name.remove_prefix(2);
  std::size_t at = name.size();
  while (at > 0 && !IsSeparator(name[at - 1])) --at;
  return name.substr(at);
}

std::string SpelledOnDisk(std::string_view typed, std::string_view host_path) {
  std::vector<std::string_view> on_disk;
  std::size_t at = 0;
  while (at < host_path.size()) {
    std::size_t end = host_path.find('/', at);
    if (end == std::string_view::npos) end = host_path.size();
    if (end > at) on_disk.push_back(host_path.substr(at, end - at));
    at = end + 1;
  }
  std::string_view rest = typed;
  std::string spelled;
  if (HasDrive(rest)) {
    spelled.append(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  const std::vector<std::string_view> parts = SplitComponents(rest);
  // Equal counts are what keep `on_disk[next]` in range in the loop below.
  if (parts.size() != on_disk.size()) return std::string(typed);
  std::size_t next = 0;
  at = 0;
  while (at < rest.size()) {
    if (IsSeparator(rest[at])) {
      spelled.push_back(rest[at++]);
      continue;
    }
    const std::string_view part = parts[next];
    spelled.append(HasWildcard(part) ? part : on_disk[next]);
    ++next;
    // Advances by the typed length, not that of the host spelling, so `at` stays in step with
    // `parts`, which were cut from the same text.
    at += part.size();
  }
  return spelled;
}

// A return of 0 means only that the host gave no unexpected error; callers must read `status` to
// learn whether the name was found.
int ResolveName(Env& env, std::string_view name, ResolvedName* resolved, bool resolve_leaf) {
  ResolvedName& result = *resolved;
  result = ResolvedName{};
  if (HasDrive(name)) {
    if (name[0] != 'C' && name[0] != 'c') {
      result.status = ResolvedName::Status::kNoSuchDrive;
      return 0;
    }
    name.remove_prefix(2);
  }
  // Without a leading separator the directory stays empty, so `C:X` resolves against the working
  // directory just as `X` does.
  if (!name.empty() && IsSeparator(name.front())) result.directory = "/";
  // After a trailing separator every component is a directory: `A\B\` resolves to directory "A/B"
  // with an empty leaf and ends as kFound.
  const bool trailing_separator = !name.empty() && IsSeparator(name.back());
  std::vector<std::string_view> parts = SplitComponents(name);
  std::string_view leaf;
  if (!trailing_separator && !parts.empty()) {
    leaf = parts.back();
    parts.pop_back();
  }
  for (const std::string_view part : parts) {
    std::string host_name;
    const int error = FindComponent(env, result.directory, part, &host_name);
    if (error != 0) {
      if (!IsMissingEntry(error)) return error;
      result.status = ResolvedName::Status::kDirectoryMissing;
      return 0;
    }
    // Each step looks inside the host spelling found so far, so the components must be resolved
    // from left to right.
    result.directory = JoinHostPath(result.directory, host_name);
  }
  // Needed because FindComponent accepts files, "." and ".." and link loops alike. A bare leaf in
  // the working directory skips this stat.
  if (!parts.empty() || result.directory == "/") {
    // The path must name a directory: a file, or a loop of symbolic links, in
    // its place is a missing directory.
    FileInfo info;
    const int error = env.Stat(result.directory, &info);
    if (error != 0 && !IsMissingEntry(error) && !IsLinkLoop(error)) return error;
    if (error != 0 || info.type != FileInfo::Type::kDirectory) {
      result.status = ResolvedName::Status::kDirectoryMissing;
      return 0;
    }
  }
  result.leaf = std::string(leaf);
  // Set before the early return, so a wildcard leaf, or one the caller asked not to resolve, also
  // reports kLeafMissing although it was never looked up.
  result.status = ResolvedName::Status::kLeafMissing;
  if (!resolve_leaf || leaf.empty() || HasWildcard(leaf)) {
    if (leaf.empty()) result.status = ResolvedName::Status::kFound;
    return 0;
  }
  std::string host_name;
  const int error = FindComponent(env, result.directory, leaf, &host_name);
  if (error == 0) {
    result.leaf = host_name;
    result.status = ResolvedName::Status::kFound;
  } else if (!IsMissingEntry(error)) {
    // A leaf that is merely missing does not come here: it keeps its typed spelling and
    // kLeafMissing, and the call returns 0.
    return error;
  }
  return 0;
}

}  // namespace kevra
