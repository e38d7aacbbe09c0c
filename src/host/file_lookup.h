// The existence checks: does a DOS-form name match a normal file, or the
// file a standard stream writes into?
#pragma once

#include <string_view>

#include "host/env.h"

namespace kevra {

// True when `name` (whose leaf may hold wildcards) matches a normal file: a
// regular file, symbolic links followed (a loop of them names nothing), whose
// name does not start with ".".
// A missing directory or another drive finds nothing; a bad name throws 64.
bool FindNormalFile(Env& env, std::string_view name);

// Whether `name` names the regular file that standard output, or standard
// error, writes into, as a shell line that appends a stream to the listing
// makes it; false whenever that cannot be told. Asks the host nothing more
// when the stream is no regular file.
bool NamesStandardOutput(Env& env, std::string_view name);
bool NamesStandardError(Env& env, std::string_view name);

}  // namespace kevra
