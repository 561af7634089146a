#pragma once

#include "shellkit/kit/call.hpp"

namespace korvane {

// The application's own page commands: "quote_autostart_command", matched byte for byte,
// answers JSON null or rejects with the error text. Any other name is left to the kit.
bool page_command_handler(const shellkit::Call& call);

}  // namespace korvane
