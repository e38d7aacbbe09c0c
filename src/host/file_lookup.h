// The existence check: does a DOS-form name match a normal file?
#pragma once

#include <string_view>

#include "host/env.h"

namespace kevra {

// True when `name` (whose leaf may hold wildcards) matches a normal file: a
// regular file, symbolic links followed, whose name does not start with ".".
// A missing directory or another drive finds nothing; a bad name throws 64.
bool FindNormalFile(Env& env, std::string_view name);

}  // namespace kevra
