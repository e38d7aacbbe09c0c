// The existence checks: does a DOS-form name match a normal file, or the
// file a standard stream writes into?
#pragma once

#include <string>
#include <string_view>

#include "host/env.h"

namespace kevra {

// What the existence check of a name found.
struct LookedUp {
  // The name matches a normal file: a regular file, symbolic links followed
  // (a loop of them names nothing), whose name does not start with ".".
  bool normal_file = false;
  // The host path of the entry the name names, of any kind: the normal file
  // that a wild card matched, or the one entry of that name; empty when the
  // name names nothing there.
  std::string host_path;
};

// Looks up `name`, whose leaf may hold wildcards. A missing directory or
// another drive finds nothing; a bad name throws 64.
LookedUp LookUpName(Env& env, std::string_view name);

// True when `name` matches a normal file.
inline bool FindNormalFile(Env& env, std::string_view name) { return LookUpName(env, name).normal_file; }

// Whether `name` names the regular file that standard output, or standard
// error, writes into, as a shell line that appends a stream to the listing
// makes it; false whenever that cannot be told. Asks the host nothing more
// when the stream is no regular file.
bool NamesStandardOutput(Env& env, std::string_view name);
bool NamesStandardError(Env& env, std::string_view name);

}  // namespace kevra
