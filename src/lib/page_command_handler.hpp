#pragma once

#include <expected>
#include <string>

#include "shellkit/kit/call.hpp"

namespace korvane {

// Quotes the executable's path in the login-start entry, if there is one (see
// quote_autostart_command over a store).
std::expected<void, std::string> quote_autostart_command();

// The application's own page commands: "quote_autostart_command", matched byte for byte,
// answers JSON null or rejects with the error text. Any other name is left to the kit.
bool page_command_handler(const shellkit::Call& call);

}  // namespace korvane
