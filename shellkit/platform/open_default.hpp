#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace shellkit::platform {

// Opens `target` (an address or a path, UTF-8) with the user's default handler for its scheme
// or type, naming no program and showing no error box of the system's. The error is the
// system's message (GIO on Linux; the Shell's default verb, window shown normally, on Windows).
std::expected<void, std::string> open_with_default_handler(std::string_view target);

// Opens the folder that holds `path` (UTF-8) with the user's default handler; a path without
// a parent opens itself. The error is that of open_with_default_handler.
std::expected<void, std::string> open_containing_folder(std::string_view path);

}  // namespace shellkit::platform
