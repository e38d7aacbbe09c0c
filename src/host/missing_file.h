// Why the look-up of a name found no normal file, in terms the user can act
// on, and whether the name lost a backslash to the shell on its way in.
#pragma once

#include <string>
#include <string_view>

#include "host/env.h"

namespace kevra {

struct MissingFile {
  enum class Reason {
    kNoSuchDrive,       // a drive letter other than C:
    kDirectoryMissing,  // a directory of the path is missing, or is a file
    kNothingThere,      // the directory holds nothing of that name, or nothing the wild card matches
    kNotAFile,          // the name is a directory's or a special file's
    kHidden,            // the name starts with a dot
    kLinkLoop,          // the name is a loop of symbolic links
    kUnknown,           // the host failed while looking, or the file has come since
  };
  Reason reason = Reason::kUnknown;
  // Where the name was looked for, as a host path: absolute when the working
  // directory is known; empty for the working directory when it is not.
  std::string directory;
  // The name as spelled on disk when it names an entry there that is no
  // normal file (a directory, a hidden file); empty otherwise.
  std::string spelled;
  // The name with one backslash put back so that it names a normal file, as
  // that file is spelled on disk; empty when no such name exists.
  std::string with_separator;
};

struct MissingDirectory {
  enum class Reason {
    kNone,           // the directory is there, or the host failed while looking
    kMissing,        // it, or a directory above it, does not exist
    kNotADirectory,  // a file stands in its place
    kNoSuchDrive,    // a drive letter other than C:
  };
  Reason reason = Reason::kNone;
  std::string directory;  // the absolute host path, when known
};

// Looks at the DOS-form directory `path` (ending with a separator) that
// searches are made in; `typed` is the same path as the user typed it, for
// a directory that is not there.
MissingDirectory DiagnoseDirectory(Env& env, std::string_view path, std::string_view typed);

// Looks again at a DOS-form `name` that the existence check did not find;
// `typed` is the same name as the user typed it, for the spellings.
// Host failures on the way only make the answer less precise; nothing throws
// but std::bad_alloc.
MissingFile DiagnoseMissingFile(Env& env, std::string_view name, std::string_view typed);

}  // namespace kevra
