#include "shellkit/platform/linux/runtime_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "shellkit/platform/linux/os_error.hpp"

namespace shellkit::platform {

namespace {

std::filesystem::path temporary_dir() {
  const char* value = std::getenv("TMPDIR");
  return value != nullptr && value[0] == '/' ? std::filesystem::path(value)
                                             : std::filesystem::path("/tmp");
}

}  // namespace

std::expected<std::filesystem::path, std::string> runtime_dir() {
  if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value != nullptr && value[0] == '/') {
    return std::filesystem::path(value);
  }
  const uid_t uid = ::getuid();
  const std::filesystem::path dir = temporary_dir() / ("shellkit-runtime-" + std::to_string(uid));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(dir.string() + ": " + os_error_text(errno));
  }
  struct stat status {};
  if (::lstat(dir.c_str(), &status) != 0) {
    return std::unexpected(dir.string() + ": " + os_error_text(errno));
  }
  if (!S_ISDIR(status.st_mode) || status.st_uid != uid || (status.st_mode & 077) != 0) {
    return std::unexpected(dir.string() + ": not a private folder of this user");
  }
  return dir;
}

}  // namespace shellkit::platform
