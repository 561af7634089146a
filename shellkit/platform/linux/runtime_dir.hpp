#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace shellkit::platform {

// The user's folder for sockets and locks: $XDG_RUNTIME_DIR, else a folder of this user under
// the temporary directory, made private (mode 0700) if new. An existing folder there that is
// not a private folder of this user is refused, since another user could then take over or
// watch what is placed in it.
std::expected<std::filesystem::path, std::string> runtime_dir();

}  // namespace shellkit::platform
