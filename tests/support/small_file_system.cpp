// Mounting a tmpfs in a child's own mount namespace (and user namespace, for a
// user who is not root), reporting back why when the host does not allow it.
#include "support/small_file_system.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kevra::testing {
namespace {

constexpr int kCannotMount = 77;

bool WriteWhole(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// In the child: a mount namespace of its own, as root of a user namespace
// when the real user may not make one. Empty on success, else the reason.
std::string EnterOwnMountNamespace() {
  if (::unshare(CLONE_NEWNS) == 0) return {};
  const std::string as_root = std::strerror(errno);
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    return "no mount namespace (" + as_root + "), no user namespace (" + std::strerror(errno) + ")";
  }
  if (!WriteWhole("/proc/self/setgroups", "deny") ||
      !WriteWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    return "the user namespace's identity cannot be mapped";
  }
  return {};
}

}  // namespace

int InSmallFileSystem(const std::string& mount_point, std::size_t bytes, const std::function<int()>& body,
                      std::string* why_not) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(pipe_fds[0]);
    std::string reason = EnterOwnMountNamespace();
    // Nothing mounted here may propagate back to the namespace of the test.
    if (reason.empty() && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      reason = std::string("mounts cannot be made private: ") + std::strerror(errno);
    }
    if (reason.empty() &&
        ::mount("kevra-test", mount_point.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      reason = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
    }
    if (!reason.empty()) {
      if (::write(pipe_fds[1], reason.data(), reason.size()) < 0) {
        // The parent sees the exit code alone.
      }
      ::_exit(kCannotMount);
    }
    ::close(pipe_fds[1]);
    ::_exit(body() & 0xff);
  }
  ::close(pipe_fds[1]);
  std::string reason;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reason.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!reason.empty()) {
    *why_not = reason;
    return -1;
  }
  if (!WIFEXITED(status)) throw std::runtime_error("the child on the small file system did not end normally");
  return WEXITSTATUS(status);
}

}  // namespace kevra::testing
