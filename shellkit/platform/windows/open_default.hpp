#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace shellkit::platform {

// Opens `target` (an address or a path, UTF-8) with its default handler through the Shell:
// the default verb, the window shown normally, no error box. Errors are os_error_text.
std::expected<void, std::string> open_with_default_handler(std::string_view target);

}  // namespace shellkit::platform
