// The resolution of the name a file is opened by, with the failures that the
// input's opening and the listing's report alike.
#pragma once

#include <string_view>

#include "host/dos_path.h"
#include "host/env.h"
#include "host/error_numbers.h"

namespace kevra {

// Resolves the DOS-form `name` of a file to open: 64 for a name no opening
// takes, 68 for a drive other than C:, 76 when a directory of the path is
// missing, and a host error met on the way as `op` reports it. The answer is
// found, or its leaf is missing.
ResolvedName ResolveNameToOpen(Env& env, std::string_view name, HostOp op);

}  // namespace kevra
