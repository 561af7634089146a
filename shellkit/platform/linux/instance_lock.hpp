#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace shellkit::platform {

// An exclusive lock on a file, held until the object is destroyed or the process ends (the
// system then releases it, even after a kill). Child processes do not inherit it.
class InstanceLock {
 public:
  // The lock, or nothing when another process holds it. Errors: the file cannot be opened, or
  // what is there is no regular file of this user's (a link, a folder, another user's file).
  static std::expected<std::optional<InstanceLock>, std::string> try_lock(
      const std::filesystem::path& path);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace shellkit::platform
