#include "shellkit/platform/linux/runtime_dir.hpp"

#include <glib.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "shellkit/platform/linux/os_error.hpp"

namespace shellkit::platform {

namespace {

std::filesystem::path temporary_dir() {
  const char* value = std::getenv("TMPDIR");
  return value != nullptr && value[0] == '/' ? std::filesystem::path(value)
                                             : std::filesystem::path("/tmp");
}

// Why a folder cannot hold this user's sockets and locks: it is missing or no folder, another
// user's, open to others (any group or other access), not writable, or too long for a socket
// path that ends in a name of `longest_name` bytes. Nothing when it can.
std::optional<std::string> private_folder_fault(const std::filesystem::path& dir,
                                                std::size_t longest_name) {
  struct stat status {};
  if (::lstat(dir.c_str(), &status) != 0) return os_error_text(errno);
  if (!S_ISDIR(status.st_mode)) return "not a folder";
  if (status.st_uid != ::getuid()) return "another user's folder";
  if ((status.st_mode & 077) != 0) return "open to other users";
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return "not writable";
  // The socket's path, its separator and its closing NUL fit in a socket address.
  if (dir.native().size() + 1 + longest_name >= sizeof(sockaddr_un::sun_path)) {
    return "too long for a socket path";
  }
  return std::nullopt;
}

}  // namespace

std::expected<std::filesystem::path, std::string> runtime_dir(std::size_t longest_name) {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value != nullptr && value[0] == '/') {
    // A missing folder is made as the web view would make it for its own sockets: the decision
    // is then the same before and after a first instance has started.
    struct stat status {};
    if (::lstat(value, &status) != 0 && errno == ENOENT) g_mkdir_with_parents(value, 0700);
    const auto fault = private_folder_fault(value, longest_name);
    if (!fault) return std::filesystem::path(value);
    static bool said = false;
    if (!std::exchange(said, true)) {
      std::fprintf(stderr, "XDG_RUNTIME_DIR %s: %s; using a private folder instead\n", value,
                   fault->c_str());
    }
  }
  const std::filesystem::path dir =
      temporary_dir() / ("shellkit-runtime-" + std::to_string(::getuid()));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(dir.string() + ": " + os_error_text(errno));
  }
  if (const auto fault = private_folder_fault(dir, longest_name)) {
    return std::unexpected(dir.string() + ": " + *fault);
  }
  return dir;
}

}  // namespace shellkit::platform
