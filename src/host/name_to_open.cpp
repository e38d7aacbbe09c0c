// Resolving the name of a file to open, failing as every opening fails.
#include "host/name_to_open.h"

#include "host/run_error.h"

namespace kevra {

ResolvedName ResolveNameToOpen(Env& env, std::string_view name, HostOp op) {
  CheckFileName(name, NameUse::kOpen);
  ResolvedName resolved;
  if (const int error = ResolveName(env, name, &resolved)) ThrowHostError(op, error);
  switch (resolved.status) {
    case ResolvedName::Status::kNoSuchDrive: throw RunError(err::kDeviceUnavailable);
    case ResolvedName::Status::kDirectoryMissing: throw RunError(err::kPathNotFound);
    case ResolvedName::Status::kFound:
    case ResolvedName::Status::kLeafMissing: break;
  }
  return resolved;
}

}  // namespace kevra
