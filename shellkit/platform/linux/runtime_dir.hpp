#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace shellkit::platform {

// The user's folder for sockets and locks named up to `longest_name` bytes: $XDG_RUNTIME_DIR
// (made, mode 0700, when missing) when it is a private folder of this user that the names fit
// in (owned, no group or other access, writable), else a folder of this user under the
// temporary directory, made private (mode 0700) if new. Every launch takes the same decision
// from the same folders. The first time in a process that a set $XDG_RUNTIME_DIR is
// passed over, one line on stderr says why. Errors: the fallback folder is no private folder of
// this user (another user could then take over or watch what is placed in it).
std::expected<std::filesystem::path, std::string> runtime_dir(std::size_t longest_name);

}  // namespace shellkit::platform
