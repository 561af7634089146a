#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "shellkit/platform/run_value_store.hpp"

namespace korvane {

// The login-start command line with the executable's path in double quotes: trimmed of
// Unicode white space; kept when empty or already starting with a quote; otherwise split
// after the first ".exe" (ASCII letters in any case) into the quoted path and the rest, or
// quoted whole when it holds a space; anything else is kept as it is. `quote` puts the path in
// quotes as the place that keeps the command line writes them.
using QuotePath = std::function<std::u32string(std::u32string_view path)>;
std::u32string quoted_run_value(std::u32string_view value, const QuotePath& quote);

// Reads the stored command line and writes its quoted form back when that differs. A
// missing or unreadable value is success with nothing done.
std::expected<void, std::string> quote_autostart_command(shellkit::platform::RunValueStore& store);

}  // namespace korvane
