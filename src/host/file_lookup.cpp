// Look-up of normal files, and of the standard streams' files, for the existence checks.
#include "host/file_lookup.h"

#include <cerrno>
#include <vector>

#include "host/dos_path.h"
#include "host/error_numbers.h"
#include "host/wildcard.h"

namespace kevra {
namespace {

bool IsNormalFile(Env& env, const std::string& directory, const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  FileInfo info;
  const int error = env.Stat(JoinHostPath(directory, name), &info);
  // A loop of symbolic links names no file.
  if (IsMissingEntry(error) || error == ELOOP) return false;
  if (error != 0) ThrowHostError(HostOp::kOther, error);
  return info.type == FileInfo::Type::kRegular;
}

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

bool FindNormalFile(Env& env, std::string_view name) {
  CheckFileName(name, NameUse::kLookup);
  ResolvedName resolved;
  if (const int error = ResolveName(env, name, &resolved)) ThrowHostError(HostOp::kOther, error);
  if (resolved.leaf.empty()) return false;
  switch (resolved.status) {
    case ResolvedName::Status::kFound: return IsNormalFile(env, resolved.directory, resolved.leaf);
    case ResolvedName::Status::kLeafMissing: break;
    default: return false;
  }
  if (!HasWildcard(resolved.leaf)) return false;
  std::vector<std::string> names;
  const int error = env.ListDirectory(resolved.directory.empty() ? std::string(".") : resolved.directory, &names);
  if (IsMissingEntry(error)) return false;
  if (error != 0) ThrowHostError(HostOp::kOther, error);
  for (const std::string& candidate : names) {
    if (WildcardMatch(resolved.leaf, candidate) && IsNormalFile(env, resolved.directory, candidate)) {
      return true;
    }
  }
  return false;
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
