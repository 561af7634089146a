#include "shellkit/platform/linux/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "shellkit/platform/linux/os_error.hpp"

namespace shellkit::platform {

std::expected<std::optional<InstanceLock>, std::string> InstanceLock::try_lock(
    const std::filesystem::path& path) {
  // No link is followed and no special file waited on: only a regular file of this user's is
  // the lock. Anything else there is left alone, since replacing it could race with a launch
  // that has just made the lock file and holds it.
  const int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0 && errno != ELOOP && errno != EISDIR) {
    return std::unexpected(path.string() + ": " + os_error_text(errno));
  }
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_uid != ::getuid()) {
    if (fd >= 0) ::close(fd);
    return std::unexpected(path.string() +
                           ": not a regular file of this user's, so it cannot be the instance "
                           "lock; remove it");
  }
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return InstanceLock(fd);
  const int error = errno;
  ::close(fd);
  if (error == EWOULDBLOCK) return std::nullopt;
  return std::unexpected(path.string() + ": " + os_error_text(error));
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  std::swap(fd_, other.fd_);
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace shellkit::platform
