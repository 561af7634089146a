#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace shellkit::platform {

// Opens `target` (an address, UTF-8) with the user's default handler for its scheme or type,
// naming no program. The error is the system's message.
std::expected<void, std::string> open_with_default_handler(std::string_view target);

}  // namespace shellkit::platform
