// The second look at a name that was not found: which part of it failed, and
// the names it would be with one separator put back.
#include "host/missing_file.h"

#include "host/dos_path.h"
#include "host/error_numbers.h"
#include "host/file_lookup.h"
#include "host/run_error.h"

namespace kevra {
namespace {

// A shell drops every unquoted backslash, so longer names are not tried.
constexpr std::size_t kLongestProbedName = 129;

// The host directory `directory` (empty: the working one) as an absolute path when possible.
std::string Absolute(Env& env, const std::string& directory) {
  if (!directory.empty() && directory.front() == '/') return directory;
  std::string working;
  if (env.WorkingDirectory(&working) != 0 || working.empty()) return directory;
  if (directory.empty()) return working;
  return JoinHostPath(working, directory);
}

// The directory part of `name` as written, drive letter and leaf left out, as a host path.
std::string WrittenDirectory(std::string_view name) {
  if (HasDrive(name)) name.remove_prefix(2);
  std::size_t end = name.size();
  while (end > 0 && !IsSeparator(name[end - 1])) --end;
  std::string directory(name.substr(0, end));
  for (char& c : directory) {
    if (c == '\\') c = '/';
  }
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

void Analyse(Env& env, std::string_view name, std::string_view typed, MissingFile& result) {
  ResolvedName resolved;
  if (ResolveName(env, name, &resolved) != 0) return;  // the host failed: the reason stays unknown
  switch (resolved.status) {
    case ResolvedName::Status::kNoSuchDrive: result.reason = MissingFile::Reason::kNoSuchDrive; return;
    case ResolvedName::Status::kDirectoryMissing:
      result.reason = MissingFile::Reason::kDirectoryMissing;
      // A directory that is not there is shown as typed.
      result.directory = Absolute(env, WrittenDirectory(typed));
      return;
    case ResolvedName::Status::kLeafMissing:
      result.reason = MissingFile::Reason::kNothingThere;
      result.directory = Absolute(env, resolved.directory);
      return;
    case ResolvedName::Status::kFound: break;
  }
  result.directory = Absolute(env, resolved.directory);
  const std::string path = resolved.Path();
  if (resolved.leaf.empty()) {
    result.reason = MissingFile::Reason::kNotAFile;  // the name ends with a separator
    result.spelled = SpelledOnDisk(typed, path);
    return;
  }
  if (resolved.leaf.front() == '.') {
    result.reason = MissingFile::Reason::kHidden;
    result.spelled = SpelledOnDisk(typed, path);
    return;
  }
  FileInfo info;
  const int error = env.Stat(path, &info);
  if (error == 0 && info.type != FileInfo::Type::kRegular) {
    result.reason = MissingFile::Reason::kNotAFile;
  } else if (IsLinkLoop(error)) {
    result.reason = MissingFile::Reason::kLinkLoop;
  } else {
    return;
  }
  result.spelled = SpelledOnDisk(typed, path);
}

// `name` with a backslash put in at `at`.
std::string WithSeparatorAt(std::string_view name, std::size_t at) {
  std::string candidate(name.substr(0, at));
  candidate.push_back('\\');
  candidate.append(name.substr(at));
  return candidate;
}

std::string NameWithSeparatorPutBack(Env& env, std::string_view name, std::string_view typed) {
  if (name.size() > kLongestProbedName || typed.size() != name.size()) return {};
  for (std::size_t at = 1; at < name.size(); ++at) {
    if (IsSeparator(name[at - 1]) || IsSeparator(name[at])) continue;
    try {
      const LookedUp found = LookUpName(env, WithSeparatorAt(name, at));
      if (found.normal_file) return SpelledOnDisk(WithSeparatorAt(typed, at), found.host_path);
    } catch (const RunError&) {
      // A name the file services refuse names nothing.
    }
  }
  return {};
}

}  // namespace

MissingDirectory DiagnoseDirectory(Env& env, std::string_view path, std::string_view typed) {
  MissingDirectory result;
  try {
    ResolvedName resolved;
    if (ResolveName(env, path, &resolved, false) != 0) return result;  // the host failed: nothing is said
    switch (resolved.status) {
      case ResolvedName::Status::kNoSuchDrive: result.reason = MissingDirectory::Reason::kNoSuchDrive; return result;
      case ResolvedName::Status::kDirectoryMissing: break;
      default: return result;
    }
    // A file in the place of the last directory is "not a directory".
    std::string_view name = path;
    while (!name.empty() && IsSeparator(name.back())) name.remove_suffix(1);
    ResolvedName last;
    FileInfo info;
    if (ResolveName(env, name, &last) == 0 && last.status == ResolvedName::Status::kFound &&
        env.Stat(last.Path(), &info) == 0) {
      result.reason = MissingDirectory::Reason::kNotADirectory;
      result.directory = Absolute(env, last.Path());
      return result;
    }
    result.reason = MissingDirectory::Reason::kMissing;
    // A directory that is not there is shown as typed.
    result.directory = Absolute(env, WrittenDirectory(typed));
  } catch (const RunError&) {
    result.reason = MissingDirectory::Reason::kNone;  // a name the file services refuse: the search says nothing
  }
  return result;
}

MissingFile DiagnoseMissingFile(Env& env, std::string_view name, std::string_view typed) {
  MissingFile result;
  try {
    CheckFileName(name, NameUse::kLookup);
    Analyse(env, name, typed, result);
  } catch (const RunError&) {
    result.reason = MissingFile::Reason::kUnknown;
  }
  if (result.reason == MissingFile::Reason::kNothingThere || result.reason == MissingFile::Reason::kDirectoryMissing) {
    result.with_separator = NameWithSeparatorPutBack(env, name, typed);
  }
  return result;
}

}  // namespace kevra
