#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane_test {

// The program and arguments GLib makes of a desktop entry's Exec value launched with nothing to
// open: the key file's string, "%%" standing for "%" and the file and address field codes for
// nothing, then g_shell_parse_argv. Nothing when GLib cannot read it or it holds another field
// code.
std::optional<std::vector<std::string>> exec_argv(std::string_view entry);

}  // namespace korvane_test
