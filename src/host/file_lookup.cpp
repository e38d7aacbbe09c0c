// Look-up of normal files, and of the standard streams' files, for the existence checks.
#include "host/file_lookup.h"

#include <vector>

#include "host/dos_path.h"
#include "host/error_numbers.h"
#include "host/wildcard.h"

namespace kevra {
namespace {

// Whether `path` names an entry, and whether that entry is a regular file.
struct Entry {
  bool exists = false;
  bool regular = false;
};

Entry EntryAt(Env& env, const std::string& path) {
  FileInfo info;
  const int error = env.Stat(path, &info);
  // A loop of symbolic links names no file.
  if (IsMissingEntry(error) || IsLinkLoop(error)) return {};
  if (error != 0) ThrowHostError(HostOp::kOther, error);
  return {true, info.type == FileInfo::Type::kRegular};
}

bool IsHidden(const std::string& name) { return name.empty() || name.front() == '.'; }

// Whether `name` names `stream`, the regular file a standard stream writes into.
bool NamesStream(Env& env, std::string_view name, int stat_error, const FileInfo& stream) {
  if (stat_error != 0 || stream.type != FileInfo::Type::kRegular) return false;
  if (!IsValidFileName(name, NameUse::kLookup)) return false;
  ResolvedName resolved;
  if (ResolveName(env, name, &resolved) != 0 || resolved.status != ResolvedName::Status::kFound) return false;
  if (resolved.leaf.empty()) return false;
  FileInfo named;
  return env.Stat(resolved.Path(), &named) == 0 && SameFile(named, stream);
}

}  // namespace

LookedUp LookUpName(Env& env, std::string_view name) {
  CheckFileName(name, NameUse::kLookup);
  ResolvedName resolved;
  if (const int error = ResolveName(env, name, &resolved)) ThrowHostError(HostOp::kOther, error);
  if (resolved.leaf.empty()) return {};
  switch (resolved.status) {
    case ResolvedName::Status::kFound: {
      std::string path = resolved.Path();
      // A hidden file is there, but it is no normal file, whatever its type.
      if (IsHidden(resolved.leaf)) return {false, std::move(path)};
      const Entry entry = EntryAt(env, path);
      if (!entry.exists) return {};
      return {entry.regular, std::move(path)};
    }
    case ResolvedName::Status::kLeafMissing: break;
    default: return {};
  }
  if (!HasWildcard(resolved.leaf)) return {};
  std::vector<std::string> names;
  const int error = env.ListDirectory(resolved.directory.empty() ? std::string(".") : resolved.directory, &names);
  if (IsMissingEntry(error)) return {};
  if (error != 0) ThrowHostError(HostOp::kOther, error);
  for (const std::string& candidate : names) {
    if (!WildcardMatch(resolved.leaf, candidate) || IsHidden(candidate)) continue;
    std::string path = JoinHostPath(resolved.directory, candidate);
    if (EntryAt(env, path).regular) return {true, std::move(path)};
  }
  return {};
}

bool NamesStandardOutput(Env& env, std::string_view name) {
  FileInfo stream;
  const int error = env.StatConsole(&stream);
  return NamesStream(env, name, error, stream);
}

bool NamesStandardError(Env& env, std::string_view name) {
  FileInfo stream;
  const int error = env.StatErrorStream(&stream);
  return NamesStream(env, name, error, stream);
}

}  // namespace kevra
