#pragma once

#include <expected>
#include <string>

namespace korvane {

// The login-start repair: quotes the executable's path in the product's login-start command
// line, if there is one (see quote_autostart_command over a store).
std::expected<void, std::string> quote_autostart_command();

}  // namespace korvane
