// A small tmpfs of its own for a test, mounted in a private mount namespace so
// that nothing outside the child process that mounts it ever sees it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kevra::testing {

// Runs `body` in a child process in which the existing directory
// `mount_point` holds a fresh tmpfs of `bytes` bytes; the mount goes away with
// the child. Returns body's result (0 to 255), or -1 with the reason in
// *why_not when no such file system may be mounted here.
int InSmallFileSystem(const std::string& mount_point, std::size_t bytes, const std::function<int()>& body,
                      std::string* why_not);

}  // namespace kevra::testing
