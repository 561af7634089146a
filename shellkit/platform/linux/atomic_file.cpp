/*
 * Replaces a file by writing a hidden temporary beside it and renaming that over the target, and
 * reads a file whole. Both use raw POSIX calls, retry after EINTR, and report errno-based errors.
 */
#include "shellkit/platform/linux/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shellkit/platform/linux/os_error.hpp"

namespace shellkit::platform {

namespace {

// Writes everything, going on after interruptions and short writes.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::expected<void, std::string> replace_file(const std::filesystem::path& link,
                                              std::string_view content, mode_t mode) {
  std::error_code missing;
  // Resolving links here makes the rename replace the file an existing link leads to, not the link
  // itself.
  std::filesystem::path path = std::filesystem::canonical(link, missing);
  if (missing) path = link;  // nothing there yet
  // The temporary sits in the same folder, so the rename stays on one file system; "/etc/app.conf"
  // gives "/etc/.app.conf.XXXXXX", whose X's mkostemp fills in.
  std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX"));
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  const bool written = write_all(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  // close below may overwrite errno, so the write step's error is kept first.
  const int write_error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = !written ? write_error : errno;
    ::unlink(temporary.c_str());
    return std::unexpected(os_error_text(error));
  }
  return {};
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      // errno is restored because close may change it, and the caller reads it to tell the kind of
      // read error.
      errno = error;
      return std::nullopt;
    }
    if (count == 0) break;
    content.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return content;
}

}  // namespace shellkit::platform
