// Filling closed standard descriptors with /dev/null at start.
#include "host/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "host/error_numbers.h"

namespace kevra {
namespace {

bool IsClosed(int descriptor) { return ::fcntl(descriptor, F_GETFD) == -1 && IsClosedDescriptor(errno); }

}  // namespace

bool OpenClosedStandardStreams() noexcept {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!IsClosed(descriptor)) continue;
    // The descriptors below this one are open by now, so the lowest free
    // descriptor, which an opening takes, is this one.
    const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened < 0) return false;
    if (opened != descriptor) {
      const bool moved = ::dup2(opened, descriptor) == descriptor;
      ::close(opened);
      if (!moved) return false;
    }
  }
  return true;
}

}  // namespace kevra
