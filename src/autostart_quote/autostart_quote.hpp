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

// The same for a command line that reads as a program and its arguments split at its spaces (a
// desktop entry's Exec), where only what cannot start as written is quoted: an unquoted text
// that holds a space and, trimmed, names one program (`is_program`). Any other text already
// means a program and its arguments, and is kept as it is.
using IsProgram = std::function<bool(std::u32string_view text)>;
std::u32string quoted_exec_value(std::u32string_view value, const QuotePath& quote,
                                 const IsProgram& is_program);

// Reads the stored command line and writes its quoted form back when that differs, by the rule
// of the place that keeps it; a program there is the running executable's path or an
// executable file. A missing or unreadable value is success with nothing done.
std::expected<void, std::string> quote_autostart_command(shellkit::platform::RunValueStore& store);

}  // namespace korvane
